#pragma once
// The kiosk lock: hides and disables the parts of the desktop shell that would let the operator leave the
// station, and gives them back on the way out. The lock arms itself when it is made, so that a process that
// ends without the exit steps still restores the shell.
#include "platform/shell/ShellLockBackend.h"
#include "platform/win/WinTypes.h"

#include <string>

class ICursorClip;

// ShellLockItem: the items, in the order in which CShellLock::Apply treats them.
enum ShellLockItem : UINT
{
    SHELL_DESKTOP = 0x1,
    SHELL_DESKTOP_ICONS = 0x2,
    SHELL_CURSOR_CLIP = 0x4,
    SHELL_SCREEN_SAVER = 0x8,
    SHELL_START_BUTTON = 0x10,
    SHELL_TASKBAR = 0x20,
    SHELL_APPLICATION_BUTTONS = 0x40,
    SHELL_TASK_SWITCH = 0x80,
    SHELL_TRAY_CLOCK = 0x100,
    SHELL_TRAY = 0x200,
    SHELL_QUICK_LAUNCH = 0x400,
    SHELL_ALL_ITEMS = 0x7FF,
};

// ShellLockAction: what Apply does to each item.
enum ShellLockAction : UINT
{
    SHELL_ENABLE = 1,
    SHELL_DISABLE = 2,
    SHELL_SHOW = 4,
    SHELL_HIDE = 8,
    SHELL_LOCK = SHELL_DISABLE | SHELL_HIDE,
    SHELL_RESTORE = SHELL_ENABLE | SHELL_SHOW,
};

class CShellLock
{
public:
    // Looks the shell's windows up, once, and arms the lock; nothing changes on screen. Without a shell or a
    // cursor clip their items do nothing.
    CShellLock(IShellLockBackend* shell, ICursorClip* cursor);
    ~CShellLock();
    CShellLock(const CShellLock&) = delete;
    CShellLock& operator=(const CShellLock&) = delete;

    void Apply(UINT items, UINT actions);
    void RestoreAll() { Apply(SHELL_ALL_ITEMS, SHELL_RESTORE); }

    // Show wins over hide and enable over disable; a missing window is passed on as it is.
    static void SetWindowState(IShellLockBackend* shell, ShellWindow window, UINT actions);

    BOOL m_bArmed = TRUE;

private:
    void ApplyItem(UINT item, UINT actions);

    IShellLockBackend* m_shell;
    ICursorClip* m_cursor;
    ShellWindow m_hDesktop = 0;
    ShellWindow m_hDesktopIcons = 0;
    ShellWindow m_hStartButton = 0;
    ShellWindow m_hTaskBar = 0;
    ShellWindow m_hApplicationButtons = 0;
    ShellWindow m_hTray = 0;
    ShellWindow m_hTrayClock = 0;
    ShellWindow m_hQuickLaunch = 0;
};

// Enables (or gives up) the privilege of that name for this process; FALSE when the system does not know it
// or does not grant it.
BOOL EnablePrivilege(const std::string& name, BOOL enable);
