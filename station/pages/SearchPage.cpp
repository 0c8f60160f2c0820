/*
 * Builds the search page, wires its buttons and routes typing into four search fields. The keypad
 * and the keyboard share one path: both act on the field at m_nActiveField, and moving between
 * fields goes through SetActiveField. Setup has two stages: the constructor creates and connects
 * the controls, and the first activation reads the page size, binds the thumbnail slots and adds
 * the blank record. The photo list is shared with a prefetch pass, so it is changed under
 * m_csSearch and outlives that pass. The slide show runs from activation until the page is left.
 */
#include "station/pages/SearchPage.h"

#include "resources/Bitmaps.h"
#include "sharing/SlideShowWnd.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/BalloonTip.h"
#include "station/controls/EditText.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/StaticText.h"
#include "station/dialogs/DialogBuilder.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include <chrono>
#include <thread>

namespace ids = SearchPageIds;

CSearchPage::CSearchPage(QWidget* parent) : CMyPropertyPage(kTemplateId, -1, FALSE, parent)
{
    DialogBuilder builder;
    CImageHolder::SubstituteIn(builder);
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(kTemplateId))
        m_controls = builder.Build(*form, this);
    // The lookups below go by these registered ids, so the controls are added first. One that is
    // absent gives a null pointer, which later code checks.
    for (auto [id, control] : m_controls)
        AddDlgItem(id, control);

    m_comboEvent = GetDlgItem<QComboBox>(ids::EventCombo);
    m_editRoll = GetDlgItem<CEditText>(ids::Roll);
    m_editOperator = GetDlgItem<CEditText>(ids::Operator);
    m_editFrom = GetDlgItem<CEditText>(ids::FromDate);
    m_editTo = GetDlgItem<CEditText>(ids::ToDate);
    m_panelFields = GetDlgItem<CBackLitePane>(ids::FieldsPanel);
    m_preview = GetDlgItem<CImageHolder>(ids::Preview);
    m_labelPage = GetDlgItem<CStaticText>(ids::PageLabel);
    m_labelSelected = GetDlgItem<CStaticText>(ids::SelectedLabel);
    m_panelCounters = GetDlgItem<CBackLitePane>(ids::CountersPanel);
    for (int k = 0; k < 4; ++k)
        m_strip[k] = GetDlgItem<CImageHolder>(ids::Strip[k]);
    // This order is the one Tab follows, and an index into it is what SetActiveField takes: 0
    // roll, 1 operator, 2 from-date, 3 to-date.
    m_fields[0] = m_editRoll;
    m_fields[1] = m_editOperator;
    m_fields[2] = m_editFrom;
    m_fields[3] = m_editTo;
    Connect();
}

// A prefetch pass still running reads the list: the page waits for it.
CSearchPage::~CSearchPage()
{
    StopSlideShow();
    // The wait belongs in the destructor's body, because the members, the list among them, are
    // destroyed as soon as the body ends. It polls the flag once a millisecond.
    while (m_bPrefetching)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CSearchPage::Connect()
{
    // Connects a button by its id and quietly skips one the form does not have, so the calls below
    // need no checks.
    auto onClick = [this](int id, auto handler) {
        if (auto* button = GetDlgItem<CAnibutton>(id)) connect(button, &CAnibutton::Click, this, handler);
    };
    // The keypad.
    for (int digit = 0; digit < 10; ++digit)
        onClick(ids::KeyDigits[digit], [this, digit] { TypeIntoField(std::string(1, char('0' + digit))); });
    // The handlers look up m_nActiveField when clicked, not when connected, so a key acts on
    // whichever field is active at that moment.
    onClick(ids::KeySlash, [this] { TypeIntoField("/"); });
    onClick(ids::KeyBackspace, [this] {
        if (m_fields[m_nActiveField]) m_fields[m_nActiveField]->Backspace();
    });
    onClick(ids::KeyCaretLeft, [this] {
        if (CEditText* f = m_fields[m_nActiveField]) f->SetCaretPos(static_cast<short>(f->GetCaretPos() - 1));
    });
    onClick(ids::KeyCaretRight, [this] {
        if (CEditText* f = m_fields[m_nActiveField]) f->SetCaretPos(static_cast<short>(f->GetCaretPos() + 1));
    });
    onClick(ids::KeyNextField, [this] { NextField(); });
    onClick(ids::KeyPrevField, [this] { PrevField(); });
    // The fields themselves.
    for (int n = 0; n < 4; ++n) {
        CEditText* field = m_fields[n];
        if (!field) continue;
        // Fields are known by their index, captured by value. Only the two date fields also react
        // to a double click.
        connect(field, &CEditText::Click, this, [this, n] { SetActiveField(n); });
        if (field == m_editFrom || field == m_editTo)
            connect(field, &CEditText::DblClick, this, [this, field] { OnFieldDoubleClick(field); });
    }
    onClick(ids::Search, [this](Qt::KeyboardModifiers m) { OnSearch(m); });
    onClick(ids::Clear, [this] { ClearFields(); });

    // The thumbnails of both sets: a click toggles the slot the holder is bound to.
    auto onThumb = [this](int id, int k) {
        if (auto* holder = GetDlgItem<CImageHolder>(id))
            connect(holder, &CBaseImageHolder::Click, this,
                    [this, k](Qt::KeyboardModifiers m) { ToggleThumbnail(k, m); });
    };
    // Both sets are wired here because the page size is not read until OnInitDialog. Holder k of
    // either set stands for slot k, and only the set that is shown can be clicked.
    for (int k = 0; k < 4; ++k)
        onThumb(ids::Thumbs4[k], k);
    for (int k = 0; k < 9; ++k)
        onThumb(ids::Thumbs9[k], k);
    for (int k = 0; k < 4; ++k)
        if (m_strip[k]) connect(m_strip[k], &CBaseImageHolder::Click, this, [this, k] { OnStripClick(k); });
    onClick(ids::StripBack, [this] { StripBack(); });
    onClick(ids::StripForward, [this] { StripForward(); });
    onClick(ids::PageBack, [this](Qt::KeyboardModifiers m) { PageBack(m); });
    onClick(ids::PageForward, [this](Qt::KeyboardModifiers m) { PageForward(m); });
    onClick(ids::SelectAll, [this](Qt::KeyboardModifiers m) { SelectAll(m); });
    onClick(ids::DeselectAll, [this](Qt::KeyboardModifiers m) { DeselectAll(m); });
    onClick(ids::Edit, [this] { OnEdit(); });
    onClick(ids::Print, [this] { OnPrint(); });

    onClick(ids::Delete, [this] { DeleteSelected(); });
    onClick(ids::ResetLayouts, [this] { ResetSelectedLayouts(); });
    onClick(ids::ImportFloppy, [this] { OnImportFloppy(); });
    onClick(ids::ImportTwain, [this](Qt::KeyboardModifiers m) { OnTwainAcquire(m); });
    onClick(ids::Export, [this](Qt::KeyboardModifiers m) { OnExport(m); });
    onClick(ids::Spooler, [this] { OnSpooler(); });
    onClick(ids::Options, [this] { OnOptions(); });
    onClick(ids::Shutdown, [this] { OnShutdown(); });
    onClick(ids::IndexPrint, [this] { OnIndexPrint(); });
    if (m_preview)
        connect(m_preview, &CBaseImageHolder::Click, this,
                [this](Qt::KeyboardModifiers m) { OnVideoWall(m); });
    // The button's index is the number ShowOnVideoWall takes, 0 to 7, the same as Alt+1 to Alt+8
    // give in HandleKey.
    for (int n = 0; n < 8; ++n)
        if (auto* button = GetDlgItem<QPushButton>(ids::WallSearch[n]))
            connect(button, &QPushButton::clicked, this, [this, n] { ShowOnVideoWall(n); });
}

// Must run only once: a second run would empty the search fields and add another blank record.
// OnSetActive checks m_bInitialised for that.
BOOL CSearchPage::OnInitDialog()
{
    CPhotoStationApp* app = GetApp();
    // Thumbnails per page, and the slots bound to the set that shows that many.
    m_nPerPage = app->GetSettingInt(kProgramSetting, "Num. Foto", 9) < 5 ? 4 : 9;
    for (int k = 0; k < 9; ++k) {
        // With 4 per page, slots 4 to 8 get id 0 and so a null holder; code that walks all nine
        // slots has to allow for that.
        const int id = m_nPerPage == 4 ? (k < 4 ? ids::Thumbs4[k] : 0) : ids::Thumbs9[k];
        m_thumbs[k] = id ? GetDlgItem<CImageHolder>(id) : nullptr;
    }

    // The search fields: empty, the roll active; they and their labels over their panel.
    for (int n = 0; n < 4; ++n) {
        if (!m_fields[n]) continue;
        m_fields[n]->SetCaption("");
        // Only the roll starts active, which has to agree with m_nActiveField being set to 0
        // below.
        m_fields[n]->SetActive(n == 0);
        if (m_panelFields) m_fields[n]->SetBackLitePane(m_panelFields);
    }
    m_nActiveField = 0;
    CreateSlideShow();
    for (int id : ids::FieldLabels)
        if (auto* label = GetDlgItem<CStaticText>(id); label && m_panelFields)
            label->SetBackLitePane(m_panelFields);

    // One blank record: the last tile of every result.
    {
        // The block keeps the lock just for the addition, as the prefetch pass may be reading the
        // list.
        std::lock_guard lock(m_csSearch);
        m_photos.Add(MakeBlankFotoInfo());
    }

    // The counters over their panel.
    if (m_panelCounters) {
        for (CStaticText* label : {m_labelPage, m_labelSelected})
            if (label) label->SetBackLitePane(m_panelCounters);
        for (int id : ids::CounterLabels)
            if (auto* label = GetDlgItem<CStaticText>(id)) label->SetBackLitePane(m_panelCounters);
    }

    m_bmpDisplay = fp::res::LoadBitmapResource(fp::res::kDisplayBitmap);
    CreateBalloon();

    // The thumbnail set for the count shown, the other hidden.
    for (int id : ids::Thumbs4)
        if (QWidget* w = GetDlgItem(id)) w->setVisible(m_nPerPage == 4);
    for (int id : ids::Thumbs9)
        if (QWidget* w = GetDlgItem(id)) w->setVisible(m_nPerPage == 9);

    FillEventCombo();
    m_bInitialised = TRUE;
    return TRUE;
}

BOOL CSearchPage::OnSetActive()
{
    // Comes before the date, because OnInitDialog empties the fields and would wipe it out.
    if (!m_bInitialised) OnInitDialog();
    // Today into an empty from-date: a search finds today's photos unless the operator says otherwise.
    if (m_editFrom && m_editFrom->GetCaption().empty())
        m_editFrom->SetCaption(FieldDateText(m_clock().date()));
    // Drawn afresh at each activation, since other pages can change the photo records while this
    // one is away: the print page stores a chosen template in them.
    ShowCounters();
    ShowThumbnails();
    ShowSelectionStrip();
    RestartSlideShow();
    return CMyPropertyPage::OnSetActive();
}

BOOL CSearchPage::OnKillActive()
{
    // The counterpart of RestartSlideShow in OnSetActive, so the show does not run on behind
    // another page.
    StopSlideShow();
    return CMyPropertyPage::OnKillActive();
}

// The balloon sees each event first. HandleKey then has to go before the base class, which eats
// Tab, Return and every typed character; after it, the fields would never get a key.
BOOL CSearchPage::PreTranslateMessage(QObject* target, QEvent* event)
{
    if (m_balloon) m_balloon->RelayEvent(event);
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return TRUE;
    return CMyPropertyPage::PreTranslateMessage(target, event);
}

// The keyboard types into the active field as the keypad does; letters do nothing.
BOOL CSearchPage::HandleKey(QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // Alt+1 to Alt+8: the hidden buttons of the walls' searches.
    if ((modifiers & Qt::AltModifier) && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_8) {
        ShowOnVideoWall(key->key() - Qt::Key_1);
        return TRUE;
    }
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Down:
        NextField();
        return TRUE;
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        PrevField();
        return TRUE;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (CEditText* f = m_fields[m_nActiveField])
            f->SetCaretPos(static_cast<short>(f->GetCaretPos() + (key->key() == Qt::Key_Left ? -1 : 1)));
        return TRUE;
    case Qt::Key_Backspace:
        if (m_fields[m_nActiveField]) m_fields[m_nActiveField]->Backspace();
        return TRUE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The held modifiers are passed on, so Return searches just as a click on the search
        // button with the same keys does.
        OnSearch(modifiers);
        return TRUE;
    default:
        break;
    }
    const QString text = key->text();
    // isDigit also accepts digits of other scripts, so the limit of 128 narrows it to 0 to 9; the
    // slash is for dates.
    if (text.size() == 1 && (text[0].isDigit() || text[0] == u'/') && text[0].unicode() < 128) {
        TypeIntoField(text.toStdString());
        return TRUE;
    }
    // Not handled here. The base class gets the key next and eats it if it types a character,
    // which is why letters have no effect.
    return FALSE;
}

// The single entry for typed characters, from keypad and keyboard alike. With no control for the
// active field the text is dropped.
void CSearchPage::TypeIntoField(const std::string& text)
{
    if (m_fields[m_nActiveField]) m_fields[m_nActiveField]->InsertText(text);
}

void CSearchPage::SetActiveField(int n)
{
    // The old field is switched off while the index still points to it; after the next line it
    // could no longer be found.
    if (m_fields[m_nActiveField]) m_fields[m_nActiveField]->SetActive(FALSE);
    // Wraps in both directions: 4 becomes 0, and -1 becomes (-1 + 4) % 4 = 3. The first + 4 is
    // needed because % keeps the sign of a negative number in C++.
    m_nActiveField = ((n % 4) + 4) % 4;
    if (m_fields[m_nActiveField]) m_fields[m_nActiveField]->SetActive(TRUE);
}

void CSearchPage::NextField()
{
    // From the last field, 3, this passes 4 and lands on the roll again.
    SetActiveField(m_nActiveField + 1);
}

void CSearchPage::PrevField()
{
    // From the roll this passes -1 and lands on the to-date.
    SetActiveField(m_nActiveField - 1);
}
