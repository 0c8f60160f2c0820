#pragma once
// A display for tests: it offers the modes it was given, switches only to one of them, records every switch
// asked for, and can be told to refuse as a real display would.
#include "platform/display/DisplayModes.h"

#include <vector>

class FakeDisplayModes : public IDisplayModes
{
public:
    enum class Refusal
    {
        None,
        WhenDepthGiven, // as X does, whose colour depth is fixed
        All,
    };
    struct Switch
    {
        int width = 0;
        int height = 0;
        int bitsPerPixel = 0;
        bool accepted = false;
        bool operator==(const Switch&) const = default;
    };

    FakeDisplayModes(std::vector<DisplayMode> modes, DisplayState current);

    void Refuse(Refusal refusal) { m_refusal = refusal; }
    const std::vector<Switch>& Switches() const { return m_switches; }
    int Restores() const { return m_restores; }

    DisplayState Current() override { return m_current; }
    std::optional<DisplayMode> EnumMode(int index) override;
    bool ChangeMode(int width, int height, int bitsPerPixel) override;
    void Restore() override;

private:
    std::vector<DisplayMode> m_modes;
    DisplayState m_current;
    DisplayState m_original;
    bool m_switched = false;
    Refusal m_refusal = Refusal::None;
    std::vector<Switch> m_switches;
    int m_restores = 0;
};
