#pragma once
// A desktop shell for tests: a tree of windows the test builds by class, each with its shown and enabled
// state, and the two switches. Everything asked is recorded in order; a missing window changes nothing and
// reports so.
#include "platform/shell/ShellLockBackend.h"

#include <vector>

class FakeShellLockBackend : public IShellLockBackend
{
public:
    // A window that starts shown and enabled; the first has handle 1.
    ShellWindow AddWindow(ShellWindow parent, const std::string& className, const std::string& name = "");

    bool IsShown(ShellWindow window) const { return Find(window)->shown; }
    bool IsEnabled(ShellWindow window) const { return Find(window)->enabled; }
    bool ScreenSaverActive() const { return m_screenSaverActive; }
    bool TaskSwitchKeys() const { return m_taskSwitchKeys; }
    // "show 3", "hide 3", "enable 3", "disable 3", "screen saver on|off", "task switch on|off", in the order
    // asked; lookups are not recorded.
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    ShellWindow FindWindow(ShellWindow parent, ShellWindow after, const std::string& className,
                           const std::string& name) override;
    bool ShowWindow(ShellWindow window, bool show) override;
    bool EnableWindow(ShellWindow window, bool enable) override;
    bool SetScreenSaverActive(bool active) override;
    bool SetTaskSwitchKeys(bool enabled) override;

private:
    struct Window
    {
        ShellWindow parent;
        std::string className;
        std::string name;
        bool shown = true;
        bool enabled = true;
    };
    const Window* Find(ShellWindow window) const;
    Window* Find(ShellWindow window);

    std::vector<Window> m_windows; // handle n is m_windows[n - 1]
    bool m_screenSaverActive = true;
    bool m_taskSwitchKeys = true;
    std::vector<std::string> m_calls;
};
