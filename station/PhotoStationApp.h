#pragma once
// The application object: the one object that lives for the whole process. It is the settings store, runs the
// start-up checks, switches the display mode, locks the shell, runs the main sheet modally as the main loop,
// and on the way out restores the display and the shell and may power the computer off. It serves the
// station's roll numbers to the other stations from its construction to its destruction.
#include "archive/RemoteCounterServer.h"
#include "archive/ThreadGate.h"
#include "platform/display/DisplayModes.h"
#include "platform/shell/CursorClip.h"
#include "platform/shell/PowerControl.h"
#include "platform/shell/ShellLockBackend.h"
#include "platform/volume/Volumes.h"
#include "platform/win/InstanceLock.h"
#include "station/RegistryApp.h"
#include "station/ShellLock.h"

#include <functional>
#include <memory>
#include <string>

class CMainSheet;

// The operating-system services the application object drives, picked once at start-up: the real ones in the
// station, fakes in tests.
struct StationPlatform
{
    std::unique_ptr<IDisplayModes> displayModes;
    std::unique_ptr<IPowerControl> power;
    std::unique_ptr<ICursorClip> cursorClip;
    std::unique_ptr<IShellLockBackend> shell;
    std::unique_ptr<IVolumes> volumes; // the card drives
    std::string runtimeFolder;         // where the single-instance lock lives
};

// Exit codes of the process. The operator's shutdown ends with 0.
constexpr int kExitSecondInstance = -1;
constexpr int kExitDisplayCheckFailed = 2;

class CPhotoStationApp : public CRegistryApp
{
public:
    explicit CPhotoStationApp(std::string settingsPath, StationPlatform platform = {});
    ~CPhotoStationApp() override;

    // The framework's run: InitInstance, then ExitInstance unless start-up ended the process at once. Returns
    // the process's exit code.
    int Run();
    BOOL InitInstance();
    int ExitInstance();

    // Fills the general settings below; returns the "Num. Foto" value.
    int LoadSettings();
    float GetDefaultAspectRatio();
    int GetDefaultZoomFactor();
    void SetDialogColors(COLORREF background, COLORREF text);
    BOOL CheckDisplay();
    // Restores every shell item, then locks those whose "Security" switch is on.
    void ApplySecurity();

    // The next roll number, consumed when `take`: this station's own, or the serving station's with "Use
    // Remote Server". 0 when the serving station cannot be reached; `pSucceeded` tells that apart from a
    // stored 0.
    UINT GetNextFilmNumber(bool take, BOOL* pSucceeded = nullptr);
    // FALSE when the number could not be stored.
    BOOL SetNextFilmNumber(int value);

    StationPlatform& Platform() { return m_platform; }

    // Called with the constructed main sheet just before its modal run; tests use it to drive the sheet.
    std::function<void(CMainSheet&)> m_onSheetReady;

    // Built right after the settings base and before the strings; the main sheet stops it at shutdown.
    CThreadGate m_threadGate;

    // The station's general settings.
    std::string m_strApplicationPath;
    std::string m_strDatabasePath;
    std::string m_strServerName;
    BOOL m_bUseRemoteServer = FALSE;
    BOOL m_bDeleteImages = FALSE;
    std::string m_strDaysToDelete;
    int m_nSpoolerId = -1;
    int m_nThumbSize = 256;

    CMainSheet* m_pMainSheet = nullptr;

private:
    void SwitchDisplayMode();

    StationPlatform m_platform;
    CInstanceLock m_instanceEvent;
    int m_nExitCode = 0;
    bool m_bEndedAtOnce = false;

public:
    // Built after the platform they work on; the counter server is stopped first of all.
    CShellLock m_shellLock;
    CRemoteCounterServer m_counterServer;
};

CPhotoStationApp* GetApp();
CMainSheet* GetMainSheet();
