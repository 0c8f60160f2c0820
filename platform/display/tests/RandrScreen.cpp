/*
 * Gives tests an X server whose first output offers chosen extra modes. The constructor opens a
 * connection and registers the modes, and m_ready is set only at the end; the two size readers
 * then ask the server what it shows. They need a successful setup, since they use the connection
 * unchecked.
 */
#include "platform/display/tests/RandrScreen.h"

#include <X11/extensions/Xrandr.h>

#include <cstring>

RandrScreen::RandrScreen(const std::string& screen, const std::vector<std::pair<int, int>>& extraModes)
    : m_server(screen), m_display(fp::OpenX11Display(m_server.Name()))
{
    if (m_display == nullptr) return;
    Display* d = m_display.get();
    const Window root = DefaultRootWindow(d);
    XRRScreenResources* resources = XRRGetScreenResources(d, root);
    if (resources == nullptr || resources->noutput < 1) {
        XRRFreeScreenResources(resources);
        return;
    }
    for (const auto& [width, height] : extraModes) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo mode;
        std::memset(&mode, 0, sizeof mode);
        mode.width = width;
        mode.height = height;
        mode.hTotal = width;
        mode.vTotal = height;
        // With totals equal to the visible size, this clock gives 60 Hz: 1024 * 768 * 60 =
        // 47185920.
        mode.dotClock = static_cast<unsigned long>(width) * height * 60;
        // The mode only borrows the text, so `name` must live until XRRCreateMode returns.
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned>(name.size());
        const RRMode id = XRRCreateMode(d, root, &mode);
        XRRAddOutputMode(d, resources->outputs[0], id);
    }
    XRRFreeScreenResources(resources);
    // Makes the server handle the queued requests now, before another connection reads the mode
    // list.
    XSync(d, False);
    m_ready = true;
}

std::pair<int, int> RandrScreen::RootSize() const
{
    return fp::RootWindowSize(m_display.get());
}

std::pair<int, int> RandrScreen::OutputModeSize() const
{
    Display* d = m_display.get();
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    XRROutputInfo* output = XRRGetOutputInfo(d, resources, resources->outputs[0]);
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(d, resources, output->crtc);
    // Copied out before the structures are freed.
    const std::pair<int, int> size{static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
    XRRFreeCrtcInfo(crtc);
    XRRFreeOutputInfo(output);
    XRRFreeScreenResources(resources);
    return size;
}
