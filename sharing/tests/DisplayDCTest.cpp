// Runs on three offscreen screens side by side: S0 1024 x 768 (the primary), S1 1024 x 768, S2 1024 x 600.
#include "sharing/DisplayDC.h"
#include "platform/display/FakeDisplayModes.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colour a strip has wherever nothing was drawn, expected both in the drawing surface and in
// the grabbed window.
const QColor kStripBackground(82, 154, 174);

// Reads the colour from a grab of the window, not from GetSurface(), so a check through it covers
// the window's own painting as well.
QColor ShownAt(CDisplayDC& dc, QPoint point)
{
    return dc.GetWindow()->grab().toImage().pixelColor(point);
}

} // namespace

TEST(DisplayDCTest, DisplaysAreNumberedPrimaryFirstThenByPlace)
{
    // The rectangles below hold only for this layout: each left edge is the sum of the widths
    // before it, so display 2 starts at 1024 + 1024 = 2048.
    ASSERT_EQ(QGuiApplication::screens().size(), 3);
    struct Case
    {
        int n;
        QRect area;
    };
    for (const Case& c :
         {Case{0, {0, 0, 1024, 768}}, Case{1, {1024, 0, 1024, 768}}, Case{2, {2048, 0, 1024, 600}}}) {
        SCOPED_TRACE(c.n);
        CDisplayDC dc;
        EXPECT_EQ(dc.GetWidth(), -1);
        ASSERT_TRUE(dc.AttachDisplay(c.n));
        EXPECT_TRUE(dc.IsAttached());
        // Each display reports its own size.
        EXPECT_EQ(dc.GetWidth(), c.area.width());
        EXPECT_EQ(dc.GetHeight(), c.area.height());
        EXPECT_EQ(dc.GetWindow()->geometry(), c.area);
        EXPECT_TRUE(dc.GetWindow()->isVisible());
        EXPECT_TRUE(dc.GetWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(dc.GetWindow()->windowFlags() & Qt::WindowTransparentForInput);
        EXPECT_TRUE(dc.GetWindow()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    }
    CDisplayDC dc;
    ASSERT_TRUE(dc.AttachDisplay(0));
    // Three displays are numbered 0 to 2. A refused number also drops the attachment made just
    // before, so after a failed call the object no longer stands for display 0.
    EXPECT_FALSE(dc.AttachDisplay(3));
    EXPECT_FALSE(dc.IsAttached());
    EXPECT_FALSE(IsLegacyWindows());
}

TEST(DisplayDCTest, StripsAreCutFromTheWholeDesktop)
{
    CDisplayDC strip;
    ASSERT_TRUE(strip.CreateStrip(1, 3));
    EXPECT_EQ(strip.GetWindow()->geometry(), QRect(1024, 0, 1024, 768));
    EXPECT_EQ(strip.GetWindow()->windowTitle(), "Display 1");
    EXPECT_EQ(strip.GetWidth(), 1024);
    EXPECT_EQ(strip.GetHeight(), 768);
    EXPECT_EQ(strip.GetBitsPerPixel(), 24);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.GetWindow()));
    EXPECT_EQ(ShownAt(strip, {10, 10}), kStripBackground);

    // 3072 is not a multiple of 5: the strips are the quotient wide.
    CDisplayDC narrow;
    // 3072 / 5 is 614 with 2 left over, so the last strip runs from 2456 to 3070 and two columns
    // stay uncovered. It lies over S2, which is 600 high, yet it is 768 high: the height comes
    // from the whole desktop.
    ASSERT_TRUE(narrow.CreateStrip(4, 5));
    EXPECT_EQ(narrow.GetWindow()->geometry(), QRect(4 * 614, 0, 614, 768));

    // An index equal to the count, a negative index and a count of zero are refused, and leave
    // neither a window nor a size.
    for (auto [i, n] : {std::pair{3, 3}, std::pair{-1, 3}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << i << " of " << n);
        CDisplayDC none;
        EXPECT_FALSE(none.CreateStrip(i, n));
        EXPECT_EQ(none.GetWindow(), nullptr);
        EXPECT_FALSE(none.IsAttached());
        EXPECT_EQ(none.GetWidth(), -1);
    }
}

TEST(DisplayDCTest, DrawingShowsAndTheContextKeepsWhatWasSelected)
{
    CDisplayDC strip;
    ASSERT_TRUE(strip.CreateStrip(0, 2));
    // Set before the fill and read back at the end, so a fill that left its own colour as the text
    // colour would show.
    strip.SetTextColor(RGB(255, 255, 0));
    const RECT box{100, 100, 200, 150};
    strip.FillSolidRect(&box, RGB(200, 10, 20));
    // The surface must hold the fill at once, while the window is looked at only after it is
    // exposed.
    EXPECT_EQ(strip.GetSurface().pixelColor(150, 120), QColor(200, 10, 20));
    EXPECT_EQ(strip.GetSurface().pixelColor(50, 50), kStripBackground);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.GetWindow()));
    EXPECT_EQ(ShownAt(strip, {150, 120}), QColor(200, 10, 20));
    EXPECT_EQ(strip.GetTextColor(), RGB(255, 255, 0));
}

// SetDisplayMode takes an exact match of size and depth even when another depth of that size is
// listed earlier. Without one it falls back to the first entry of that size with a usable depth:
// asked for 32 bits and offered 8, 24 and 16, it skips 8 and takes 24. Another size is no
// substitute.
TEST(DisplayDCTest, ModeRules)
{
    struct Case
    {
        const char* name;
        std::vector<DisplayMode> offered;
        int width, height, bits;
        BOOL result;
        int reportedWidth, reportedBits;
    };
    const Case cases[] = {
        {"only at 16 bits", {{800, 600, 32}, {1024, 768, 16}}, 1024, 768, 32, TRUE, 1024, 16},
        {"exact before fallback", {{1024, 768, 24}, {1024, 768, 32}}, 1024, 768, 32, TRUE, 1024, 32},
        {"first usable depth",
         {{1024, 768, 8}, {1024, 768, 24}, {1024, 768, 16}},
         1024,
         768,
         32,
         TRUE,
         1024,
         24},
        {"size not offered", {{800, 600, 32}}, 1024, 768, 32, FALSE, -1, -1},
        {"no usable depth", {{1024, 768, 8}}, 1024, 768, 32, FALSE, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplayModes modes({}, DisplayState{1024, 768, 32, false});
        const int display = modes.AddDisplay(c.offered, DisplayState{1280, 1024, 32, false});
        // Display 0 comes from the fake's constructor, so the added one must be number 1, which is
        // attached below.
        ASSERT_EQ(display, 1);
        CDisplayDC dc(&modes);
        ASSERT_TRUE(dc.AttachDisplay(1));
        EXPECT_EQ(dc.SetDisplayMode(c.width, c.height, c.bits), c.result);
        // After a refused mode the size and the depth read -1 although the display stays attached,
        // so IsAttached() alone does not promise a usable size.
        EXPECT_EQ(dc.GetWidth(), c.reportedWidth);
        EXPECT_EQ(dc.GetHeight(), c.result ? c.height : -1);
        EXPECT_EQ(dc.GetBitsPerPixel(), c.reportedBits);
        EXPECT_TRUE(dc.IsAttached());
        if (c.result) {
            ASSERT_EQ(modes.Switches().size(), 1u);
            EXPECT_EQ(modes.Switches()[0].display, 1);
            EXPECT_EQ(modes.Current(1).bitsPerPixel, c.reportedBits);
            EXPECT_EQ(dc.GetSurface().size(), QSize(c.width, c.height));
        } else {
            EXPECT_TRUE(modes.Switches().empty());
        }
    }
}

TEST(DisplayDCTest, NoModeChangeBeforeAttachingOrOnAStrip)
{
    // The fake offers exactly the mode asked for below, so both refusals come from the state of
    // dc: first it has no display, then it is a strip of the desktop.
    FakeDisplayModes modes({{1024, 768, 32}}, DisplayState{1024, 768, 32, false});
    CDisplayDC dc(&modes);
    EXPECT_FALSE(dc.SetDisplayMode(1024, 768, 32));
    EXPECT_FALSE(dc.IsAttached());
    ASSERT_TRUE(dc.CreateStrip(0, 2));
    EXPECT_FALSE(dc.SetDisplayMode(1024, 768, 32));
    EXPECT_TRUE(modes.Switches().empty());
}

// Run by two-x-screens.sh on an X server with two screens of its own, each its own desktop at 0,0.
TEST(DisplayDCXTest, ADisplayOnASecondXScreenGetsAWindowThere)
{
    if (!qEnvironmentVariableIsSet("FP_TWO_X_SCREENS")) GTEST_SKIP() << "needs two X screens";
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    CDisplayDC dc;
    ASSERT_TRUE(dc.AttachDisplay(1));
    EXPECT_EQ(dc.GetWidth(), 1280);
    EXPECT_EQ(dc.GetHeight(), 1024);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dc.GetWindow()));
    EXPECT_EQ(dc.GetWindow()->screen(), QGuiApplication::screens()[1]);

    QProcess xwininfo;
    // Asks the X server itself instead of relying on Qt's view. The suffix selects screen 1, as in
    // :5 becoming :5.1, so DISPLAY must not name a screen already.
    xwininfo.start("xwininfo", {"-root", "-children", "-display", qEnvironmentVariable("DISPLAY") + ".1"});
    ASSERT_TRUE(xwininfo.waitForFinished(10000));
    EXPECT_TRUE(xwininfo.readAllStandardOutput().contains("1280x1024+0+0"));
}
