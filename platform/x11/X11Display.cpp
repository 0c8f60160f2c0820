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

std::string QtX11DisplayName()
{
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return {};
    return DisplayString(x11->display());
}

} // namespace fp
