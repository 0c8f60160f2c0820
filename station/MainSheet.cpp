#include "station/MainSheet.h"

#include "archive/MultiDaoRecordSet.h"
#include "archive/PurgeOldFotos.h"
#include "platform/ui/CrossThreadSend.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/WindowMessages.h"
#include "resources/Bitmaps.h"
#include "resources/StringTable.h"
#include "sharing/RemoteSlideShowClient.h"
#include "station/PhotoStationApp.h"
#include "station/SplashWnd.h"
#include "station/pages/EditPage.h"
#include "station/pages/SearchPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr RECT kScreen = {0, 0, 1024, 768};
const char kProgram[] = "Program Setting";
const char kProgramLower[] = "Program setting";

CardImportPlatform CardDrives()
{
    CardImportPlatform platform;
    platform.volumes = GetApp()->Platform().volumes.get();
    return platform;
}
} // namespace

CMainSheet::CMainSheet(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_cardScanner(CardDrives()),
      m_pages(new QStackedWidget(this)), m_requests(std::make_unique<CrossThreadSend>(false))
{
    // 1. The caption: the product name.
    setWindowTitle(QString::fromStdString(LoadStringResource(kSheetTitleString)));

    // 3. Purge the old photos.
    PurgeOldFotos();

    // 2. The pages. The search page holds the current photo that the others show.
    m_pageSearch = new CSearchPage;
    m_pCurrentPhoto = m_pageSearch;
    m_pageEdit = new CEditPage;

    // 4. Without the bitmap the pages keep no background and size themselves by their windows.
    m_bmpBackground = fp::res::LoadBitmapResource(fp::res::kBackgroundBitmap);
    if (!m_bmpBackground.isNull()) {
        m_pageSearch->SetBackground(&m_bmpBackground);
        m_pageEdit->SetBackground(&m_bmpBackground);
        m_pagePrint.SetBackground(&m_bmpBackground);
    }

    // 5. The edit page and the print page draw the photo's counter with their previews.
    m_pageEdit->m_bShowCounter = TRUE;
    m_pagePrint.m_bShowCounter = TRUE;

    // 6. A wizard: the pages follow each other without tabs.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    AddPage(m_pageSearch);
    AddPage(m_pageEdit);
    AddPage(&m_pagePrint);
    m_pPrintSettings = &m_pagePrint;

    // 7. The steppers' ranges and step tables.
    ConfigureSteppers();

    // 8. The default aspect ratio, and the composition reset.
    m_fAspectRatio = GetApp()->GetDefaultAspectRatio();
    ResetLayout();

    // 10. The customer display.
    AttachCustomerDisplay();
}

void CMainSheet::AttachCustomerDisplay()
{
    CPhotoStationApp* app = GetApp();
    m_displayCustomer.UseDisplayModes(app->Platform().displayModes.get());
    if (app->GetSettingInt(kProgramLower, "Virtual Desktop", 0)) {
        m_displayCustomer.CreateStrip(1, app->GetSettingInt(kProgramLower, "Num Display", 2));
        return;
    }
    const int display = app->GetSettingInt(kProgram, "Swap display", 0) ? 0 : 1;
    if (!m_displayCustomer.AttachDisplay(display)) return;
    const int width = app->GetSettingInt(kProgram, "Client Width", 1024);
    const int height = app->GetSettingInt(kProgram, "Client Height", 768);
    for (int bits : {32, 24, 16})
        if (m_displayCustomer.SetDisplayMode(width, height, bits)) return;
}

CMainSheet::~CMainSheet()
{
    // Waiting workers get 0 at once, and later ones too; the members they used stay until the last has left.
    m_requests->Close();
    {
        std::unique_lock lock(m_inFlightLock);
        m_inFlightLeft.wait(lock, [this] { return m_nInFlight == 0; });
    }

    // The pages go before the steppers and lists they use.
    delete m_pageEdit;
    m_pageEdit = nullptr;
    m_pCurrentPhoto = nullptr;
    delete m_pageSearch;
    m_pageSearch = nullptr;

    // The lists that hold pictures and texts are emptied under their own locks before anything else goes.
    auto empty = [](auto& list) {
        CSingleLock lock(list.m_cs);
        list.m_categories.SetSize(0);
    };
    empty(m_listFrames);
    empty(m_listBackgrounds);
    empty(m_listTexts);
    empty(m_listIcons);
}

int CMainSheet::DoModal()
{
    setModal(true);
    // The first page is up before the sheet's own set-up, which may already ask the operator.
    if (GetActiveIndex() == -1 && m_pages->count() > 0) SetActivePage(0);
    OnInitDialog();
    show();
    qApp->installEventFilter(this);
    // The application's own filter, the splash's, stays in front of the sheet's.
    GetApp()->InstallMessageFilter();
    const int result = exec();
    qApp->removeEventFilter(this);
    OnDestroy();
    return result;
}

void CMainSheet::EndDialog(int result)
{
    done(result);
}

BOOL CMainSheet::OnInitDialog()
{
    // 3. The base size of the canvas.
    // Zero, or a negative number read as unsigned, would make an empty or gigantic canvas: those mean the
    // default.
    const int baseSize = GetApp()->GetSettingInt(kProgramSetting, "Image Base Size", 1024);
    m_fBaseSize = static_cast<float>(baseSize > 0 ? baseSize : 1024);

    // 2. Nothing happens while the start-up splash is still up.
    CSplashWnd::ShowSplashScreen(this);

    // 4. Remember the user-interface thread.
    m_pUiThread = std::this_thread::get_id();
    // And serve the registered messages other threads send the main window: "WM_MULTIDAOMESSAGE", a DAO
    // operation to carry out on this thread.
    fp::ui::SetMainWindowHandler([this](UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        Request([&] {
            if (message != 0 && message == MultiDaoMessage())
                result = DispatchMultiDaoOp(static_cast<UINT>(wParam), reinterpret_cast<void*>(lParam));
            return 0;
        });
        return result;
    });

    // 5. Without a source manager, or one that does not open, the station goes on without TWAIN.
    if (IsAvailable()) {
        SetParentWindow(this);
        if (!OpenSourceManager(this)) OnAcquireFailed(0);
    }

    // 6. The active page's corner on the screen's corner, the sheet just the size of the page background.
    const QSize size =
        m_bmpBackground.isNull() ? QSize(kScreen.right, kScreen.bottom) : m_bmpBackground.size();
    setGeometry(0, 0, size.width(), size.height());
    setFixedSize(size);

    // 7. The title: the product name.
    setWindowTitle(QString::fromStdString(LoadStringResource(kProductNameString)));

    // 8.
    m_layoutCatalog.Load();

    // 9. Each list's thumbnail loader starts right after its scan.
    ScanResourceFolders(GetApp()->m_strApplicationPath,
                        {m_listFrames, m_listBackgrounds, m_listIcons, m_listTexts, m_listLayouts},
                        GetApp()->m_threadGate);

    // 10. From here on workers' requests reach the window.
    m_requests->Open();

    // 11. Start the card scanner.
    m_cardScanner.Resume();

    // 12. Recover the print queue; jobs left in it open the spooler window with its details.
    constexpr DWORD kSpoolerDetails = 16;
    if (m_spoolerDlg.RecoverQueue(TRUE) > 0)
        ShowSpooler("FOTO PIAZZA: Immagini in stampa", std::nullopt, kSpoolerDetails);

    // 13. Start the spooler; its jobs take their sheet templates from the print page's list.
    m_spoolerDlg.SetSheetTemplates(&m_listLayouts);
    m_spoolerDlg.StartSpooler(0);

    // 14. Fill the font list; captions start black and centred.
    m_fonts.Fill();
    m_spinFont.SetRange(0, m_fonts.GetSize() - 1, FALSE);
    m_spinFont.SetValue(0, FALSE);
    m_spinFontStyle.SetRange(0, 3, FALSE);
    m_spinFontStyle.SetValue(0, FALSE);
    m_crTextColor = RGB(0, 0, 0);
    m_nTextAlign = 1;

    // 15. Size the canvas at the default aspect ratio.
    SetAspectRatio(GetApp()->GetDefaultAspectRatio());

    // 16. The sheet is ready for the pages.
    m_bInitialised = TRUE;

    // 17. Start the video walls.
    CreateVideoWalls();
    for (auto& wall : m_walls) {
        wall->LoadPhotos("", 100);
        wall->Start(5000);
    }
    return TRUE;
}

int CMainSheet::GetActiveIndex() const
{
    return m_pages->count() == 0 || !m_bPageActive ? -1 : m_pages->currentIndex();
}

CPropertyPage* CMainSheet::GetActivePage() const
{
    const int index = GetActiveIndex();
    return index == -1 ? nullptr : static_cast<CPropertyPage*>(m_pages->widget(index));
}

int CMainSheet::GetPageCount() const
{
    return m_pages->count();
}

int CMainSheet::GetPageIndex(CPropertyPage* pPage) const
{
    return m_pages->indexOf(pPage);
}

void CMainSheet::AddPage(CPropertyPage* pPage)
{
    m_pages->addWidget(pPage);
}

BOOL CMainSheet::SetActivePage(int index)
{
    if (index < 0 || index >= m_pages->count()) return FALSE;
    if (CPropertyPage* leaving = GetActivePage(); leaving && !leaving->OnKillActive()) return FALSE;
    auto* coming = static_cast<CPropertyPage*>(m_pages->widget(index));
    if (!coming->OnSetActive()) return FALSE;
    m_pages->setCurrentIndex(index);
    m_bPageActive = true;
    coming->update();
    return TRUE;
}

BOOL CMainSheet::PressButton(int button)
{
    const int index = GetActiveIndex();
    if (index == -1) return FALSE;
    if (button == PSBTN_NEXT) return SetActivePage(index + 1);
    if (button == PSBTN_BACK) return SetActivePage(index - 1);
    return FALSE;
}

// The sheet filters the keys of its own window and its pages. A dialog opened over it runs its own modal loop
// and takes its own keys (Enter, Esc, typing), though its parent chain reaches the sheet; a popup of a page
// (a combo box's list) is still the page's.
bool CMainSheet::Owns(QObject* target) const
{
    for (QObject* o = target; o; o = o->parent()) {
        if (o == this) return true;
        const auto* widget = qobject_cast<const QWidget*>(o);
        if (widget && widget->isWindow() && widget->windowType() != Qt::Popup) return false;
    }
    return false;
}

void CMainSheet::ClipCursor()
{
    if (ICursorClip* clip = GetApp()->Platform().cursorClip.get()) clip->Clip(kScreen);
}

BOOL CMainSheet::PreTranslateMessage(QObject* target, QEvent* event)
{
    // 1. Clip the cursor to the screen.
    ClipCursor();

    if (event->type() != QEvent::KeyPress) return ProcessMessage(event);
    const auto* key = static_cast<QKeyEvent*>(event);

    // 2. Tab, Esc, Page Up and Page Down are swallowed.
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return TRUE;
    default:
        break;
    }

    // 3. Typing belongs to the edit page alone, which decides on it; the keys of its own controls it has
    // seen already.
    const bool enterOrSpace =
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
    const bool character = !key->text().isEmpty() && key->text().at(0).isPrint();
    if (enterOrSpace || character) {
        if (!m_pageEdit || GetActivePage() != m_pageEdit) return TRUE;
        if (ProcessMessage(event)) return TRUE;
        if (!m_pageEdit->Owns(target)) return m_pageEdit->PreTranslateMessage(target, event);
    }

    // 4. F2 asks the card scanner for a scan; the key goes on.
    if (key->key() == Qt::Key_F2) m_cardScanner.ScanNow();

    // 5. Anything else is offered to the TWAIN source, then goes on to the sheet.
    return ProcessMessage(event);
}

// As a message walks from its window up to the sheet: the page first, then the sheet.
bool CMainSheet::eventFilter(QObject* watched, QEvent* event)
{
    CPropertyPage* page = GetActivePage();
    if (page && page->Owns(watched) && page->PreTranslateMessage(watched, event)) return true;
    if (Owns(watched) && PreTranslateMessage(watched, event)) return true;
    return QDialog::eventFilter(watched, event);
}

void CMainSheet::OnDestroy()
{
    // 1. The remote video wall's computer, when there is one, is switched off if the operator says so.
    const std::string remote = GetApp()->GetSettingString(kProgramSetting, kRemoteVideoWallName, "");
    if (!remote.empty() &&
        fp::ui::MessageBox("Spegnere il VideoWall remoto?", kMessageTitle, MB_YESNO) == IDYES)
        CRemoteSlideShowClient().ShutdownServer(remote);

    // 2. The shows go before their displays.
    for (auto& wall : m_walls)
        wall->Stop();
    m_walls.clear();

    // 3. Open the card scanner's run gate and the spooler's run event, so that neither thread is left
    // parked.
    m_cardScanner.Resume();
    m_spoolerDlg.ResumeSpooler();

    // 4. Waits for every worker while the window's events keep flowing, so a worker that waits for the
    // operator can finish.
    GetApp()->m_threadGate.Stop();

    if (ICursorClip* clip = GetApp()->Platform().cursorClip.get()) clip->Release();

    // 5. Close the TWAIN source and the manager, and unload it.
    CloseSource();
    CloseSourceManager(this);
    UnloadSourceManager();

    // 6. The window is gone: requests still waiting, and every later one, get 0 at once; then no message
    // finds it.
    m_requests->Close();
    fp::ui::SetMainWindowHandler({});
}

BOOL CMainSheet::OnSysCommand(UINT nID)
{
    return nID == SC_CLOSE;
}

// The window manager's close (its button, Alt+F4) is the system close command.
void CMainSheet::closeEvent(QCloseEvent* event)
{
    if (OnSysCommand(SC_CLOSE))
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void CMainSheet::reject() {}

void CMainSheet::paintEvent(QPaintEvent*)
{
    if (m_bmpBackground.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, m_bmpBackground);
}
