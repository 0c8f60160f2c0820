#pragma once
// Connections of our own to an X display. A layer opens its own connection, so that what it creates there
// (pointer barriers, mode switches) lives exactly as long as the layer's object. Xlib's headers stay out of
// every header of ours: their macros (None, Bool, Status) break Qt and GoogleTest.
#include <memory>
#include <string>
#include <utility>

struct _XDisplay; // Xlib's Display

struct X11DisplayCloser
{
    void operator()(_XDisplay* display) const;
};
using X11DisplayPtr = std::unique_ptr<_XDisplay, X11DisplayCloser>;

namespace fp {

// Null when the name is empty or the display cannot be opened; an empty name never falls back to $DISPLAY.
X11DisplayPtr OpenX11Display(const std::string& name);

// True when the server has the extension at major.minor or later; the two functions are the extension
// library's own queries (XRRQueryExtension and XRRQueryVersion, ...).
using X11QueryFunction = int (*)(_XDisplay*, int*, int*);
bool HasX11Extension(_XDisplay* display, X11QueryFunction queryExtension, X11QueryFunction queryVersion,
                     int major, int minor);

// The root window's size as the server has it now, of the default screen or of X screen `screen`; Xlib's
// cached screen size lags behind a resize.
std::pair<int, int> RootWindowSize(_XDisplay* display);
std::pair<int, int> RootWindowSize(_XDisplay* display, int screen);

// The X display the application's windows are on ("" when Qt is not running on X, e.g. on its offscreen
// platform).
std::string QtX11DisplayName();
// The toolkit's own connection to it (null off X). Requests made on it count as the application's windows'
// own.
_XDisplay* QtX11Connection();

} // namespace fp
