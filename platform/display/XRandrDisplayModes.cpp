/*
 * Answers and switches display modes by asking the X server through RandR over a connection of its
 * own. Open connects, checks the extension and probes the outputs once; after that Current,
 * EnumMode and ChangeMode each run ReadOutput anew, which turns a display number into an output
 * with its resources and CRTC. ChangeMode hands a changed CRTC configuration to Connection::Apply,
 * which also resizes the X screen, and then records the old configuration in ScreenState. Restore
 * sends those records through the same Apply and empties them.
 */
#include "platform/display/XRandrDisplayModes.h"

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

namespace {

// libXrandr's structures must go back through their own free functions. unique_ptr does not call a
// deleter for null, so a request that returned nothing needs no extra check.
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
// hardware), or probed afresh.
ResourcesPtr CurrentResources(Display* display, Window root)
{
    return ResourcesPtr(XRRGetScreenResourcesCurrent(display, root));
}

ResourcesPtr ProbedResources(Display* display, Window root)
{
    return ResourcesPtr(XRRGetScreenResources(display, root));
}

// Null for None, for a failed request and for an output whose connection state is anything but
// connected, so callers need a single test.
OutputInfoPtr ConnectedOutput(Display* display, XRRScreenResources* resources, RROutput output)
{
    if (output == None) return nullptr;
    OutputInfoPtr info(XRRGetOutputInfo(display, resources, output));
    if (info == nullptr || info->connection != RR_Connected) return nullptr;
    return info;
}

// One output, the X screen it belongs to, and what it shows now.
struct DisplayOutput
{
    // Stays -1 when the display was not found; check `output` or `crtc` before using it as an
    // index.
    int screen = -1;
    ResourcesPtr resources;
    OutputInfoPtr output;
    CrtcInfoPtr crtc; // null when the output shows nothing

    Rotation rotation() const { return crtc != nullptr ? crtc->rotation : RR_Rotate_0; }
};

// The output the server calls primary, else the first connected one.
RROutput PrimaryOutput(Display* display, Window root, XRRScreenResources* r)
{
    // The server may name no primary, or one that is not connected; both fall through to the
    // search in the server's own order.
    const RROutput primary = XRRGetOutputPrimary(display, root);
    if (ConnectedOutput(display, r, primary) != nullptr) return primary;
    for (int i = 0; i < r->noutput; ++i)
        if (ConnectedOutput(display, r, r->outputs[i]) != nullptr) return r->outputs[i];
    return None;
}

// Display n: 0 is the primary output of the default X screen; the connected outputs that show something
// follow by their place, left to right, then top to bottom. Several X screens each start at 0,0: where places
// tie, the lower screen number goes first, as the toolkit lists its screens.
DisplayOutput ReadOutput(Display* display, int n, ResourcesPtr (*read)(Display*, Window))
{
    // Returned as it is, with a null output, wherever the display cannot be found.
    DisplayOutput found;
    if (n < 0) return found;
    const int home = DefaultScreen(display);
    // One entry per X screen, null ones included, so that the index is the screen number.
    std::vector<ResourcesPtr> resources;
    for (int s = 0; s < ScreenCount(display); ++s)
        resources.push_back(read(display, RootWindow(display, s)));
    if (resources[home] == nullptr) return found;
    const RROutput primary = PrimaryOutput(display, RootWindow(display, home), resources[home].get());
    if (primary == None) return found;

    int screen = home;
    RROutput chosen = primary;
    if (n > 0) {
        struct Placed
        {
            int x, y, screen;
            RROutput output;
        };
        std::vector<Placed> others;
        for (int s = 0; s < static_cast<int>(resources.size()); ++s) {
            XRRScreenResources* r = resources[s].get();
            for (int i = 0; r != nullptr && i < r->noutput; ++i) {
                // The primary is display 0 already; without this it would be numbered twice.
                if (s == home && r->outputs[i] == primary) continue;
                OutputInfoPtr info = ConnectedOutput(display, r, r->outputs[i]);
                // An output that shows nothing has no place to sort by, so it gets no number.
                // Numbers are worked out on each call and can shift when outputs are moved, turned
                // on or turned off.
                if (info == nullptr || info->crtc == None) continue;
                CrtcInfoPtr crtc(XRRGetCrtcInfo(display, r, info->crtc));
                if (crtc != nullptr && crtc->mode != None)
                    others.push_back({crtc->x, crtc->y, s, r->outputs[i]});
            }
        }
        // `others` was filled in screen order, and the stable sort keeps that order for equal
        // places. With one output at 1280,0 on screen 0 and one at 0,0 on screen 1, the second
        // becomes display 1 and the first display 2.
        std::stable_sort(others.begin(), others.end(),
                         [](const Placed& a, const Placed& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        // Display 1 is others[0], so n may equal the size but not exceed it.
        if (n > static_cast<int>(others.size())) return found;
        screen = others[n - 1].screen;
        chosen = others[n - 1].output;
    }
    found.screen = screen;
    // The caller gets the resources too, because an output lists its modes as ids only and
    // FindMode needs the full list.
    found.resources = std::move(resources[screen]);
    XRRScreenResources* r = found.resources.get();
    found.output = ConnectedOutput(display, r, chosen);
    if (found.output != nullptr && found.output->crtc != None)
        found.crtc.reset(XRRGetCrtcInfo(display, r, found.output->crtc));
    return found;
}

// The result points into `resources` and is valid only as long as they are. Null when the id is
// not in the list.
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
    // A 1920x1080 mode turned by 90 degrees covers 1080x1920. The rotation is tested as bits
    // because the same word can also carry reflection flags.
    const int w = static_cast<int>(mode.width);
    const int h = static_cast<int>(mode.height);
    if (rotation & (RR_Rotate_90 | RR_Rotate_270)) return {h, w};
    return {w, h};
}

// Depth counts the bits that carry colour, while this wants the bits a pixel takes up in an image:
// a server of depth 24 commonly lists a format of 32. When no format matches, the depth itself is
// the answer.
int ServerBitsPerPixel(Display* display, int screen)
{
    const int depth = DefaultDepth(display, screen);
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = depth;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    }
    XFree(formats);
    return bits;
}

bool IsPaletteVisual(Display* display, int screen)
{
    // In these visual classes a pixel value is an index into a colour map; in TrueColor and
    // DirectColor it is split into red, green and blue parts.
    switch (DefaultVisual(display, screen)->c_class) {
    case PseudoColor:
    case GrayScale:
    case StaticColor:
    case StaticGray:
        return true;
    default:
        return false;
    }
}

// What XRRSetCrtcConfig needs to set one CRTC, used both for the new configuration and for the one
// to go back to.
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

// An X screen: its depth, and what to go back to.
struct ScreenState
{
    Window root = None;
    int bitsPerPixel = 0;
    bool palette = false;
    // The screen in pixels and millimetres when we connected: every resize keeps that density.
    ScreenSize pixelsAtOpen;
    ScreenSize mmAtOpen;
    // Each CRTC we switched, as it was before the first switch, and the screen size of that moment.
    std::vector<CrtcConfig> original;
    // Meaningful only while `original` is not empty; the first switch after a Restore sets it
    // again.
    ScreenSize originalSize;
};

} // namespace

// Holds the X types that the header keeps out of sight. `screens` is indexed by X screen number
// and is filled once by the constructor.
struct XRandrDisplayModes::Connection
{
    explicit Connection(X11DisplayPtr connection);

    DisplayOutput Output(int n) const { return ReadOutput(display.get(), n, CurrentResources); }
    ScreenSize CurrentSize(int screen) const;
    // Gives the CRTCs of that screen these configurations and the screen `finalSize`, or else the size that
    // just holds them all.
    bool Apply(int screen, const std::vector<CrtcConfig>& configs, std::optional<ScreenSize> finalSize);
    bool SetSize(int screen, const ScreenSize& size);

    X11DisplayPtr display;
    std::vector<ScreenState> screens;
};

std::unique_ptr<XRandrDisplayModes> XRandrDisplayModes::Open(const std::string& displayName)
{
    X11DisplayPtr display = fp::OpenX11Display(displayName);
    if (display == nullptr || !fp::HasX11Extension(display.get(), XRRQueryExtension, XRRQueryVersion, 1, 2))
        return nullptr;
    // One probe at the start, so that the mode lists are fresh; later reads take the lists as they stand.
    if (ReadOutput(display.get(), 0, ProbedResources).output == nullptr) return nullptr;
    auto x = std::make_unique<Connection>(std::move(display));
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<XRandrDisplayModes>(new XRandrDisplayModes(std::move(x)));
}

XRandrDisplayModes::XRandrDisplayModes(std::unique_ptr<Connection> x) : m_x(std::move(x)) {}

// Defined here because Connection is an incomplete type in the header, and destroying the
// unique_ptr needs the whole type.
XRandrDisplayModes::~XRandrDisplayModes() = default;

XRandrDisplayModes::Connection::Connection(X11DisplayPtr connection) : display(std::move(connection))
{
    Display* d = display.get();
    for (int s = 0; s < ScreenCount(d); ++s) {
        ScreenState& screen = screens.emplace_back();
        screen.root = RootWindow(d, s);
        screen.bitsPerPixel = ServerBitsPerPixel(d, s);
        screen.palette = IsPaletteVisual(d, s);
        screen.pixelsAtOpen = {DisplayWidth(d, s), DisplayHeight(d, s)};
        screen.mmAtOpen = {DisplayWidthMM(d, s), DisplayHeightMM(d, s)};
    }
}

// The CRTC's width and height already account for rotation, so they are used without ScreenExtent.
// Only display 0 can be connected and yet show nothing; it then reports the size of its whole X
// screen.
DisplayState XRandrDisplayModes::Current(int display)
{
    Connection& s = *m_x;
    DisplayState state;
    DisplayOutput output = s.Output(display);
    if (output.output == nullptr) return state;
    state.bitsPerPixel = s.screens[output.screen].bitsPerPixel;
    state.palette = s.screens[output.screen].palette;
    if (output.crtc != nullptr && output.crtc->mode != None) {
        state.width = static_cast<int>(output.crtc->width);
        state.height = static_cast<int>(output.crtc->height);
    } else {
        const ScreenSize size = s.CurrentSize(output.screen);
        state.width = size.width;
        state.height = size.height;
    }
    return state;
}

// `primary` is the output of whichever display was asked for, not just of display 0. The index
// follows the output's own mode list, so a size offered at several refresh rates comes up several
// times.
std::optional<DisplayMode> XRandrDisplayModes::EnumMode(int display, int index)
{
    Connection& s = *m_x;
    DisplayOutput primary = s.Output(display);
    if (primary.output == nullptr || index < 0 || index >= primary.output->nmode) return std::nullopt;
    const XRRModeInfo* mode = FindMode(primary.resources.get(), primary.output->modes[index]);
    if (mode == nullptr) return std::nullopt;
    const auto [width, height] = ScreenExtent(*mode, primary.rotation());
    return DisplayMode{width, height, s.screens[primary.screen].bitsPerPixel};
}

bool XRandrDisplayModes::ChangeMode(int display, int width, int height, int bitsPerPixel)
{
    Connection& s = *m_x;
    DisplayOutput primary = s.Output(display);
    // Covers a display that does not exist as well as one that shows nothing: without a CRTC there
    // is no configuration to change.
    if (primary.crtc == nullptr) return false;
    ScreenState& screen = s.screens[primary.screen];
    if (bitsPerPixel != 0 && bitsPerPixel != screen.bitsPerPixel) return false;
    RRMode wanted = None;
    // The first mode of the right size wins, whatever its refresh rate. Sizes are compared as they
    // appear on the screen, so on an output turned by a quarter a 1920x1080 mode answers to
    // 1080x1920.
    for (int i = 0; i < primary.output->nmode && wanted == None; ++i) {
        const XRRModeInfo* mode = FindMode(primary.resources.get(), primary.output->modes[i]);
        if (mode != nullptr && ScreenExtent(*mode, primary.rotation()) == std::pair{width, height})
            wanted = mode->id;
    }
    if (wanted == None) return false;
    // Already there: nothing is sent, and nothing is recorded for Restore.
    if (primary.crtc->mode == wanted) return true;

    const XRRCrtcInfo& crtc = *primary.crtc;
    CrtcConfig before{primary.output->crtc,
                      crtc.mode,
                      crtc.x,
                      crtc.y,
                      crtc.rotation,
                      std::vector<RROutput>(crtc.outputs, crtc.outputs + crtc.noutput)};
    // Only the mode changes. Place, rotation and outputs carry over, so outputs that share the
    // CRTC switch along with it.
    CrtcConfig after = before;
    after.mode = wanted;
    // Must be read before Apply, which changes the screen size.
    const ScreenSize sizeBefore = s.CurrentSize(primary.screen);
    if (!s.Apply(primary.screen, {after}, std::nullopt)) return false;
    // Recorded only after Apply succeeded, so a refused switch leaves nothing to undo. This test
    // must come before the push_back below, or the size would never be stored.
    if (screen.original.empty()) screen.originalSize = sizeBefore;
    // One record per CRTC, from its first switch: after 1280x1024 to 1024x768 to 800x600 the
    // record still says 1280x1024.
    const bool known = std::any_of(screen.original.begin(), screen.original.end(),
                                   [&](const CrtcConfig& c) { return c.crtc == before.crtc; });
    if (!known) screen.original.push_back(std::move(before));
    return true;
}

void XRandrDisplayModes::Restore()
{
    Connection& s = *m_x;
    for (int i = 0; i < static_cast<int>(s.screens.size()); ++i) {
        ScreenState& screen = s.screens[i];
        // A screen without records was not switched since the last Restore and is left alone,
        // which makes a second Restore in a row do nothing.
        if (screen.original.empty()) continue;
        s.Apply(i, screen.original, screen.originalSize);
        screen.original.clear();
    }
}

ScreenSize XRandrDisplayModes::Connection::CurrentSize(int screen) const
{
    const auto [width, height] = fp::RootWindowSize(display.get(), screen);
    return {width, height};
}

// Works out the space all CRTCs of the screen will need, refuses what exceeds the server's limits
// before touching anything, then grows the screen, sets the CRTCs and shrinks the screen, in that
// order. True once every listed CRTC was set.
bool XRandrDisplayModes::Connection::Apply(int screen, const std::vector<CrtcConfig>& configs,
                                           std::optional<ScreenSize> finalSize)
{
    Display* d = display.get();
    const Window root = screens[screen].root;
    ResourcesPtr resources = CurrentResources(d, root);
    if (resources == nullptr) return false;

    // The screen must hold every CRTC that shows something once the new configurations are in place.
    ScreenSize needed;
    for (int i = 0; i < resources->ncrtc; ++i) {
        const RRCrtc id = resources->crtcs[i];
        const auto changed =
            std::find_if(configs.begin(), configs.end(), [&](const CrtcConfig& c) { return c.crtc == id; });
        CrtcConfig config;
        // A CRTC that is not being changed still takes up its room. If one at 0,0 goes to 1024x768
        // beside a 1280x1024 one at 1280,0, the screen needs 2560x1024; the neighbour is not moved
        // up.
        if (changed != configs.end()) {
            config = *changed;
        } else {
            CrtcInfoPtr info(XRRGetCrtcInfo(d, resources.get(), id));
            if (info == nullptr) continue;
            // The outputs stay empty because this copy only serves to measure and is never sent.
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
    // A size of the server's own minimum or more is chosen only when the caller gave none; Restore
    // passes the recorded size.
    const ScreenSize target =
        finalSize.value_or(ScreenSize{std::max(needed.width, minWidth), std::max(needed.height, minHeight)});
    if (std::max(target.width, needed.width) > maxWidth || std::max(target.height, needed.height) > maxHeight)
        return false;

    // Grow first, so that no CRTC ever lies outside the screen; shrink once they are all in place.
    const ScreenSize before = CurrentSize(screen);
    // The largest of old, needed and final size in each direction. From 1280x1024 down to 1024x768
    // this stays 1280x1024 and only the shrink below is sent; on the way back the growth comes
    // first and no shrink follows.
    const ScreenSize grown{std::max({before.width, needed.width, target.width}),
                           std::max({before.height, needed.height, target.height})};
    const bool grew = grown.width != before.width || grown.height != before.height;
    if (grew && !SetSize(screen, grown)) return false;
    bool ok = true;
    {
        X11ErrorTrap trap(d);
        for (const CrtcConfig& c : configs) {
            // XRRSetCrtcConfig takes a pointer to non-const outputs, hence the copy.
            std::vector<RROutput> outputs = c.outputs;
            const Status status =
                XRRSetCrtcConfig(d, resources.get(), c.crtc, CurrentTime, c.x, c.y, c.mode, c.rotation,
                                 outputs.data(), static_cast<int>(outputs.size()));
            // A failure can show in the returned status or as an X error, so both count.
            ok = ok && status == RRSetConfigSuccess;
        }
        ok = !trap.Failed() && ok;
    }
    if (!ok) {
        // The CRTCs were not all set, so the extra room is given back.
        if (grew) SetSize(screen, before);
        return false;
    }
    // Comes last because the server refuses a screen size that would leave an active CRTC outside.
    if (target.width != grown.width || target.height != grown.height) SetSize(screen, target);
    return true;
}

bool XRandrDisplayModes::Connection::SetSize(int screen, const ScreenSize& size)
{
    const ScreenState& state = screens[screen];
    // The server refuses a size of no millimetres: keep the density the screen had when we connected, or 96
    // dots per inch when it claimed none.
    const auto millimetres = [](int pixels, int refPixels, int refMm) {
        // A screen opened at 1280 pixels and 338 mm gets 1024 * 338 / 1280 = 270 mm for 1024
        // pixels. With no reference, 1280 pixels become 1280 * 254 / 960 = 338 mm.
        const long mm = refMm > 0 && refPixels > 0 ? static_cast<long>(pixels) * refMm / refPixels
                                                   : static_cast<long>(pixels) * 254 / 960;
        // At least 1, since a tiny size could round down to 0.
        return static_cast<int>(std::max(1L, mm));
    };
    // XRRSetScreenSize returns nothing, so a refusal can only be seen as an X error.
    X11ErrorTrap trap(display.get());
    XRRSetScreenSize(display.get(), state.root, size.width, size.height,
                     millimetres(size.width, state.pixelsAtOpen.width, state.mmAtOpen.width),
                     millimetres(size.height, state.pixelsAtOpen.height, state.mmAtOpen.height));
    return !trap.Failed();
}
