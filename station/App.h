#pragma once
// The one door upward: what the folders below the station use of the application object and of the main
// sheet. The settings getters and the station's general settings, the roll numbers, the worker-thread gate,
// the places of the pipes between stations, the power-off another station may ask for, and the operator
// requests. How the application starts and ends (display, kiosk lock, roll-counter server, the platform
// backends) is station/PhotoStationApp.h, which only the station includes.
#include "platform/pipe/PipeEndpoints.h"
#include "platform/ui/ThreadGate.h"
#include "platform/win/WinTypes.h"
#include "station/RegistryApp.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The settings sections that several parts of the station read.
inline constexpr const char* kProgramSetting = "Program Setting";
inline constexpr const char* kSecuritySetting = "Security";
inline constexpr const char* kScsiSetting = "SCSI";

class CMainSheet;
class CRemoteCounterServer;
class QEvent;
class QObject;
class CShellLock;
struct StationPlatform;

// The three ways any thread has to ask the operator something; the main sheet serves them. Called on the
// user-interface thread they run at once, on any other thread they wait for it, one worker at a time. 0 when
// the window does not exist.
class OperatorRequests
{
public:
    // 1 for OK or Yes and when the timeout ends the box, 2 for No.
    virtual int ShowMessageBox(const std::string& title, const std::string& message, DWORD type,
                               LONG timeout) = 0;
    // The dialog's event and operator are copied back into the strings whatever the result.
    virtual int ShowEventSelector(const std::string& title, const std::string& message, std::string& event,
                                  std::string& operatorName, DWORD flags) = 0;
    virtual int ShowSpooler(const std::string& message, const std::optional<std::string>& detail,
                            DWORD flags) = 0;

protected:
    ~OperatorRequests() = default;
};

// The application object: the one object that lives for the whole process. It is the settings store, runs the
// start-up checks, switches the display mode, locks the shell, runs the main sheet modally as the main loop,
// and on the way out restores the display and the shell and may power the computer off. It serves the
// station's roll numbers to the other stations from its construction to its destruction.
class CPhotoStationApp : public CRegistryApp
{
public:
    CPhotoStationApp(std::string settingsPath, StationPlatform platform);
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
    // Enables the splash window and shows it; the help command (F1) too.
    void ShowSplash();
    // Every event of the station passes here before anything else; TRUE swallows it.
    BOOL PreTranslateMessage(QObject* target, QEvent* event);
    // Puts PreTranslateMessage in front of every other application-wide filter.
    void InstallMessageFilter();

    // The next roll number, consumed when `take`: this station's own, or the serving station's with "Use
    // Remote Server". 0 when the serving station cannot be reached; `pSucceeded` tells that apart from a
    // stored 0.
    UINT GetNextFilmNumber(bool take, BOOL* pSucceeded = nullptr);
    // FALSE when the number could not be stored.
    BOOL SetNextFilmNumber(int value);

    // Where this station's settings place the pipe `pipeName` between stations: the local sockets in its
    // runtime folder, the stations' key in "Pipes"/"Key File" (by default station.key beside the settings
    // file), the pipe's TCP port in "Pipes"/<pipe name>, and the address its listener takes in
    // "Pipes"/"Listen Address" (empty: every address).
    PipeEndpoints StationPipeEndpoints(const std::string& pipeName, int defaultPort);
    // Asks for the shutdown privilege and powers the computer off; FALSE when either is refused.
    BOOL PowerOff();

    StationPlatform& Platform();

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

    // The platform backends, the single-instance lock and the shell lock, then the roll-counter server, which
    // reads the platform as it starts; they stay out of what the folders below the station compile against.
    struct Backends;
    std::unique_ptr<Backends> m_backends;
    std::unique_ptr<CRemoteCounterServer> m_pCounterServer;
    std::unique_ptr<QObject> m_messageFilter;
    int m_nExitCode = 0;
    bool m_bEndedAtOnce = false;

public:
    // Built after the platform they work on; the counter server is stopped first of all.
    CShellLock& m_shellLock;
    CRemoteCounterServer& m_counterServer;
};

CPhotoStationApp* GetApp();
CMainSheet* GetMainSheet();
// The main sheet as the folders below the station reach it; null while there is none.
OperatorRequests* GetOperatorRequests();
