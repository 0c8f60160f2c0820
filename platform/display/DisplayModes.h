#pragma once
// The display settings of each display: what it shows now, the modes it offers by number, a switch for the
// running program only, and the way back to the modes the displays had before the first switch. Display 0 is
// the primary display, the others follow by their place on the desktop (left to right, then top to bottom).
#include <optional>

struct DisplayMode
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct DisplayState
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool palette = false; // a palette-based (indexed colour) display
};

class IDisplayModes
{
public:
    virtual ~IDisplayModes() = default;

    // A display that does not exist shows 0 x 0.
    virtual DisplayState Current(int display) = 0;
    // The mode with this number, counting from 0; none past the last one or for a display that does not
    // exist.
    virtual std::optional<DisplayMode> EnumMode(int display, int index) = 0;
    // Switches to width x height; bitsPerPixel 0 keeps the current depth. False when the display refuses.
    virtual bool ChangeMode(int display, int width, int height, int bitsPerPixel) = 0;
    // Every display switched goes back to the mode it had before its first switch; nothing when none was
    // made.
    virtual void Restore() = 0;
};
