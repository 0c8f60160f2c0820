#include "platform/display/XRandrDisplayModes.h"

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

namespace {

struct ResourcesFree
{
    void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct OutputInfoFree
{
    void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct CrtcInfoFree
{
    void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
using ResourcesPtr = std::unique_ptr<XRRScreenResources, ResourcesFree>;
using OutputInfoPtr = std::unique_ptr<XRROutputInfo, OutputInfoFree>;
using CrtcInfoPtr = std::unique_ptr<XRRCrtcInfo, CrtcInfoFree>;

// The server's lists as they stand, without probing the outputs again (a probe can take long on real
// hardware).
ResourcesPtr CurrentResources(Display* display, Window root)
{
    return ResourcesPtr(XRRGetScreenResourcesCurrent(display, root));
}

OutputInfoPtr ConnectedOutput(Display* display, XRRScreenResources* resources, RROutput output)
{
    if (output == None) return nullptr;
    OutputInfoPtr info(XRRGetOutputInfo(display, resources, output));
    if (info == nullptr || info->connection != RR_Connected) return nullptr;
    return info;
}

// The primary output and what it shows now: the one the server calls primary, else the first connected one.
struct PrimaryOutput
{
    ResourcesPtr resources;
    OutputInfoPtr output;
    CrtcInfoPtr crtc; // null when the output shows nothing

    Rotation rotation() const { return crtc != nullptr ? crtc->rotation : RR_Rotate_0; }
};

PrimaryOutput ReadPrimaryOutput(ResourcesPtr resources, Display* display, Window root)
{
    PrimaryOutput primary;
    primary.resources = std::move(resources);
    XRRScreenResources* r = primary.resources.get();
    if (r == nullptr) return primary;
    primary.output = ConnectedOutput(display, r, XRRGetOutputPrimary(display, root));
    for (int i = 0; primary.output == nullptr && i < r->noutput; ++i)
        primary.output = ConnectedOutput(display, r, r->outputs[i]);
    if (primary.output != nullptr && primary.output->crtc != None)
        primary.crtc.reset(XRRGetCrtcInfo(display, r, primary.output->crtc));
    return primary;
}

const XRRModeInfo* FindMode(const XRRScreenResources* resources, RRMode id)
{
    for (int i = 0; i < resources->nmode; ++i) {
        if (resources->modes[i].id == id) return &resources->modes[i];
    }
    return nullptr;
}

// The size a mode covers on the screen: a CRTC turned by a quarter shows the mode's height across.
std::pair<int, int> ScreenExtent(const XRRModeInfo& mode, Rotation rotation)
{
    const int w = static_cast<int>(mode.width);
    const int h = static_cast<int>(mode.height);
    if (rotation & (RR_Rotate_90 | RR_Rotate_270)) return {h, w};
    return {w, h};
}

int ServerBitsPerPixel(Display* display)
{
    const int depth = DefaultDepth(display, DefaultScreen(display));
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = depth;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    }
    XFree(formats);
    return bits;
}

bool IsPaletteVisual(Display* display)
{
    switch (DefaultVisual(display, DefaultScreen(display))->c_class) {
    case PseudoColor:
    case GrayScale:
    case StaticColor:
    case StaticGray:
        return true;
    default:
        return false;
    }
}

struct CrtcConfig
{
    RRCrtc crtc = None;
    RRMode mode = None;
    int x = 0;
    int y = 0;
    Rotation rotation = RR_Rotate_0;
    std::vector<RROutput> outputs;
};

struct ScreenSize
{
    int width = 0;
    int height = 0;
};

} // namespace

struct XRandrDisplayModes::Connection
{
    Connection(X11DisplayPtr connection, int bits, bool isPalette);

    PrimaryOutput Primary() const
    {
        return ReadPrimaryOutput(CurrentResources(display.get(), root), display.get(), root);
    }
    ScreenSize CurrentSize() const;
    // Gives the CRTCs these configurations and the screen `finalSize`, or else the size that just holds them
    // all.
    bool Apply(const std::vector<CrtcConfig>& configs, std::optional<ScreenSize> finalSize);
    bool SetSize(const ScreenSize& size);

    X11DisplayPtr display;
    Window root;
    const int bitsPerPixel;
    const bool palette;
    // The screen in pixels and millimetres when we connected: every resize keeps that density.
    ScreenSize pixelsAtOpen;
    ScreenSize mmAtOpen;
    // Each CRTC we switched, as it was before the first switch, and the screen size of that moment.
    std::vector<CrtcConfig> original;
    ScreenSize originalSize;
};

std::unique_ptr<XRandrDisplayModes> XRandrDisplayModes::Open(const std::string& displayName)
{
    X11DisplayPtr display = fp::OpenX11Display(displayName);
    if (display == nullptr || !fp::HasX11Extension(display.get(), XRRQueryExtension, XRRQueryVersion, 1, 2))
        return nullptr;
    // One probe at the start, so that the mode lists are fresh; later reads take the lists as they stand.
    const Window root = DefaultRootWindow(display.get());
    PrimaryOutput primary =
        ReadPrimaryOutput(ResourcesPtr(XRRGetScreenResources(display.get(), root)), display.get(), root);
    if (primary.output == nullptr) return nullptr;
    const int bits = ServerBitsPerPixel(display.get());
    const bool palette = IsPaletteVisual(display.get());
    auto x = std::make_unique<Connection>(std::move(display), bits, palette);
    return std::unique_ptr<XRandrDisplayModes>(new XRandrDisplayModes(std::move(x)));
}

XRandrDisplayModes::XRandrDisplayModes(std::unique_ptr<Connection> x) : m_x(std::move(x)) {}

XRandrDisplayModes::~XRandrDisplayModes() = default;

XRandrDisplayModes::Connection::Connection(X11DisplayPtr connection, int bits, bool isPalette)
    : display(std::move(connection)), root(DefaultRootWindow(display.get())), bitsPerPixel(bits),
      palette(isPalette)
{
    Display* d = display.get();
    const int screen = DefaultScreen(d);
    pixelsAtOpen = {DisplayWidth(d, screen), DisplayHeight(d, screen)};
    mmAtOpen = {DisplayWidthMM(d, screen), DisplayHeightMM(d, screen)};
}

DisplayState XRandrDisplayModes::Current()
{
    Connection& s = *m_x;
    DisplayState state;
    state.bitsPerPixel = s.bitsPerPixel;
    state.palette = s.palette;
    PrimaryOutput primary = s.Primary();
    if (primary.crtc != nullptr && primary.crtc->mode != None) {
        state.width = static_cast<int>(primary.crtc->width);
        state.height = static_cast<int>(primary.crtc->height);
    } else {
        const ScreenSize size = s.CurrentSize();
        state.width = size.width;
        state.height = size.height;
    }
    return state;
}

std::optional<DisplayMode> XRandrDisplayModes::EnumMode(int index)
{
    Connection& s = *m_x;
    PrimaryOutput primary = s.Primary();
    if (primary.output == nullptr || index < 0 || index >= primary.output->nmode) return std::nullopt;
    const XRRModeInfo* mode = FindMode(primary.resources.get(), primary.output->modes[index]);
    if (mode == nullptr) return std::nullopt;
    const auto [width, height] = ScreenExtent(*mode, primary.rotation());
    return DisplayMode{width, height, s.bitsPerPixel};
}

bool XRandrDisplayModes::ChangeMode(int width, int height, int bitsPerPixel)
{
    Connection& s = *m_x;
    if (bitsPerPixel != 0 && bitsPerPixel != s.bitsPerPixel) return false;
    PrimaryOutput primary = s.Primary();
    if (primary.crtc == nullptr) return false;
    RRMode wanted = None;
    for (int i = 0; i < primary.output->nmode && wanted == None; ++i) {
        const XRRModeInfo* mode = FindMode(primary.resources.get(), primary.output->modes[i]);
        if (mode != nullptr && ScreenExtent(*mode, primary.rotation()) == std::pair{width, height})
            wanted = mode->id;
    }
    if (wanted == None) return false;
    if (primary.crtc->mode == wanted) return true;

    const XRRCrtcInfo& crtc = *primary.crtc;
    CrtcConfig before{primary.output->crtc,
                      crtc.mode,
                      crtc.x,
                      crtc.y,
                      crtc.rotation,
                      std::vector<RROutput>(crtc.outputs, crtc.outputs + crtc.noutput)};
    CrtcConfig after = before;
    after.mode = wanted;
    const ScreenSize sizeBefore = s.CurrentSize();
    if (!s.Apply({after}, std::nullopt)) return false;
    if (s.original.empty()) s.originalSize = sizeBefore;
    const bool known = std::any_of(s.original.begin(), s.original.end(),
                                   [&](const CrtcConfig& c) { return c.crtc == before.crtc; });
    if (!known) s.original.push_back(std::move(before));
    return true;
}

void XRandrDisplayModes::Restore()
{
    Connection& s = *m_x;
    if (s.original.empty()) return;
    s.Apply(s.original, s.originalSize);
    s.original.clear();
}

ScreenSize XRandrDisplayModes::Connection::CurrentSize() const
{
    const auto [width, height] = fp::RootWindowSize(display.get());
    return {width, height};
}

bool XRandrDisplayModes::Connection::Apply(const std::vector<CrtcConfig>& configs,
                                           std::optional<ScreenSize> finalSize)
{
    Display* d = display.get();
    ResourcesPtr resources = CurrentResources(d, root);
    if (resources == nullptr) return false;

    // The screen must hold every CRTC that shows something once the new configurations are in place.
    ScreenSize needed;
    for (int i = 0; i < resources->ncrtc; ++i) {
        const RRCrtc id = resources->crtcs[i];
        const auto changed =
            std::find_if(configs.begin(), configs.end(), [&](const CrtcConfig& c) { return c.crtc == id; });
        CrtcConfig config;
        if (changed != configs.end()) {
            config = *changed;
        } else {
            CrtcInfoPtr info(XRRGetCrtcInfo(d, resources.get(), id));
            if (info == nullptr) continue;
            config = {id, info->mode, info->x, info->y, info->rotation, {}};
        }
        const XRRModeInfo* mode = config.mode != None ? FindMode(resources.get(), config.mode) : nullptr;
        if (mode == nullptr) continue;
        const auto [w, h] = ScreenExtent(*mode, config.rotation);
        needed.width = std::max(needed.width, config.x + w);
        needed.height = std::max(needed.height, config.y + h);
    }
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    XRRGetScreenSizeRange(d, root, &minWidth, &minHeight, &maxWidth, &maxHeight);
    const ScreenSize target =
        finalSize.value_or(ScreenSize{std::max(needed.width, minWidth), std::max(needed.height, minHeight)});
    if (std::max(target.width, needed.width) > maxWidth || std::max(target.height, needed.height) > maxHeight)
        return false;

    // Grow first, so that no CRTC ever lies outside the screen; shrink once they are all in place.
    const ScreenSize before = CurrentSize();
    const ScreenSize grown{std::max({before.width, needed.width, target.width}),
                           std::max({before.height, needed.height, target.height})};
    const bool grew = grown.width != before.width || grown.height != before.height;
    if (grew && !SetSize(grown)) return false;
    bool ok = true;
    {
        X11ErrorTrap trap(d);
        for (const CrtcConfig& c : configs) {
            std::vector<RROutput> outputs = c.outputs;
            const Status status =
                XRRSetCrtcConfig(d, resources.get(), c.crtc, CurrentTime, c.x, c.y, c.mode, c.rotation,
                                 outputs.data(), static_cast<int>(outputs.size()));
            ok = ok && status == RRSetConfigSuccess;
        }
        ok = !trap.Failed() && ok;
    }
    if (!ok) {
        if (grew) SetSize(before);
        return false;
    }
    if (target.width != grown.width || target.height != grown.height) SetSize(target);
    return true;
}

bool XRandrDisplayModes::Connection::SetSize(const ScreenSize& size)
{
    // The server refuses a size of no millimetres: keep the density the screen had when we connected, or 96
    // dots per inch when it claimed none.
    const auto millimetres = [](int pixels, int refPixels, int refMm) {
        const long mm = refMm > 0 && refPixels > 0 ? static_cast<long>(pixels) * refMm / refPixels
                                                   : static_cast<long>(pixels) * 254 / 960;
        return static_cast<int>(std::max(1L, mm));
    };
    X11ErrorTrap trap(display.get());
    XRRSetScreenSize(display.get(), root, size.width, size.height,
                     millimetres(size.width, pixelsAtOpen.width, mmAtOpen.width),
                     millimetres(size.height, pixelsAtOpen.height, mmAtOpen.height));
    return !trap.Failed();
}
