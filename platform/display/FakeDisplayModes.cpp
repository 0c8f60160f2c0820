/*
 * An in-memory set of displays that follows the IDisplayModes rules without a server. Each display
 * carries its mode list, its current state and its original state; ChangeMode edits the current
 * one and Restore copies the original back. Calls to ChangeMode and Restore are also logged, so
 * that a test can check what was asked for.
 */
#include "platform/display/FakeDisplayModes.h"

#include <algorithm>

FakeDisplayModes::FakeDisplayModes(std::vector<DisplayMode> modes, DisplayState current)
{
    AddDisplay(std::move(modes), current);
}

int FakeDisplayModes::AddDisplay(std::vector<DisplayMode> modes, DisplayState current)
{
    m_displays.push_back({std::move(modes), current, current, false});
    return static_cast<int>(m_displays.size()) - 1;
}

// Null for a number out of range, which the callers turn into their own answer. The pointer goes
// stale once AddDisplay grows the vector.
FakeDisplayModes::Display* FakeDisplayModes::Find(int display)
{
    if (display < 0 || display >= static_cast<int>(m_displays.size())) return nullptr;
    return &m_displays[display];
}

DisplayState FakeDisplayModes::Current(int display)
{
    const Display* d = Find(display);
    return d ? d->current : DisplayState{};
}

std::optional<DisplayMode> FakeDisplayModes::EnumMode(int display, int index)
{
    const Display* d = Find(display);
    if (!d || index < 0 || index >= static_cast<int>(d->modes.size())) return std::nullopt;
    return d->modes[index];
}

bool FakeDisplayModes::ChangeMode(int display, int width, int height, int bitsPerPixel)
{
    Display* d = Find(display);
    if (!d) {
        // A switch of an unknown display is logged too, as not accepted.
        m_switches.push_back({width, height, bitsPerPixel, false, display});
        return false;
    }
    // Depth 0 is filled in from the current state before the search: 1024x768x0 on a 32-bit
    // display looks for 1024x768x32. The log keeps the 0 as it was asked.
    const DisplayMode wanted{width, height, bitsPerPixel != 0 ? bitsPerPixel : d->current.bitsPerPixel};
    const bool refused =
        m_refusal == Refusal::All || (m_refusal == Refusal::WhenDepthGiven && bitsPerPixel != 0);
    const bool offered = std::find(d->modes.begin(), d->modes.end(), wanted) != d->modes.end();
    const bool accepted = !refused && offered;
    m_switches.push_back({width, height, bitsPerPixel, accepted, display});
    if (!accepted) return false;
    // The palette flag stays as it was, since a DisplayMode carries none.
    d->current.width = wanted.width;
    d->current.height = wanted.height;
    d->current.bitsPerPixel = wanted.bitsPerPixel;
    d->switched = true;
    return true;
}

void FakeDisplayModes::Restore()
{
    // Counts the call even when no display was switched.
    ++m_restores;
    for (Display& d : m_displays) {
        if (d.switched) d.current = d.original;
        d.switched = false;
    }
}
