#pragma once
// The display modes of an X display's outputs through RandR, one display per output, over all its X
// screens. X cannot change its colour depth, so every mode has its screen's bits per pixel and a switch that
// names another depth is refused. Switches are made for the running server only; nothing is stored.
#include "platform/display/DisplayModes.h"

#include <memory>
#include <string>

class XRandrDisplayModes : public IDisplayModes
{
public:
    // Null when the display cannot be opened, lacks RandR 1.2 or has no connected output.
    static std::unique_ptr<XRandrDisplayModes> Open(const std::string& displayName);
    ~XRandrDisplayModes() override;

    DisplayState Current(int display) override;
    std::optional<DisplayMode> EnumMode(int display, int index) override;
    bool ChangeMode(int display, int width, int height, int bitsPerPixel) override;
    // Gives every CRTC we switched, and the screen, the configuration it had before our first switch.
    void Restore() override;

private:
    struct Connection; // the X connection and what to go back to, in RandR's own types

    explicit XRandrDisplayModes(std::unique_ptr<Connection> x);

    std::unique_ptr<Connection> m_x;
};
