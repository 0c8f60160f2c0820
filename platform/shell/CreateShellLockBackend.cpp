/*
 * Tries an X11 backend for the given display and falls back to one that finds no window and
 * refuses each change, so a caller needs no null check.
 */
#include "platform/shell/CreateShellLockBackend.h"

#include "platform/shell/X11ShellLockBackend.h"

namespace {

class NoShell : public IShellLockBackend
{
public:
    ShellWindow FindWindow(ShellWindow, ShellWindow, const std::string&, const std::string&) override
    {
        return 0;
    }
    bool ShowWindow(ShellWindow, bool) override { return false; }
    bool EnableWindow(ShellWindow, bool) override { return false; }
    bool SetScreenSaverActive(bool) override { return false; }
    bool SetTaskSwitchKeys(bool) override { return false; }
};

} // namespace

std::unique_ptr<IShellLockBackend> CreateShellLockBackend(const std::string& x11Display)
{
    // The toolkit's connection is used only when it is on this same display; an empty name counts
    // as no match.
    _XDisplay* toolkit =
        !x11Display.empty() && fp::QtX11DisplayName() == x11Display ? fp::QtX11Connection() : nullptr;
    if (std::unique_ptr<IShellLockBackend> x11 = X11ShellLockBackend::Open(x11Display, toolkit)) return x11;
    return std::make_unique<NoShell>();
}
