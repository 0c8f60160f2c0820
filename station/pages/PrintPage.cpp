/*
 * Runs the choice of template and copies for the current photo and turns a print button press into
 * a spool job. The template buttons are a window of four onto the current category: m_nFirstLayout
 * is the first template shown, m_nLayout the chosen one, and the two move independently. Choosing
 * a template renders the preview, which goes to the large holder and the customer display. The
 * copies live both in the stepper and in m_nCopies, so code that sets one sets the other and then
 * refreshes the label. Activation initialises the page on its first run and takes the template
 * from the current photo.
 */
#include "station/pages/PrintPage.h"

#include "archive/FotoInfo.h"
#include "archive/FotoSet.h"
#include "archive/SpoolerSet.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBox.h"
#include "resources/Bitmaps.h"
#include "resources/StringTable.h"
#include "resources/templates/PrintPageIds.h"
#include "resources/templates/TemplateList.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/RepeatButton.h"
#include "station/controls/StaticText.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/PrintButtonSettings.h"
#include "station/pages/SearchPage.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

using namespace PrintPageIds;

namespace {

constexpr int kMinCopies = 1;
constexpr int kMaxCopies = 99;
constexpr short kCopySteps[] = {1, 2, 5, 10};
constexpr UINT kStartedString = 121;
constexpr LONG kStartedTimeout = 1;
constexpr DWORD kSpoolerDetails = 16;

// The casts make both arguments the int that %d reads, whatever the width of the record's fields.
std::string CounterText(const CFotoInfo& photo)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(photo.m_nRoll),
                  static_cast<int>(photo.m_nCounter));
    return text;
}

// FALSE when there is no sheet, no source of the current photo, or the source has none to give;
// the record may be used only after TRUE.
BOOL GetCurrentPhoto(CFotoInfo& photo)
{
    CMainSheet* sheet = GetMainSheet();
    return sheet && sheet->m_pCurrentPhoto && sheet->m_pCurrentPhoto->GetCurrentPhoto(photo);
}

} // namespace

void SetPaperButtonImages(CAnibutton& button, int icon)
{
    if (icon < 0 || icon >= kPaperIcons) return;
    // SetPicture fills the picture whose number is selected, so the number is moved to each state
    // in turn and then put back, leaving the button on the picture it had.
    const short before = button.GetPicturenumber();
    button.SetPicturenumber(CAnibutton::StateUp);
    button.SetPicture(fp::res::LoadBitmapResource(PaperBitmapName(icon, false)));
    button.SetPicturenumber(CAnibutton::StateDown);
    button.SetPicture(fp::res::LoadBitmapResource(PaperBitmapName(icon, true)));
    button.SetPicturenumber(before);
}

CPrintPage::CPrintPage(QWidget* parent) : CMyPropertyPage(Template, -1, FALSE, parent)
{
    DialogBuilder builder;
    CImageHolder::SubstituteIn(builder);
    // Substitutions must be registered before Build, which creates the controls. The copies arrows
    // become repeat buttons here.
    for (int id : {CopiesUp, CopiesDown})
        builder.Substitute(id,
                           [](const fp::res::ControlTemplate&, QWidget* p) { return new CRepeatButton(p); });
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(Template))
        m_controls = builder.Build(*form, this);
    // GetDlgItem below finds controls by the ids registered here, so this loop has to come first.
    for (auto [id, control] : m_controls)
        AddDlgItem(id, control);

    m_panelCopies = GetDlgItem<CBackLitePane>(CopiesPanel);
    m_panelInfo = GetDlgItem<CBackLitePane>(InfoPanel);
    m_labelCopies = GetDlgItem<CStaticText>(Copies);
    // Missing controls leave null pointers, which the other methods check for. Print buttons are
    // numbered from 1 outside this array, hence n + 1, while template slots stay 0 to 3.
    for (int n = 0; n < 4; ++n) {
        m_printButtons[n] = GetDlgItem<CAnibutton>(PrintButtons[n]);
        if (m_printButtons[n])
            connect(m_printButtons[n], &CAnibutton::Click, this,
                    [this, n](Qt::KeyboardModifiers modifiers) { OnPrintButton(n + 1, modifiers); });
        m_layoutButtons[n] = GetDlgItem<CImageHolder>(LayoutButtons[n]);
        if (m_layoutButtons[n])
            connect(m_layoutButtons[n], &CImageHolder::Click, this, [this, n] { SelectLayout(n); });
    }

    const std::pair<int, void (CPrintPage::*)()> actions[] = {
        {LayoutsBack, &CPrintPage::OnLayoutsBack}, {LayoutsForward, &CPrintPage::OnLayoutsForward},
        {Reset, &CPrintPage::ResetPage},           {Edit, &CPrintPage::OnEdit},
        {Search, &CPrintPage::OnSearch},           {Spooler, &CPrintPage::OnSpooler},
    };
    // The click signal carries the keyboard modifiers; Qt drops them for these handlers, which
    // take no arguments.
    for (auto [id, action] : actions) {
        if (auto* button = GetDlgItem<CAnibutton>(id)) connect(button, &CAnibutton::Click, this, action);
    }
    if (auto* preview = GetDlgItem<CImageHolder>(Preview))
        connect(preview, &CImageHolder::Click, this, &CPrintPage::OnPreviewClick);
}

// Run once, before the page's first activation.
BOOL CPrintPage::OnInitDialog()
{
    m_bInitialised = TRUE;
    m_spinCopies.Attach(m_controls, this, CopiesUp, CopiesDown, kCopiesCommand, 0);
    m_spinCopies.SetRange(kMinCopies, kMaxCopies, FALSE);
    m_spinCopies.SetSteps(kCopySteps, static_cast<int>(std::size(kCopySteps)));
    // The stepper is set quietly, so no command follows and ShowCopies is called below to fill the
    // label.
    m_spinCopies.SetValue(m_nCopies, FALSE);
    if (m_labelCopies) m_labelCopies->SetBackLitePane(m_panelCopies);
    if (auto* title = GetDlgItem<CStaticText>(CopiesTitle)) title->SetBackLitePane(m_panelCopies);
    for (int id : InfoLabels)
        if (auto* label = GetDlgItem<CStaticText>(id)) label->SetBackLitePane(m_panelInfo);
    ShowCopies();
    FillLayoutButtons();
    return TRUE;
}

BOOL CPrintPage::OnSetActive()
{
    // Must run first: the code below expects the stepper and the panels to be set up.
    if (!m_bInitialised) OnInitDialog();
    for (int n = 0; n < 4; ++n) {
        if (!m_printButtons[n]) continue;
        // Read again at each activation, so a paper icon changed in the settings appears when the
        // page comes back.
        SetPaperButtonImages(*m_printButtons[n], ReadPaperIcon(n + 1));
    }
    // Starts at 1, so the first print button is never hidden by its setting; index 1 asks about
    // button 2.
    for (int n = 1; n < 4; ++n) {
        if (m_printButtons[n]) m_printButtons[n]->setVisible(ReadPrintButtonEnabled(n + 1));
    }
    CFotoInfo photo;
    // Set before FillLayoutButtons, which marks the button whose index equals m_nLayout. The
    // window does not scroll to it: with m_nFirstLayout 0 and template 6 no button is marked.
    m_nLayout = GetCurrentPhoto(photo) ? photo.m_nPrintLayout : 0;
    FillLayoutButtons();
    ShowCopies();
    DrawLayoutPreview();
    return CMyPropertyPage::OnSetActive();
}

// The stepper reports through this command after a change; its value is the source and m_nCopies
// the copy that printing uses. FALSE leaves other commands to the caller.
BOOL CPrintPage::OnCommand(UINT nID)
{
    if (nID != kCopiesCommand) return FALSE;
    m_nCopies = m_spinCopies.GetValue();
    ShowCopies();
    return TRUE;
}

// Changes the state only and draws nothing; the label and the buttons follow at the next
// ShowCopies and FillLayoutButtons, both called on activation.
void CPrintPage::ResetPrintSettings()
{
    m_nCopies = 1;
    m_spinCopies.SetValue(1, FALSE);
    m_nLayout = 0;
    m_nFirstLayout = 0;
}

void CPrintPage::ShowCopies()
{
    if (m_labelCopies) m_labelCopies->SetCaption(std::to_string(m_nCopies));
}

int CPrintPage::LayoutCount() const
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return 0;
    CResourceList<CSheetTemplate>& list = sheet->m_listLayouts;
    // The category index and its items are read under one lock, so they belong together. An index
    // outside the categories counts as no templates.
    CSingleLock lock(list.m_cs);
    if (list.m_nCurrent < 0 || list.m_nCurrent >= list.m_categories.GetSize()) return 0;
    return static_cast<int>(list.m_categories[list.m_nCurrent].m_items.size());
}

void CPrintPage::FillLayoutButtons()
{
    CMainSheet* sheet = GetMainSheet();
    const int n = LayoutCount();
    for (int k = 0; k < 4; ++k) {
        CImageHolder* button = m_layoutButtons[k];
        if (!button) continue;
        // With m_nFirstLayout 0 and three templates, slots 0 to 2 are filled and slot 3, index 3,
        // is cleared and unmarked.
        const int index = m_nFirstLayout + k;
        if (!sheet || index >= n) {
            button->SetImage(nullptr);
            button->SetSelected(FALSE);
            continue;
        }
        // The preview is made on first use, under the lock its thumbnail loader takes.
        CResourceList<CSheetTemplate>& list = sheet->m_listLayouts;
        CSingleLock lock(list.m_cs);
        button->SetImage(
            &list.m_categories[list.m_nCurrent].m_items[static_cast<size_t>(index)].GetPreview());
        button->SetSelected(index == m_nLayout);
    }
}

void CPrintPage::SelectLayout(int k)
{
    // k is a slot in the window, not a template number: slot 1 with m_nFirstLayout 2 chooses
    // template 3. A click on an empty slot changes nothing.
    if (m_nFirstLayout + k >= LayoutCount()) return;
    m_nLayout = m_nFirstLayout + k;
    for (int i = 0; i < 4; ++i)
        if (m_layoutButtons[i]) m_layoutButtons[i]->SetSelected(i == k);
    DrawLayoutPreview();
}

void CPrintPage::DrawLayoutPreview()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    auto* holder = GetDlgItem<CImageHolder>(Preview);

    // 1. Without a current photo the preview keeps what it shows.
    CFotoInfo photo;
    const BOOL current = GetCurrentPhoto(photo);
    // Rendered into a member because the holder is given its address below, so the image has to
    // outlive this call.
    if (current) sheet->RenderCurrentPreview(m_nLayout, m_imgPreview);

    // 2. On the customer display, with the counter, and in the large holder with its caption.
    if (m_imgPreview.IsValid()) {
        DrawOnCustomerDisplay(m_imgPreview);
        if (holder) {
            holder->SetImage(&m_imgPreview);
            if (current) holder->SetCaption(CounterText(photo));
        }
        return;
    }
    // 3.
    if (holder) holder->SetImage(nullptr);
}

void CPrintPage::PrintCurrentPhoto(PaperFormatMask mask, Qt::KeyboardModifiers modifiers)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;

    // 1. The keys held at the click.
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Space is not among Qt's keyboard modifiers, so it is asked for separately. Ctrl raises the
    // priority, Shift mirrors the print and Space queues the job paused.
    const bool space = fp::ui::KeyState().IsSpaceDown();

    CFotoInfo photo;
    if (GetCurrentPhoto(photo)) {
        // 2. The job, queued or paused; the blank record prints from its layout alone.
        CSpoolItem item;
        // The assignment comes first because it brings in the photo's own values, its stored
        // template among them; the lines below then override them with the choices made on the
        // page.
        item = photo;
        item.m_nPrintLayout = m_nLayout;
        item.m_nCopies = m_nCopies;
        item.m_bMirror = shift ? TRUE : FALSE;
        item.m_dwPaperMask = mask;
        item.m_nPriority = ctrl ? kPriorityHigh : kPriorityNormal;
        // The queue's error box has been shown: the copies stay for another try.
        if (!CSpoolerSet().AddJob(item, space ? TRUE : FALSE)) return;
        // Reached only once the job is in the queue, and before the copies go back to 1: three
        // copies add 3 to the photo's position.
        CFotoSet().AddToPosition(photo, m_nCopies);
        sheet->ShowMessageBox(kMessageTitle, LoadStringResource(kStartedString), MB_OK, kStartedTimeout);
    } else {
        // 3.
        sheet->ShowMessageBox(kMessageTitle, "", MB_OK, 0);
    }

    // 4.
    m_nCopies = 1;
    // The stepper is reset along with m_nCopies, otherwise its next step would start from the old
    // number.
    m_spinCopies.SetValue(1, FALSE);
    ShowCopies();
}

void CPrintPage::ResetPage()
{
    m_nCopies = 1;
    m_spinCopies.SetValue(1, FALSE);
    ShowCopies();
    // Has to be 0 before SelectLayout(0), which adds it to the slot; the choice would otherwise be
    // the first template in view. SelectLayout also redraws the preview.
    m_nFirstLayout = 0;
    FillLayoutButtons();
    SelectLayout(0);
}

void CPrintPage::OnPrintButton(int button, Qt::KeyboardModifiers modifiers)
{
    // The mask is read at every press: the print formats dialog may have changed it.
    PrintCurrentPhoto(ReadMediaSize(button), modifiers);
}

// Scrolls by one template and stops at the first. The chosen template stays as it is, even when it
// leaves the window.
void CPrintPage::OnLayoutsBack()
{
    m_nFirstLayout = std::max(0, m_nFirstLayout - 1);
    FillLayoutButtons();
}

void CPrintPage::OnLayoutsForward()
{
    // Stops when the last four templates are in view: with five, m_nFirstLayout goes from 0 to 1
    // (1 < 2) and then stays (2 < 2 fails). With four or fewer it does not move.
    if (m_nFirstLayout + 1 < LayoutCount() - 3) ++m_nFirstLayout;
    FillLayoutButtons();
}

void CPrintPage::OnPreviewClick(Qt::KeyboardModifiers modifiers)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet || !sheet->m_pageSearch) return;
    if (modifiers & Qt::ControlModifier)
        sheet->m_pageSearch->PrevSelected();
    else
        sheet->m_pageSearch->NextSelected();
    // The photo has to be changed before this, because SelectLayout renders the preview for
    // whichever photo is current. The new photo starts with the first template, not with its
    // stored one.
    m_nFirstLayout = 0;
    FillLayoutButtons();
    SelectLayout(0);
}

void CPrintPage::OnEdit()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    sheet->Render(4, FALSE);
    // The chosen template stays with the current record, in memory, for when the page comes back.
    if (CSearchPage* search = sheet->m_pageSearch) {
        // Guards the search page's list and its current index together. The lock ends with this
        // block, so the page change in PressBack runs without holding it.
        std::lock_guard lock(search->m_csSearch);
        if (search->m_nCurrent >= 0 && search->m_nCurrent < search->m_photos.GetSize())
            search->m_photos[search->m_nCurrent].m_nPrintLayout = m_nLayout;
    }
    PressBack();
}

void CPrintPage::OnSearch()
{
    if (CMainSheet* sheet = GetMainSheet()) sheet->SetActivePage(CMainSheet::kSearchPage);
}

void CPrintPage::OnSpooler()
{
    if (CMainSheet* sheet = GetMainSheet())
        sheet->ShowSpooler("FOTO PIAZZA: Spooler di stampa", std::nullopt, kSpoolerDetails);
}
