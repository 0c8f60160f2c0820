/*
 * Looks the shell's windows up once by class name, then turns a mask of items and a mask of
 * actions into calls on the shell backend and the cursor clip. Apply walks the item bits and hands
 * each to ApplyItem, which sends windows through SetWindowState and gives the screen saver, the
 * task switch keys and the cursor their own calls. Restoring takes the same path with the opposite
 * actions, also from the destructor while the lock is armed. EnablePrivilege stands apart and asks
 * the application's power control.
 */
#include "station/ShellLock.h"

#include "platform/shell/CursorClip.h"
#include "station/PhotoStationApp.h"

namespace {

// The one privilege the station asks for.
const char kShutdownPrivilege[] = "SeShutdownPrivilege";

// The cursor's lock: held on the point 0,0.
constexpr RECT kCursorPinned = {0, 0, 1, 1};

} // namespace

CShellLock::CShellLock(IShellLockBackend* shell, ICursorClip* cursor) : m_shell(shell), m_cursor(cursor)
{
    if (m_shell == nullptr) return;
    IShellLockBackend& s = *m_shell;
    // The lookups run from parent to child, so the taskbar must come first: the handles below it
    // are searched from this one.
    m_hTaskBar = s.FindWindow(0, 0, "Shell_TrayWnd", "");
    const ShellWindow rebar = s.FindWindow(m_hTaskBar, 0, "ReBarWindow32", "");
    // With a rebar the task switch window is searched inside it, otherwise directly in the
    // taskbar. In that second case m_hQuickLaunch keeps its 0.
    if (rebar != 0) {
        const ShellWindow taskSwitch = s.FindWindow(rebar, 0, "MSTaskSwWClass", "");
        m_hApplicationButtons = s.FindWindow(taskSwitch, 0, "SysTabControl32", "");
        const ShellWindow pager = s.FindWindow(rebar, taskSwitch, "SysPager", "");
        m_hQuickLaunch = s.FindWindow(pager, 0, "ToolbarWindow32", "");
    } else {
        const ShellWindow taskSwitch = s.FindWindow(m_hTaskBar, 0, "MSTaskSwWClass", "");
        m_hApplicationButtons = s.FindWindow(taskSwitch, 0, "SysTabControl32", "");
    }
    m_hStartButton = s.FindWindow(m_hTaskBar, 0, "Button", "");
    m_hTray = s.FindWindow(m_hTaskBar, 0, "TrayNotifyWnd", "");
    m_hTrayClock = s.FindWindow(m_hTray, 0, "TrayClockWClass", "");
    m_hDesktop = s.FindWindow(0, 0, "Progman", "Program Manager");
    m_hDesktopIcons = s.FindWindow(m_hDesktop, 0, "SHELLDLL_DefView", "");
}

CShellLock::~CShellLock()
{
    // Clearing m_bArmed beforehand leaves the shell in its present state.
    if (m_bArmed) RestoreAll();
}

void CShellLock::Apply(UINT items, UINT actions)
{
    // The bit doubles from 0x1 to 0x400 and the loop ends at 0x800, so higher bits in the mask are
    // ignored. Items 0x21 treat the desktop first, then the taskbar. A new item needs this upper
    // bound moved.
    for (UINT item = SHELL_DESKTOP; item <= SHELL_QUICK_LAUNCH; item <<= 1)
        if (items & item) ApplyItem(item, actions);
}

void CShellLock::ApplyItem(UINT item, UINT actions)
{
    // These two serve the items that are not windows. SHELL_LOCK is 2 | 8, so enable is false and
    // disable true; with show or hide alone both are false and such items stay untouched.
    const bool enable = actions & SHELL_ENABLE;
    const bool disable = !enable && (actions & SHELL_DISABLE);
    switch (item) {
    case SHELL_DESKTOP:
        SetWindowState(m_shell, m_hDesktop, actions);
        break;
    case SHELL_DESKTOP_ICONS:
        SetWindowState(m_shell, m_hDesktopIcons, actions);
        break;
    case SHELL_CURSOR_CLIP:
        // The sense is reversed here: enabling the cursor means releasing the clip.
        if (m_cursor == nullptr) break;
        if (enable)
            m_cursor->Release();
        else if (disable)
            m_cursor->Clip(kCursorPinned);
        break;
    case SHELL_SCREEN_SAVER:
        // Without the test for either flag, a plain show or hide would pass false and switch the
        // screen saver off.
        if (m_shell != nullptr && (enable || disable)) m_shell->SetScreenSaverActive(enable);
        break;
    case SHELL_START_BUTTON:
        SetWindowState(m_shell, m_hStartButton, actions);
        break;
    case SHELL_TASKBAR:
        SetWindowState(m_shell, m_hTaskBar, actions);
        break;
    case SHELL_APPLICATION_BUTTONS:
        SetWindowState(m_shell, m_hApplicationButtons, actions);
        break;
    case SHELL_TASK_SWITCH:
        if (m_shell != nullptr && (enable || disable)) m_shell->SetTaskSwitchKeys(enable);
        break;
    case SHELL_TRAY_CLOCK:
        SetWindowState(m_shell, m_hTrayClock, actions);
        break;
    case SHELL_TRAY:
        SetWindowState(m_shell, m_hTray, actions);
        break;
    case SHELL_QUICK_LAUNCH:
        SetWindowState(m_shell, m_hQuickLaunch, actions);
        break;
    default:
        break;
    }
}

void CShellLock::SetWindowState(IShellLockBackend* shell, ShellWindow window, UINT actions)
{
    if (shell == nullptr) return;
    // Visibility and input are two separate choices, so one call can change both: SHELL_LOCK hides
    // and then disables.
    if (actions & SHELL_SHOW)
        shell->ShowWindow(window, true);
    else if (actions & SHELL_HIDE)
        shell->ShowWindow(window, false);
    if (actions & SHELL_ENABLE)
        shell->EnableWindow(window, true);
    else if (actions & SHELL_DISABLE)
        shell->EnableWindow(window, false);
}

// Returns FALSE without an application object or power control. Giving up a privilege changes
// nothing and is TRUE just for the shutdown privilege.
BOOL EnablePrivilege(const std::string& name, BOOL enable)
{
    CPhotoStationApp* app = GetApp();
    IPowerControl* power = app != nullptr ? app->Platform().power.get() : nullptr;
    if (power == nullptr) return FALSE;
    // What this process may do is the system's answer for its user: there is nothing held that could be given
    // up.
    if (!enable) return name == kShutdownPrivilege;
    return power->EnablePrivilege(name);
}
