/*
 * Finds panels and desktop windows by their window type, maps and unmaps them, sets the server's
 * screen saver and grabs the keyboard. FindWindow() stores the X windows it found in m_found and
 * returns their position as the handle ShowWindow() takes, so a lookup has to come first. Windows
 * and screen saver go through m_display, the grab through m_keyboard, which may be a connection
 * this object does not own. Between switching the keys off and on again, a keeper object renews
 * the grab.
 */
#include "platform/shell/X11ShellLockBackend.h"

#include "platform/x11/X11ErrorTrap.h"

#include "platform/shell/KeyboardGrabKeeper.h"

#include <QCoreApplication>
#include <QObject>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace {

// The shell windows that exist on X, by the class the station looks them up by.
struct ShellWindowType
{
    const char* className;
    const char* name;
    const char* type;
};
// A title asked for must equal the name here, so "Shell_TrayWnd" is found only when no title is
// given.
constexpr ShellWindowType kTypes[] = {
    {"Shell_TrayWnd", "", "_NET_WM_WINDOW_TYPE_DOCK"},
    {"Progman", "Program Manager", "_NET_WM_WINDOW_TYPE_DESKTOP"},
};

// A window may list several types, and a match with one of them is enough. Xlib returns format 32
// items as longs, whatever the size of a long, so the data can be read as an array of Atom. A
// property of another type comes back with a count of 0, which leaves nothing to search.
bool HasType(Display* d, Window w, Atom typeProperty, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, typeProperty, 0, 32, False, XA_ATOM, &actual, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
        return false;
    const Atom* types = reinterpret_cast<const Atom*>(data);
    const bool found = format == 32 && std::find(types, types + count, type) != types + count;
    XFree(data);
    return found;
}

} // namespace

std::unique_ptr<X11ShellLockBackend> X11ShellLockBackend::Open(const std::string& displayName,
                                                               _XDisplay* keyboard)
{
    X11DisplayPtr display = fp::OpenX11Display(displayName);
    if (display == nullptr) return nullptr;
    return std::unique_ptr<X11ShellLockBackend>(new X11ShellLockBackend(std::move(display), keyboard));
}

// The keyboard fallback reads m_display, since the parameter has been moved from by then;
// m_display must therefore stay declared before m_keyboard. The screen saver settings are read
// here, before this object changes them.
X11ShellLockBackend::X11ShellLockBackend(X11DisplayPtr display, _XDisplay* keyboard)
    : m_display(std::move(display)), m_keyboard(keyboard != nullptr ? keyboard : m_display.get())
{
    XGetScreenSaver(m_display.get(), &m_saver.timeout, &m_saver.interval, &m_saver.preferBlanking,
                    &m_saver.allowExposures);
}

X11ShellLockBackend::~X11ShellLockBackend()
{
    // A grab on the toolkit's connection would outlive this object.
    if (m_grabbed) SetTaskSwitchKeys(true);
}

std::vector<unsigned long> X11ShellLockBackend::WindowsOfType(const char* type)
{
    Display* d = m_display.get();
    const Window root = DefaultRootWindow(d);
    // A window can be destroyed by its owner between the listing and the reading of its type,
    // which raises an X error.
    X11ErrorTrap trap(d);
    // The root's children, and the window manager's clients, which a reparenting manager keeps inside frames.
    std::vector<Window> candidates;
    Window rootReturn = None;
    Window parentReturn = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, root, &rootReturn, &parentReturn, &children, &count) && children != nullptr) {
        candidates.assign(children, children + count);
        XFree(children);
    }
    Atom actual = None;
    int format = 0;
    unsigned long clients = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 4096, False, XA_WINDOW,
                           &actual, &format, &clients, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const Window* list = reinterpret_cast<const Window*>(data);
            candidates.insert(candidates.end(), list, list + clients);
        }
        XFree(data);
    }
    // A client that is also a direct child of the root is in the list twice. unique() drops only
    // equal neighbours, hence the sort.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    const Atom typeProperty = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom wanted = XInternAtom(d, type, False);
    std::vector<unsigned long> found;
    for (Window w : candidates)
        if (HasType(d, w, typeProperty, wanted)) found.push_back(w);
    return found;
}

ShellWindow X11ShellLockBackend::FindWindow(ShellWindow parent, ShellWindow after,
                                            const std::string& className, const std::string& name)
{
    // One handle stands for all windows of a type, so there is no next one. Without this check a
    // caller passing the last handle as `after` would get a new handle each time and never reach
    // the end.
    if (parent != 0 || after != 0) return 0;
    for (const ShellWindowType& t : kTypes) {
        if (className != t.className || (!name.empty() && name != t.name)) continue;
        std::vector<unsigned long> windows = WindowsOfType(t.type);
        if (windows.empty()) return 0;
        // Each successful lookup adds a new entry, even for the same class: the first returns 1,
        // the next 2. Old handles keep their own windows, so a panel hidden through handle 1 can
        // be shown through it without being searched for again.
        m_found.push_back(std::move(windows));
        return m_found.size();
    }
    return 0;
}

bool X11ShellLockBackend::ShowWindow(ShellWindow window, bool show)
{
    if (window == 0 || window > m_found.size()) return false;
    Display* d = m_display.get();
    X11ErrorTrap trap(d);
    for (unsigned long w : m_found[window - 1]) {
        if (show)
            XMapWindow(d, w);
        else
            XUnmapWindow(d, w);
    }
    // A panel that has gone since it was found.
    return !trap.Failed();
}

bool X11ShellLockBackend::EnableWindow(ShellWindow, bool)
{
    return false;
}

bool X11ShellLockBackend::SetScreenSaverActive(bool active)
{
    Display* d = m_display.get();
    X11ErrorTrap trap(d);
    if (active) {
        // A saved timeout of 0 means the saver was off when the backend was opened, and -1 asks
        // the server for its default: a saved 600 is set as 600, a saved 0 as -1.
        const bool hadOne = m_saver.timeout > 0;
        XSetScreenSaver(d, hadOne ? m_saver.timeout : -1, hadOne ? m_saver.interval : -1,
                        m_saver.preferBlanking, m_saver.allowExposures);
    } else {
        // A timeout of 0 keeps the saver from starting but does not end one already showing; the
        // reset does that.
        XSetScreenSaver(d, 0, m_saver.interval, m_saver.preferBlanking, m_saver.allowExposures);
        XResetScreenSaver(d);
    }
    return !trap.Failed();
}

bool X11ShellLockBackend::SetTaskSwitchKeys(bool enabled)
{
    Display* d = m_keyboard;
    if (enabled) {
        // With the keeper left in place, the next popup to close would take the grab again.
        m_keeper.reset();
        if (m_grabbed) XUngrabKeyboard(d, CurrentTime);
        // The ungrab request has no reply to wait for and could stay in Xlib's buffer; the flush
        // sends it now.
        XFlush(d);
        m_grabbed = false;
        return true;
    }
    // Grabbed once, the grab may be gone all the same: it is taken again.
    const bool grabbed = GrabKeyboard();
    // The keeper may use `this` because m_keeper owns it and goes with this object. It needs a Qt
    // application for its events and timers; without one the grab is tried just this once.
    if (!m_keeper && QCoreApplication::instance() != nullptr)
        m_keeper = KeepKeyboardGrab([this] { return GrabKeyboard(); }, grabbed);
    return grabbed;
}

bool X11ShellLockBackend::GrabKeyboard()
{
    // Keys meant for the grabbing connection's own windows still reach them.
    Display* d = m_keyboard;
    const bool grabbed = XGrabKeyboard(d, DefaultRootWindow(d), True, GrabModeAsync, GrabModeAsync,
                                       CurrentTime) == GrabSuccess;
    // Stays true when a later attempt is refused, so that the release is still sent for a grab
    // obtained earlier. Only SetTaskSwitchKeys(true) clears it.
    m_grabbed = m_grabbed || grabbed;
    return grabbed;
}
