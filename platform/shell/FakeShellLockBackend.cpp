/*
 * Keeps the test's windows in a vector that only grows, so a handle, once given out, stays valid.
 * ShowWindow() and EnableWindow() record the call before they look the handle up, so a call on a
 * missing window is in the record although it returns false. The two switches accept each change.
 */
#include "platform/shell/FakeShellLockBackend.h"

ShellWindow FakeShellLockBackend::AddWindow(ShellWindow parent, const std::string& className,
                                            const std::string& name)
{
    // The size after the push is the new handle: the first window gets 1, and 0 stays free to mean
    // no window.
    m_windows.push_back({parent, className, name});
    return m_windows.size();
}

const FakeShellLockBackend::Window* FakeShellLockBackend::Find(ShellWindow window) const
{
    return window >= 1 && window <= m_windows.size() ? &m_windows[window - 1] : nullptr;
}

FakeShellLockBackend::Window* FakeShellLockBackend::Find(ShellWindow window)
{
    return window >= 1 && window <= m_windows.size() ? &m_windows[window - 1] : nullptr;
}

ShellWindow FakeShellLockBackend::FindWindow(ShellWindow parent, ShellWindow after,
                                             const std::string& className, const std::string& name)
{
    // Handles follow the order of adding, so the search resumes just past `after`: 2 starts it at
    // handle 3, and 0 at handle 1.
    for (ShellWindow w = after + 1; w <= m_windows.size(); ++w) {
        const Window& candidate = m_windows[w - 1];
        if (candidate.parent == parent && candidate.className == className &&
            (name.empty() || candidate.name == name))
            return w;
    }
    return 0;
}

bool FakeShellLockBackend::ShowWindow(ShellWindow window, bool show)
{
    m_calls.push_back((show ? "show " : "hide ") + std::to_string(window));
    Window* w = Find(window);
    if (w == nullptr) return false;
    w->shown = show;
    return true;
}

bool FakeShellLockBackend::EnableWindow(ShellWindow window, bool enable)
{
    m_calls.push_back((enable ? "enable " : "disable ") + std::to_string(window));
    Window* w = Find(window);
    if (w == nullptr) return false;
    w->enabled = enable;
    return true;
}

bool FakeShellLockBackend::SetScreenSaverActive(bool active)
{
    m_calls.push_back(active ? "screen saver on" : "screen saver off");
    m_screenSaverActive = active;
    return true;
}

bool FakeShellLockBackend::SetTaskSwitchKeys(bool enabled)
{
    m_calls.push_back(enabled ? "task switch on" : "task switch off");
    m_taskSwitchKeys = enabled;
    return true;
}
