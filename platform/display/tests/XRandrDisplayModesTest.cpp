/*
 * Runs XRandrDisplayModes against private Xvfb servers, so no mode change touches the desktop the
 * tests run on. The mode-changing tests add sizes through RandrScreen, and the first compares the
 * result with what the server reports on a second connection. Tests that need a server are skipped
 * when it does not start. The server object is declared before modes, so it is destroyed after it.
 */
#include "platform/display/XRandrDisplayModes.h"
#include "platform/display/tests/RandrScreen.h"
#include "platform/testing/XvfbServer.h"

#include <gtest/gtest.h>

TEST(XRandrDisplayModesTest, ScreenFollowsTheModeAndComesBackOnRestore)
{
    RandrScreen screen("1280x1024x24", {{1024, 768}, {800, 600}});
    if (!screen.Ready()) GTEST_SKIP() << "no Xvfb with RandR modes";
    auto modes = XRandrDisplayModes::Open(screen.Name());
    ASSERT_NE(modes, nullptr);

    ASSERT_TRUE(modes->ChangeMode(0, 800, 600, 32));
    // The output's mode and the root window's size are separate values on the server, and one
    // could change without the other.
    EXPECT_EQ(screen.OutputModeSize(), (std::pair{800, 600}));
    EXPECT_EQ(screen.RootSize(), (std::pair{800, 600}));
    ASSERT_TRUE(modes->ChangeMode(0, 1024, 768, 32));
    EXPECT_EQ(screen.RootSize(), (std::pair{1024, 768}));

    // No Restore ran between the two changes, so coming back to 1280x1024 shows a return to the
    // starting size and not to the previous 800x600.
    modes->Restore();
    EXPECT_EQ(screen.OutputModeSize(), (std::pair{1280, 1024}));
    EXPECT_EQ(screen.RootSize(), (std::pair{1280, 1024}));
}

TEST(XRandrDisplayModesTest, BitsPerPixelAreTheServersForItsDepth)
{
    struct Case
    {
        const char* screen;
        int bitsPerPixel;
        bool palette;
    };
    for (const Case c :
         {Case{"1024x768x8", 8, true}, Case{"1024x768x16", 16, false}, Case{"1024x768x24", 32, false}}) {
        SCOPED_TRACE(c.screen);
        RandrScreen screen(c.screen, {{800, 600}});
        if (!screen.Ready()) GTEST_SKIP() << "no Xvfb with RandR modes";
        auto modes = XRandrDisplayModes::Open(screen.Name());
        ASSERT_NE(modes, nullptr);
        EXPECT_EQ(modes->Current(0).bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(modes->Current(0).palette, c.palette);
        EXPECT_EQ(modes->EnumMode(0, 1), (DisplayMode{800, 600, c.bitsPerPixel}));
        // The screen with 32 bits per pixel is asked for 16, the other two for 32. The next line
        // repeats the size with the matching depth, so the refusal can be put down to the depth.
        EXPECT_FALSE(modes->ChangeMode(0, 800, 600, c.bitsPerPixel == 32 ? 16 : 32));
        EXPECT_TRUE(modes->ChangeMode(0, 800, 600, c.bitsPerPixel));
        EXPECT_EQ(modes->Current(0).width, 800);
        modes->Restore();
    }
}

TEST(XRandrDisplayModesTest, EveryXScreenIsADisplayInItsOrder)
{
    XvfbServer server(std::vector<std::string>{"1024x768x24", "800x600x24", "640x480x16"});
    if (!server.Started()) GTEST_SKIP() << "no Xvfb";
    auto modes = XRandrDisplayModes::Open(server.Name());
    ASSERT_NE(modes, nullptr);
    struct Case
    {
        int display, width, height, bitsPerPixel;
    };
    for (const Case c :
         {Case{0, 1024, 768, 32}, Case{1, 800, 600, 32}, Case{2, 640, 480, 16}, Case{3, 0, 0, 0}}) {
        SCOPED_TRACE(c.display);
        const DisplayState state = modes->Current(c.display);
        EXPECT_EQ(state.width, c.width);
        EXPECT_EQ(state.height, c.height);
        EXPECT_EQ(state.bitsPerPixel, c.bitsPerPixel);
    }
    EXPECT_EQ(modes->EnumMode(2, 0), (DisplayMode{640, 480, 16}));
    EXPECT_TRUE(modes->ChangeMode(1, 800, 600, 32));
    EXPECT_FALSE(modes->ChangeMode(2, 640, 480, 32));
    // Zero equals the bits per pixel expected above for the absent display 3, so agreement on
    // depth alone must not let the change through.
    EXPECT_FALSE(modes->ChangeMode(3, 640, 480, 0));
    modes->Restore();
}

TEST(XRandrDisplayModesTest, OpensNothingWithoutAServer)
{
    EXPECT_EQ(XRandrDisplayModes::Open(""), nullptr);
    // A number no test server takes: the servers pick the lowest free ones, and a stopped server's number may
    // be taken again at once by another test running beside this one.
    EXPECT_EQ(XRandrDisplayModes::Open(":65534"), nullptr);
}
