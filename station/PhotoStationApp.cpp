#include "station/PhotoStationApp.h"

#include "archive/DatabaseUtil.h"
#include "archive/MultiDaoRecordSet.h"
#include "platform/share/DrivePaths.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBox.h"
#include "platform/win/InstanceLock.h"
#include "resources/StringTable.h"
#include "station/MainSheet.h"
#include "station/SplashWnd.h"

#include <QApplication>
#include <QKeyEvent>

#include <clocale>

namespace {

CPhotoStationApp* g_app = nullptr;

const char kProgramLower[] = "Program setting";

class AppMessageFilter : public QObject
{
public:
    explicit AppMessageFilter(CPhotoStationApp& app) : m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return m_app.PreTranslateMessage(watched, event) || QObject::eventFilter(watched, event);
    }

private:
    CPhotoStationApp& m_app;
};

} // namespace

struct CPhotoStationApp::Backends
{
    explicit Backends(StationPlatform platform)
        : platform(std::move(platform)),
          shellLock(this->platform.shell.get(), this->platform.cursorClip.get())
    {
    }

    StationPlatform platform;
    CDatabaseUtil databaseUtil;
    InstanceLock instanceEvent;
    CShellLock shellLock;
};

CPhotoStationApp* GetApp()
{
    return g_app;
}

CMainSheet* GetMainSheet()
{
    return g_app ? g_app->m_pMainSheet : nullptr;
}

OperatorRequests* GetOperatorRequests()
{
    return GetMainSheet();
}

CPhotoStationApp::CPhotoStationApp(std::string settingsPath, StationPlatform platform)
    : CRegistryApp(std::move(settingsPath)), m_backends(std::make_unique<Backends>(std::move(platform))),
      m_pCounterServer(std::make_unique<CRemoteCounterServer>(*this)), m_shellLock(m_backends->shellLock),
      m_counterServer(*m_pCounterServer)
{
    g_app = this;
    fp::SetDriveSettings(&Profile());
    // DAO objects belong to the thread that makes them: this one.
    RegisterMultiDaoMessage();
}

CPhotoStationApp::~CPhotoStationApp()
{
    // Its connections read settings and power through this object until they end.
    m_counterServer.Stop();
    if (g_app != this) return;
    g_app = nullptr;
    fp::SetDriveSettings(nullptr);
}

StationPlatform& CPhotoStationApp::Platform()
{
    return m_backends->platform;
}

BOOL CPhotoStationApp::PowerOff()
{
    if (!EnablePrivilege("SeShutdownPrivilege", TRUE) || !m_backends->platform.power) return FALSE;
    return m_backends->platform.power->PowerOff() ? TRUE : FALSE;
}

int CPhotoStationApp::Run()
{
    if (!InitInstance() && m_bEndedAtOnce) return m_nExitCode;
    return ExitInstance();
}

BOOL CPhotoStationApp::InitInstance()
{
    // 1. One station per user: the lock stands for the named event of the product's name. A lock that cannot
    // be made at all does not keep the station from running.
    const std::string product = LoadStringResource(kProductNameString);
    if (m_backends->instanceEvent.Acquire(m_backends->platform.runtimeFolder, product) ==
        InstanceLock::Result::HeldByAnother) {
        fp::ui::MessageBox("Un altra istanza dell' applicazione è in esecuzione", kMessageTitle, MB_OK);
        m_nExitCode = kExitSecondInstance;
        m_bEndedAtOnce = true;
        return FALSE;
    }

    // 2. Italian month and day names come from the station's own tables; numbers, in files and SQL alike, are
    // always written with '.', so the C library's numeric locale stays "C".
    std::setlocale(LC_NUMERIC, "C");

    // 3.-4. There is no component system or control containment to initialise here.

    // 5. A failed check ends the station, through the exit steps, with an exit code that says so.
    if (!CheckDisplay()) {
        m_nExitCode = kExitDisplayCheckFailed;
        return FALSE;
    }

    // 6. The dialog colours.
    SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));

    // 7. The settings already live under Tarvo: the profile's place was fixed when the object was built.

    // 8. Switch the display mode.
    SwitchDisplayMode();

    // 9. From here on the splash sees the presses first.
    InstallMessageFilter();
    ShowSplash();

    // 10. The kiosk lock.
    if (GetSettingInt(kSecuritySetting, "Enable Security", 1)) ApplySecurity();

    // 11. Load the general settings.
    LoadSettings();

    // 12. Construct the main sheet.
    CMainSheet sheet;
    m_pMainSheet = &sheet;

    // 13. The check tells the operator what it could not reach; the station then ends through the exit steps
    // with code 0, the sheet's window never made.
    if (!m_backends->databaseUtil.CheckDatabases(m_strDatabasePath, m_bUseRemoteServer)) {
        m_pMainSheet = nullptr;
        return FALSE;
    }

    // 14. The modal run is the station's main loop.
    if (m_onSheetReady) m_onSheetReady(sheet);
    sheet.DoModal();

    // 15. The main sheet is gone.
    m_pMainSheet = nullptr;
    return FALSE;
}

int CPhotoStationApp::ExitInstance()
{
    // 1. Restore the display mode.
    if (m_backends->platform.displayModes) m_backends->platform.displayModes->Restore();

    // 2. Disarm the shell lock and restore every shell item.
    m_shellLock.m_bArmed = FALSE;
    m_shellLock.RestoreAll();

    // 3. Default 1 at this site: a fresh installation powers off unless the general settings stored 0 before.
    if (GetSettingInt(kProgramSetting, "PowerOff after Shutdown", 1)) PowerOff();

    // 4. Close the single-instance lock.
    m_backends->instanceEvent.Release();

    // 5. The exit code.
    return m_nExitCode;
}

void CPhotoStationApp::ShowSplash()
{
    CSplashWnd::EnableSplash(TRUE);
    CSplashWnd::ShowSplashScreen(nullptr);
}

BOOL CPhotoStationApp::PreTranslateMessage(QObject*, QEvent* event)
{
    if (CSplashWnd::FilterAppMessage(event)) return TRUE;
    // The help command.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowSplash();
        return TRUE;
    }
    return FALSE;
}

void CPhotoStationApp::InstallMessageFilter()
{
    if (!qApp) return;
    if (!m_messageFilter) m_messageFilter = std::make_unique<AppMessageFilter>(*this);
    // Installing again moves the filter in front of those installed since.
    qApp->installEventFilter(m_messageFilter.get());
    // Space is followed before anything may swallow it; the tracker only watches.
    fp::ui::InstallKeyTracker();
}

BOOL CPhotoStationApp::CheckDisplay()
{
    if (!m_backends->platform.displayModes) return TRUE;
    const DisplayState screen = m_backends->platform.displayModes->Current(0);
    if (screen.width < 800 || screen.height < 600) {
        fp::ui::MessageBox(
            "Le dimensioni dello schermo non permettono di eseguire correttamente il programma!\n"
            "Impostare la risoluzione ad almeno 800x600.",
            kMessageTitle, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (!screen.palette) return TRUE;
    if (screen.bitsPerPixel < 8) {
        fp::ui::MessageBox("Impostare almeno 256 colori!", kMessageTitle, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    fp::ui::MessageBox("Si consiglia di impostare lo schermo in HI/TRUE COLOR!", kMessageTitle,
                       MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

void CPhotoStationApp::SwitchDisplayMode()
{
    int width = 1024;
    if (GetSettingInt(kProgramLower, "Virtual Desktop", 0))
        width = GetSettingInt(kProgramLower, "Desired Width", 1024) *
                GetSettingInt(kProgramLower, "Num Display", 2);
    const int height = 768;

    IDisplayModes* modes = m_backends->platform.displayModes.get();
    if (!modes) return;
    for (int bits : {32, 24, 16}) {
        for (int i = 0;; ++i) {
            std::optional<DisplayMode> mode = modes->EnumMode(0, i);
            if (!mode) break;
            if (mode->width == width && mode->height == height && mode->bitsPerPixel == bits) {
                if (!modes->ChangeMode(0, width, height, bits)) modes->ChangeMode(0, width, height, 0);
                return;
            }
        }
    }
}
