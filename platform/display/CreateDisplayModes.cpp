/*
 * Picks the display backend once: RandR when XRandrDisplayModes::Open yields an object, otherwise
 * a fixed stand-by that answers from the state passed in and keeps no other data.
 */
#include "platform/display/CreateDisplayModes.h"

#include "platform/display/XRandrDisplayModes.h"

namespace {

class FixedDisplayModes : public IDisplayModes
{
public:
    explicit FixedDisplayModes(const DisplayState& state) : m_state(state) {}

    // Only display 0 exists here; another number gets the 0 x 0 state.
    DisplayState Current(int display) override { return display == 0 ? m_state : DisplayState{}; }
    std::optional<DisplayMode> EnumMode(int, int) override { return std::nullopt; }
    bool ChangeMode(int, int, int, int) override { return false; }
    void Restore() override {}

private:
    const DisplayState m_state;
};

} // namespace

std::unique_ptr<IDisplayModes> CreateDisplayModes(const std::string& x11Display, const DisplayState& screen)
{
    if (std::unique_ptr<IDisplayModes> randr = XRandrDisplayModes::Open(x11Display)) return randr;
    return std::make_unique<FixedDisplayModes>(screen);
}
