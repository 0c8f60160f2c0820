// The fake and the RandR backend, set up alike, must answer alike: the station's tests rely on the fake
// behaving as the real display does.
#include "platform/display/FakeDisplayModes.h"
#include "platform/display/XRandrDisplayModes.h"
#include "platform/display/tests/RandrScreen.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The parameter of the suite: each test below runs once per value.
enum class Backend
{
    Fake,
    XRandr,
};

// 1280x1024 at depth 24 (32 bits per pixel) that also offers 1024x768 and 800x600.
class DisplayModesContractTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Leaves m_modes ready with the same three modes and the same current state, whichever backend
    // is under test.
    void SetUp() override
    {
        if (GetParam() == Backend::Fake) {
            m_modes = std::make_unique<FakeDisplayModes>(
                std::vector<DisplayMode>{{1280, 1024, 32}, {1024, 768, 32}, {800, 600, 32}},
                DisplayState{1280, 1024, 32, false});
            return;
        }
        // The server starts in 1280x1024, so only the two smaller modes have to be added.
        m_screen = std::make_unique<RandrScreen>("1280x1024x24",
                                                 std::vector<std::pair<int, int>>{{1024, 768}, {800, 600}});
        // Skipping in SetUp keeps the test body from running, so m_modes is not used while null.
        if (!m_screen->Ready()) GTEST_SKIP() << "no Xvfb with RandR modes";
        m_modes = XRandrDisplayModes::Open(m_screen->Name());
        ASSERT_NE(m_modes, nullptr);
    }

    // Looks at display 0 only and expects 32 bits and no palette in every state, since no switch
    // may change the depth.
    void ExpectCurrent(int width, int height)
    {
        const DisplayState now = m_modes->Current(0);
        EXPECT_EQ(now.width, width);
        EXPECT_EQ(now.height, height);
        EXPECT_EQ(now.bitsPerPixel, 32);
        EXPECT_FALSE(now.palette);
    }

    // Members are destroyed in reverse order, so m_modes closes its connection before the server
    // it talks to goes away. Keep m_screen first.
    std::unique_ptr<RandrScreen> m_screen;
    std::unique_ptr<IDisplayModes> m_modes;
};

} // namespace

TEST_P(DisplayModesContractTest, ListsTheModesInOrderThenNothing)
{
    // The mode the display starts in comes first, then the added ones in the order they were
    // given.
    EXPECT_EQ(m_modes->EnumMode(0, 0), (DisplayMode{1280, 1024, 32}));
    EXPECT_EQ(m_modes->EnumMode(0, 1), (DisplayMode{1024, 768, 32}));
    EXPECT_EQ(m_modes->EnumMode(0, 2), (DisplayMode{800, 600, 32}));
    EXPECT_EQ(m_modes->EnumMode(0, 3), std::nullopt);
    EXPECT_EQ(m_modes->EnumMode(0, -1), std::nullopt);
}

TEST_P(DisplayModesContractTest, SwitchesWithItsOwnDepthOrNoneAndRestoresTheFirstMode)
{
    ExpectCurrent(1280, 1024);
    EXPECT_TRUE(m_modes->ChangeMode(0, 1024, 768, 32));
    ExpectCurrent(1024, 768);
    EXPECT_TRUE(m_modes->ChangeMode(0, 800, 600, 0));
    ExpectCurrent(800, 600);
    // Asking for the size already shown counts as a success in both backends.
    EXPECT_TRUE(m_modes->ChangeMode(0, 800, 600, 0));
    m_modes->Restore();
    ExpectCurrent(1280, 1024);
    // The first Restore used up what was recorded, so the second must change nothing.
    m_modes->Restore();
    ExpectCurrent(1280, 1024);
}

TEST_P(DisplayModesContractTest, RefusesAnotherDepthOrASizeNotOffered)
{
    struct Case
    {
        int width, height, bitsPerPixel;
    };
    // 24 is the depth the X server was started with, but modes count bits per pixel, which are 32
    // here, so 24 is refused just like 16. The 640x480 cases are not offered at any depth.
    for (const Case c : {Case{1024, 768, 24}, Case{1024, 768, 16}, Case{640, 480, 0}, Case{640, 480, 32}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.bitsPerPixel));
        EXPECT_FALSE(m_modes->ChangeMode(0, c.width, c.height, c.bitsPerPixel));
        ExpectCurrent(1280, 1024);
    }
    // The refusals above must not keep a valid switch from working.
    EXPECT_TRUE(m_modes->ChangeMode(0, 1024, 768, 0));
    ExpectCurrent(1024, 768);
}

TEST_P(DisplayModesContractTest, ADisplayThatDoesNotExistOffersNothingAndRefusesEverySwitch)
{
    // Both setups have a single display, so number 1 is the first one past the end.
    EXPECT_EQ(m_modes->EnumMode(1, 0), std::nullopt);
    EXPECT_EQ(m_modes->Current(1).width, 0);
    EXPECT_FALSE(m_modes->ChangeMode(1, 1024, 768, 0));
    ExpectCurrent(1280, 1024);
}

INSTANTIATE_TEST_SUITE_P(Backends, DisplayModesContractTest,
                         ::testing::Values(Backend::Fake, Backend::XRandr),
                         [](const auto& info) { return info.param == Backend::Fake ? "Fake" : "XRandr"; });
