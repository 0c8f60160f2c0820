#pragma once
// Displays for tests: each offers the modes it was given, switches only to one of them, records every switch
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
        int display = 0;
        bool operator==(const Switch&) const = default;
    };

    // Display 0, the primary.
    FakeDisplayModes(std::vector<DisplayMode> modes, DisplayState current);
    // The next display; returns its number.
    int AddDisplay(std::vector<DisplayMode> modes, DisplayState current);

    void Refuse(Refusal refusal) { m_refusal = refusal; }
    const std::vector<Switch>& Switches() const { return m_switches; }
    int Restores() const { return m_restores; }

    DisplayState Current(int display) override;
    std::optional<DisplayMode> EnumMode(int display, int index) override;
    bool ChangeMode(int display, int width, int height, int bitsPerPixel) override;
    void Restore() override;

private:
    struct Display
    {
        std::vector<DisplayMode> modes;
        DisplayState current;
        DisplayState original;
        bool switched = false;
    };
    Display* Find(int display);

    std::vector<Display> m_displays;
    Refusal m_refusal = Refusal::None;
    std::vector<Switch> m_switches;
    int m_restores = 0;
};
