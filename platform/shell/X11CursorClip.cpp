#include "platform/shell/X11CursorClip.h"

#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

std::unique_ptr<X11CursorClip> X11CursorClip::Open(const std::string& displayName)
{
    X11DisplayPtr display = fp::OpenX11Display(displayName);
    // Pointer barriers came with XFixes 5.
    if (display == nullptr ||
        !fp::HasX11Extension(display.get(), XFixesQueryExtension, XFixesQueryVersion, 5, 0))
        return nullptr;
    return std::unique_ptr<X11CursorClip>(new X11CursorClip(std::move(display)));
}

X11CursorClip::X11CursorClip(X11DisplayPtr display) : m_display(std::move(display)) {}

X11CursorClip::~X11CursorClip()
{
    Release();
}

bool X11CursorClip::Clip(const RECT& r)
{
    if (r.right <= r.left || r.bottom <= r.top) return false;
    // Called for every message the main window sees: the same rectangle again costs nothing.
    if (m_clip && SameRect(*m_clip, r)) return true;
    DestroyBarriers();

    Display* d = m_display.get();
    const Window root = DefaultRootWindow(d);
    X11ErrorTrap trap(d);
    // A barrier lets the pointer through in the directions it names: each one lets it go inwards only, and
    // stops it on the last pixel inside (right and bottom are exclusive).
    m_barriers = {
        XFixesCreatePointerBarrier(d, root, r.left, r.top, r.left, r.bottom, BarrierPositiveX, 0, nullptr),
        XFixesCreatePointerBarrier(d, root, r.right, r.top, r.right, r.bottom, BarrierNegativeX, 0, nullptr),
        XFixesCreatePointerBarrier(d, root, r.left, r.top, r.right, r.top, BarrierPositiveY, 0, nullptr),
        XFixesCreatePointerBarrier(d, root, r.left, r.bottom, r.right, r.bottom, BarrierNegativeY, 0,
                                   nullptr),
    };
    // Barriers only stop motion across them; a pointer already outside is brought in, as a clip does.
    Window rootReturn = None;
    Window child = None;
    int x = 0;
    int y = 0;
    int winX = 0;
    int winY = 0;
    unsigned mask = 0;
    if (XQueryPointer(d, root, &rootReturn, &child, &x, &y, &winX, &winY, &mask)) {
        const int inX = std::clamp<int>(x, r.left, r.right - 1);
        const int inY = std::clamp<int>(y, r.top, r.bottom - 1);
        if (inX != x || inY != y) XWarpPointer(d, None, root, 0, 0, 0, 0, inX, inY);
    }
    if (trap.Failed()) {
        DestroyBarriers();
        return false;
    }
    m_clip = r;
    return true;
}

void X11CursorClip::Release()
{
    DestroyBarriers();
}

void X11CursorClip::DestroyBarriers()
{
    m_clip.reset();
    X11ErrorTrap trap(m_display.get());
    for (unsigned long& barrier : m_barriers) {
        if (barrier != None) XFixesDestroyPointerBarrier(m_display.get(), barrier);
        barrier = None;
    }
}
