#pragma once
// Confines the pointer with four XFixes pointer barriers round the rectangle on the root window. The barriers
// belong to this object's own X connection, so they go with it.
#include "platform/shell/CursorClip.h"
#include "platform/x11/X11Display.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class X11CursorClip : public ICursorClip
{
public:
    // Null when the display cannot be opened or has no pointer barriers (XFixes 5).
    static std::unique_ptr<X11CursorClip> Open(const std::string& displayName);
    ~X11CursorClip() override;

    // Refuses an empty rectangle. A pointer outside the rectangle is moved to its nearest point inside.
    bool Clip(const RECT& r) override;
    void Release() override;

private:
    explicit X11CursorClip(X11DisplayPtr display);
    void DestroyBarriers();

    X11DisplayPtr m_display;
    std::optional<RECT> m_clip;
    std::array<unsigned long, 4> m_barriers{}; // XFixes barrier ids; 0 for none
};
