/*
 * Checks both outcomes of the backend choice: an empty display name gives the fixed state back,
 * and a running X server gives its own modes.
 */
#include "platform/display/CreateDisplayModes.h"
#include "platform/display/tests/RandrScreen.h"

#include <gtest/gtest.h>

TEST(CreateDisplayModesTest, WithoutAnXDisplayNothingSwitchesAndTheGivenStateStands)
{
    auto modes = CreateDisplayModes("", DisplayState{800, 800, 32, false});
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->EnumMode(0, 0), std::nullopt);
    EXPECT_FALSE(modes->ChangeMode(0, 800, 800, 0));
    modes->Restore();
    const DisplayState now = modes->Current(0);
    EXPECT_EQ(now.width, 800);
    EXPECT_EQ(now.height, 800);
    EXPECT_EQ(now.bitsPerPixel, 32);
}

TEST(CreateDisplayModesTest, OnAnXDisplayTheModesAreTheServers)
{
    RandrScreen screen("1024x768x16", {});
    if (!screen.Ready()) GTEST_SKIP() << "no Xvfb";
    // The 1x1 state is deliberately unlike the server's, so an answer taken from it would fail the
    // checks below.
    auto modes = CreateDisplayModes(screen.Name(), DisplayState{1, 1, 32, false});
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->EnumMode(0, 0), (DisplayMode{1024, 768, 16}));
    EXPECT_EQ(modes->Current(0).width, 1024);
}
