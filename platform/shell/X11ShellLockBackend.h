#pragma once
// The kiosk lock on an X desktop. The task bar is every dock window (_NET_WM_WINDOW_TYPE_DOCK: the panels)
// and the desktop every desktop window (_NET_WM_WINDOW_TYPE_DESKTOP); hiding unmaps them, showing maps them
// again. The shell's other windows (start button, application buttons, tray, clock, quick-launch bar, desktop
// icons) are parts of the panels on X, so they are missing, and X cannot disable another program's window.
// The screen saver is the server's; the task-switch keys are held by an active grab of the keyboard, which
// passes no key to the window manager's bindings. While the keys are off the grab is taken again whenever it
// may have been lost (the toolkit gives it up when one of its popups closes) and retried while another
// program holds the keyboard.
#include "platform/shell/ShellLockBackend.h"
#include "platform/x11/X11Display.h"

#include <memory>
#include <vector>

class QObject;

class X11ShellLockBackend : public IShellLockBackend
{
public:
    // Null when the display cannot be opened. `keyboard` is the connection that holds the grab: the toolkit's
    // own, so that the station's windows keep getting their keys; null: this backend's own connection.
    static std::unique_ptr<X11ShellLockBackend> Open(const std::string& displayName,
                                                     _XDisplay* keyboard = nullptr);
    ~X11ShellLockBackend() override;

    ShellWindow FindWindow(ShellWindow parent, ShellWindow after, const std::string& className,
                           const std::string& name) override;
    bool ShowWindow(ShellWindow window, bool show) override;
    bool EnableWindow(ShellWindow window, bool enable) override;
    // Active gives back the screen saver the server had when the backend was opened (the server's default
    // when it had none, as after a station that ended while locked).
    bool SetScreenSaverActive(bool active) override;
    bool SetTaskSwitchKeys(bool enabled) override;

private:
    X11ShellLockBackend(X11DisplayPtr display, _XDisplay* keyboard);
    std::vector<unsigned long> WindowsOfType(const char* type);
    bool GrabKeyboard();

    struct ScreenSaver
    {
        int timeout = 0;
        int interval = 0;
        int preferBlanking = 0;
        int allowExposures = 0;
    };

    X11DisplayPtr m_display;
    _XDisplay* m_keyboard;
    ScreenSaver m_saver;
    bool m_grabbed = false;
    std::vector<std::vector<unsigned long>> m_found; // window n stands for the X windows m_found[n - 1]
    std::unique_ptr<QObject> m_keeper;               // takes the grab again while the keys are off
};
