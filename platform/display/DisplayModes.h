#pragma once
// The display settings of the primary display: what it shows now, the modes it offers by number, a switch for
// the running program only, and the way back to the mode it had before the first switch.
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

    virtual DisplayState Current() = 0;
    // The mode with this number, counting from 0; none past the last one.
    virtual std::optional<DisplayMode> EnumMode(int index) = 0;
    // Switches to width x height; bitsPerPixel 0 keeps the current depth. False when the display refuses.
    virtual bool ChangeMode(int width, int height, int bitsPerPixel) = 0;
    // Back to the mode the display had before the first switch; nothing when none was made.
    virtual void Restore() = 0;
};
