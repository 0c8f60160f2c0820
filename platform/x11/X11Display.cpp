/*
 * Opens X connections that close themselves through X11DisplayCloser, and asks a server about its
 * extensions and root window. The connection from QtX11Connection is Qt's own and comes as a bare
 * pointer, so callers must not close it or put it into an X11DisplayPtr.
 */
#include "platform/x11/X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

void X11DisplayCloser::operator()(_XDisplay* display) const
{
    XCloseDisplay(display);
}

namespace fp {

X11DisplayPtr OpenX11Display(const std::string& name)
{
    if (name.empty()) return nullptr;
    return X11DisplayPtr(XOpenDisplay(name.c_str()));
}

bool HasX11Extension(_XDisplay* display, X11QueryFunction queryExtension, X11QueryFunction queryVersion,
                     int major, int minor)
{
    int eventBase = 0;
    int errorBase = 0;
    int serverMajor = 0;
    int serverMinor = 0;
    // The version is asked for only once the extension is found. Pairs compare the major number
    // first, so 2.0 satisfies a wish for 1.5.
    return queryExtension(display, &eventBase, &errorBase) &&
           queryVersion(display, &serverMajor, &serverMinor) &&
           std::pair{serverMajor, serverMinor} >= std::pair{major, minor};
}

std::pair<int, int> RootWindowSize(_XDisplay* display)
{
    return RootWindowSize(display, DefaultScreen(display));
}

std::pair<int, int> RootWindowSize(_XDisplay* display, int screen)
{
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // This is a round trip to the server, which makes the size current. The position, border and
    // depth are fetched only because the call demands them.
    XGetGeometry(display, RootWindow(display, screen), &root, &x, &y, &width, &height, &border, &depth);
    return {static_cast<int>(width), static_cast<int>(height)};
}

std::string QtX11DisplayName()
{
    Display* display = QtX11Connection();
    return display != nullptr ? DisplayString(display) : std::string();
}

_XDisplay* QtX11Connection()
{
    // The application must be tested first, as the interface below is asked of that object.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

} // namespace fp
