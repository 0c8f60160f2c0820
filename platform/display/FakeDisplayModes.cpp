#include "platform/display/FakeDisplayModes.h"

#include <algorithm>

FakeDisplayModes::FakeDisplayModes(std::vector<DisplayMode> modes, DisplayState current)
    : m_modes(std::move(modes)), m_current(current), m_original(current)
{
}

std::optional<DisplayMode> FakeDisplayModes::EnumMode(int index)
{
    if (index < 0 || index >= static_cast<int>(m_modes.size())) return std::nullopt;
    return m_modes[index];
}

bool FakeDisplayModes::ChangeMode(int width, int height, int bitsPerPixel)
{
    const DisplayMode wanted{width, height, bitsPerPixel != 0 ? bitsPerPixel : m_current.bitsPerPixel};
    const bool refused =
        m_refusal == Refusal::All || (m_refusal == Refusal::WhenDepthGiven && bitsPerPixel != 0);
    const bool offered = std::find(m_modes.begin(), m_modes.end(), wanted) != m_modes.end();
    const bool accepted = !refused && offered;
    m_switches.push_back({width, height, bitsPerPixel, accepted});
    if (!accepted) return false;
    m_current.width = wanted.width;
    m_current.height = wanted.height;
    m_current.bitsPerPixel = wanted.bitsPerPixel;
    m_switched = true;
    return true;
}

void FakeDisplayModes::Restore()
{
    ++m_restores;
    if (m_switched) m_current = m_original;
    m_switched = false;
}
