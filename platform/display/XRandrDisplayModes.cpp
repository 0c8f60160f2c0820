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

// One output and what it shows now.
struct DisplayOutput
{
    ResourcesPtr resources;
    OutputInfoPtr output;
    CrtcInfoPtr crtc; // null when the output shows nothing

    Rotation rotation() const { return crtc != nullptr ? crtc->rotation : RR_Rotate_0; }
};

// Display n: 0 is the output the server calls primary, else the first connected one; the other connected
// outputs that show something follow by their place, left to right, then top to bottom.
DisplayOutput ReadOutput(ResourcesPtr resources, Display* display, Window root, int n)
{
    DisplayOutput found;
    found.resources = std::move(resources);
    XRRScreenResources* r = found.resources.get();
    if (r == nullptr || n < 0) return found;
    RROutput primary = ConnectedOutput(display, r, XRRGetOutputPrimary(display, root)) != nullptr
                           ? XRRGetOutputPrimary(display, root)
                           : None;
    for (int i = 0; primary == None && i < r->noutput; ++i)
        if (ConnectedOutput(display, r, r->outputs[i]) != nullptr) primary = r->outputs[i];
    if (primary == None) return found;

    RROutput chosen = primary;
    if (n > 0) {
        struct Placed
        {
            int x, y;
            RROutput output;
        };
        std::vector<Placed> others;
        for (int i = 0; i < r->noutput; ++i) {
            if (r->outputs[i] == primary) continue;
            OutputInfoPtr info = ConnectedOutput(display, r, r->outputs[i]);
            if (info == nullptr || info->crtc == None) continue;
            CrtcInfoPtr crtc(XRRGetCrtcInfo(display, r, info->crtc));
            if (crtc != nullptr && crtc->mode != None) others.push_back({crtc->x, crtc->y, r->outputs[i]});
        }
        std::stable_sort(others.begin(), others.end(),
                         [](const Placed& a, const Placed& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        if (n > static_cast<int>(others.size())) return found;
        chosen = others[n - 1].output;
    }
    found.output = ConnectedOutput(display, r, chosen);
    if (found.output != nullptr && found.output->crtc != None)
        found.crtc.reset(XRRGetCrtcInfo(display, r, found.output->crtc));
    return found;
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

    DisplayOutput Output(int n) const
    {
        return ReadOutput(CurrentResources(display.get(), root), display.get(), root, n);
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
    DisplayOutput primary =
        ReadOutput(ResourcesPtr(XRRGetScreenResources(display.get(), root)), display.get(), root, 0);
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

DisplayState XRandrDisplayModes::Current(int display)
{
    Connection& s = *m_x;
    DisplayState state;
    DisplayOutput output = s.Output(display);
    if (output.output == nullptr) return state;
    state.bitsPerPixel = s.bitsPerPixel;
    state.palette = s.palette;
    if (output.crtc != nullptr && output.crtc->mode != None) {
        state.width = static_cast<int>(output.crtc->width);
        state.height = static_cast<int>(output.crtc->height);
    } else {
        const ScreenSize size = s.CurrentSize();
        state.width = size.width;
        state.height = size.height;
    }
    return state;
}

std::optional<DisplayMode> XRandrDisplayModes::EnumMode(int display, int index)
{
    Connection& s = *m_x;
    DisplayOutput primary = s.Output(display);
    if (primary.output == nullptr || index < 0 || index >= primary.output->nmode) return std::nullopt;
    const XRRModeInfo* mode = FindMode(primary.resources.get(), primary.output->modes[index]);
    if (mode == nullptr) return std::nullopt;
    const auto [width, height] = ScreenExtent(*mode, primary.rotation());
    return DisplayMode{width, height, s.bitsPerPixel};
}

bool XRandrDisplayModes::ChangeMode(int display, int width, int height, int bitsPerPixel)
{
    Connection& s = *m_x;
    if (bitsPerPixel != 0 && bitsPerPixel != s.bitsPerPixel) return false;
    DisplayOutput primary = s.Output(display);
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
