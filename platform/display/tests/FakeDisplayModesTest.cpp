/*
 * Checks the fake's switch log, its refusal settings and its restore on a display whose starting
 * size, 800x600, is not among its modes.
 */
#include "platform/display/FakeDisplayModes.h"

#include <gtest/gtest.h>

TEST(FakeDisplayModesTest, RecordsEverySwitchWithItsAnswerUnderEachRefusal)
{
    using Switch = FakeDisplayModes::Switch;
    FakeDisplayModes modes({{1024, 768, 16}}, DisplayState{800, 600, 16, false});
    modes.Refuse(FakeDisplayModes::Refusal::WhenDepthGiven);
    // Refused for naming a depth at all, even the display's own; the same size with depth 0
    // passes.
    EXPECT_FALSE(modes.ChangeMode(0, 1024, 768, 16));
    EXPECT_TRUE(modes.ChangeMode(0, 1024, 768, 0));
    modes.Refuse(FakeDisplayModes::Refusal::All);
    EXPECT_FALSE(modes.ChangeMode(0, 1024, 768, 0));
    EXPECT_EQ(modes.Switches(),
              (std::vector<Switch>{{1024, 768, 16, false}, {1024, 768, 0, true}, {1024, 768, 0, false}}));
    EXPECT_EQ(modes.Current(0).width, 1024);

    modes.Restore();
    EXPECT_EQ(modes.Restores(), 1);
    // Restore brings back the starting state without looking for it in the mode list.
    EXPECT_EQ(modes.Current(0).width, 800);
    EXPECT_EQ(modes.Current(0).height, 600);
}
