/*
 * Drives the cursor clip on a private 1280x1024 Xvfb server and reads back where the pointer ends
 * up. The fixture's own connection plays the mouse, with warps to set a start and faked relative
 * motion to press against an edge. The clip under test is opened on the same server by name. Right
 * and bottom of a rectangle lie outside it, so a clip to 1024 by 768 holds the pointer at 1023,767
 * at most.
 */
#include "platform/shell/X11CursorClip.h"
#include "platform/shell/CreateCursorClip.h"
#include "platform/testing/XvfbServer.h"

#include <gtest/gtest.h>

// Last: Xlib's macros clash with GoogleTest.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

struct Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << p.x << "," << p.y;
}

// Moves the pointer as a mouse does, in small relative steps through the server's input path, which is where
// barriers act (a warp passes them by design).
class PointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure here keeps the test body from running, so the tests use
        // m_mouse and m_clip unchecked.
        if (!m_server.Started()) GTEST_SKIP() << "Xvfb did not start";
        m_mouse = fp::OpenX11Display(m_server.Name());
        ASSERT_NE(m_mouse, nullptr);
        m_clip = X11CursorClip::Open(m_server.Name());
        if (m_clip == nullptr) GTEST_SKIP() << "the server has no pointer barriers";
    }

    void WarpTo(int x, int y)
    {
        XWarpPointer(m_mouse.get(), None, DefaultRootWindow(m_mouse.get()), 0, 0, 0, 0, x, y);
        // Xlib buffers requests, so without this round trip a Clip made next could reach the
        // server before the warp.
        XSync(m_mouse.get(), False);
    }

    // 40 steps of (dx, dy), each small enough to end on the screen.
    Point Push(int dx, int dy)
    {
        for (int i = 0; i < 40; ++i)
            XTestFakeRelativeMotionEvent(m_mouse.get(), dx, dy, CurrentTime);
        XSync(m_mouse.get(), False);
        return Where();
    }

    Point Where()
    {
        Window root = None;
        Window child = None;
        Point p;
        int winX = 0;
        int winY = 0;
        unsigned mask = 0;
        XQueryPointer(m_mouse.get(), DefaultRootWindow(m_mouse.get()), &root, &child, &p.x, &p.y, &winX,
                      &winY, &mask);
        return p;
    }

    // Declared first and so destroyed last, after the clip and the mouse connection that need the
    // server.
    XvfbServer m_server{"1280x1024x24"};
    X11DisplayPtr m_mouse;
    std::unique_ptr<X11CursorClip> m_clip;
};

} // namespace

TEST_F(PointerTest, StopsThePointerOnTheLastPixelInsideEachEdge)
{
    ASSERT_TRUE(m_clip->Clip(RECT{100, 50, 1024, 768}));
    struct Case
    {
        int dx, dy;
        Point end;
    };
    WarpTo(500, 400);
    // Each case goes on from where the last one ended. The final one starts at 100,50: 40 steps of
    // 20 bring x to 900, while y would reach 850 and is held at 767, so the pointer slides along
    // an edge.
    for (const Case c : {Case{30, 0, {1023, 400}}, Case{0, 30, {1023, 767}}, Case{-30, 0, {100, 767}},
                         Case{0, -30, {100, 50}}, Case{20, 20, {900, 767}}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_EQ(Push(c.dx, c.dy), c.end);
    }
}

TEST_F(PointerTest, PointerOutsideIsBroughtToTheNearestPointInside)
{
    WarpTo(1200, 1000);
    ASSERT_TRUE(m_clip->Clip(RECT{0, 0, 1024, 768}));
    EXPECT_EQ(Where(), (Point{1023, 767}));
}

TEST_F(PointerTest, ANewRectangleTakesThePlaceOfTheOld)
{
    WarpTo(500, 400);
    ASSERT_TRUE(m_clip->Clip(RECT{0, 0, 1024, 768}));
    ASSERT_TRUE(m_clip->Clip(RECT{0, 0, 800, 600}));
    EXPECT_EQ(Push(30, 30), (Point{799, 599}));
    ASSERT_TRUE(m_clip->Clip(RECT{0, 0, 1024, 768}));
    // Had the 800x600 limits stayed in force, this push would end at 799,599 again.
    EXPECT_EQ(Push(30, 30), (Point{1023, 767}));
}

TEST_F(PointerTest, ReleaseAndDestructionSetThePointerFree)
{
    WarpTo(500, 400);
    ASSERT_TRUE(m_clip->Clip(RECT{0, 0, 1024, 768}));
    m_clip->Release();
    // Unclipped, 40 steps of 30 from x 500 run on to the edge of the screen, well past 1023.
    EXPECT_GT(Push(30, 0).x, 1023);

    WarpTo(500, 400);
    ASSERT_TRUE(m_clip->Clip(RECT{0, 0, 1024, 768}));
    m_clip.reset();
    EXPECT_GT(Push(30, 0).x, 1023);
}

TEST_F(PointerTest, AnEmptyRectangleIsRefusedAndTheClipStays)
{
    WarpTo(500, 400);
    ASSERT_TRUE(m_clip->Clip(RECT{0, 0, 1024, 768}));
    // The first rectangle has no width, and the second has its bottom above its top.
    EXPECT_FALSE(m_clip->Clip(RECT{10, 10, 10, 700}));
    EXPECT_FALSE(m_clip->Clip(RECT{10, 10, 700, 5}));
    EXPECT_EQ(Push(30, 0).x, 1023);
}

TEST(CreateCursorClipTest, WithoutAnXDisplayEveryClipIsRefused)
{
    auto clip = CreateCursorClip("");
    // The factory gives an object even with no display, one that refuses each clip.
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->Clip(RECT{0, 0, 1024, 768}));
    clip->Release();
}

TEST_F(PointerTest, TheStartUpChoiceOnAnXDisplayIsTheRealClip)
{
    auto clip = CreateCursorClip(m_server.Name());
    ASSERT_NE(clip, nullptr);
    WarpTo(1200, 1000);
    EXPECT_TRUE(clip->Clip(RECT{0, 0, 1024, 768}));
    // The pointer having moved shows that a working clip was chosen.
    EXPECT_EQ(Where(), (Point{1023, 767}));
}
