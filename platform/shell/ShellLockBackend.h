#pragma once
// The desktop shell that the kiosk lock works on: its windows, found by the window classes of the shell the
// station was made for, and two system switches. Windows that this desktop does not have are missing (0);
// everything done to a missing window does nothing.
#include <string>

using ShellWindow = unsigned long; // 0: no window

class IShellLockBackend
{
public:
    virtual ~IShellLockBackend() = default;

    // The first window of the class (and, unless `name` is empty, of that title) among the children of
    // `parent` (0: the top-level windows) that come after `after` (0: from the first); 0 when there is none.
    virtual ShellWindow FindWindow(ShellWindow parent, ShellWindow after, const std::string& className,
                                   const std::string& name) = 0;
    // Each returns false when nothing was done: a missing window, or a change this desktop cannot make.
    virtual bool ShowWindow(ShellWindow window, bool show) = 0;
    virtual bool EnableWindow(ShellWindow window, bool enable) = 0;
    virtual bool SetScreenSaverActive(bool active) = 0;
    // Off: the key combinations that switch to other programs or open the shell reach nobody but the station.
    virtual bool SetTaskSwitchKeys(bool enabled) = 0;
};
