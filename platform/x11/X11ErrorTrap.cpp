#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <vector>

namespace {

// Xlib has one error handler per process. The traps set form a stack, the innermost last; the handler of
// before is put back when the outermost goes. Only the user-interface thread talks to X.
struct Trap
{
    Display* display;
    bool* failed;
};
std::vector<Trap> g_traps;
XErrorHandler g_previous = nullptr;

int OnError(Display* display, XErrorEvent* error)
{
    for (auto trap = g_traps.rbegin(); trap != g_traps.rend(); ++trap) {
        if (trap->display == display) {
            *trap->failed = true;
            return 0;
        }
    }
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(_XDisplay* display) : m_display(display)
{
    // Errors of earlier requests belong to whoever sent them.
    XSync(m_display, False);
    if (g_traps.empty()) g_previous = XSetErrorHandler(&OnError);
    g_traps.push_back({m_display, &m_failed});
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(m_display, False);
    g_traps.pop_back();
    if (g_traps.empty()) XSetErrorHandler(g_previous);
}

bool X11ErrorTrap::Failed()
{
    XSync(m_display, False);
    return m_failed;
}
