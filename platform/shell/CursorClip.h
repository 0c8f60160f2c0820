#pragma once
// Keeps the mouse pointer inside a rectangle of the screen.
#include "platform/win/WinTypes.h"

class ICursorClip
{
public:
    virtual ~ICursorClip() = default;

    // Confines the pointer to `r` (right and bottom exclusive); calling again with the same rectangle is
    // cheap.
    virtual bool Clip(const RECT& r) = 0;
    virtual void Release() = 0;
};
