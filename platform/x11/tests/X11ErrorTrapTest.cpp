/*
 * Sends requests that a private Xvfb server refuses and checks which trap or handler learns of
 * them: the trap on the same connection, the handler installed before, or an outer trap behind an
 * inner one.
 */
#include "platform/x11/X11ErrorTrap.h"
#include "platform/testing/XvfbServer.h"
#include "platform/x11/X11Display.h"

#include <gtest/gtest.h>

// Last: Xlib's macros clash with GoogleTest.
#include <X11/Xlib.h>

namespace {

// A window id no client created.
constexpr Window kNoSuchWindow = 0x1fffff0;

class X11ErrorTrapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_server.Started()) GTEST_SKIP() << "Xvfb did not start";
        m_display = fp::OpenX11Display(m_server.Name());
        ASSERT_NE(m_display, nullptr);
    }

    // Declared before the connection and so destroyed after it, which lets the connection close
    // while the server still runs.
    XvfbServer m_server;
    X11DisplayPtr m_display;
};

} // namespace

TEST_F(X11ErrorTrapTest, RefusedRequestIsReportedAndGoodOneIsNot)
{
    {
        X11ErrorTrap trap(m_display.get());
        XMapWindow(m_display.get(), DefaultRootWindow(m_display.get()));
        EXPECT_FALSE(trap.Failed());
        XDestroyWindow(m_display.get(), kNoSuchWindow);
        EXPECT_TRUE(trap.Failed());
    }
    // A new trap on the same connection must not inherit the failure reported by the one before.
    X11ErrorTrap next(m_display.get());
    EXPECT_FALSE(next.Failed());
}

TEST_F(X11ErrorTrapTest, ErrorOfAnotherConnectionGoesToTheHandlerBefore)
{
    X11DisplayPtr other = fp::OpenX11Display(m_server.Name());
    ASSERT_NE(other, nullptr);
    // Static because a lambda without captures is needed to convert to Xlib's plain function
    // pointer; the assignment below resets it if the test is repeated in one process.
    static int s_outerErrors = 0;
    s_outerErrors = 0;
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
        ++s_outerErrors;
        return 0;
    });
    {
        X11ErrorTrap trap(m_display.get());
        XDestroyWindow(other.get(), kNoSuchWindow);
        // Brings the error in now, while the trap is set; otherwise the request could still wait
        // in the buffer.
        XSync(other.get(), False);
        EXPECT_FALSE(trap.Failed());
        EXPECT_EQ(s_outerErrors, 1);
    }
    // The trap has to be gone by here, since its destructor puts the counting handler back.
    XSetErrorHandler(before);
}

TEST_F(X11ErrorTrapTest, InnerTrapTakesTheErrorsOfItsOwnConnection)
{
    X11DisplayPtr other = fp::OpenX11Display(m_server.Name());
    ASSERT_NE(other, nullptr);
    X11ErrorTrap outer(m_display.get());
    {
        X11ErrorTrap inner(other.get());
        // The error belongs to the outer trap's connection, so the handler must pass over the
        // innermost trap.
        XDestroyWindow(m_display.get(), kNoSuchWindow);
        XSync(m_display.get(), False);
        EXPECT_FALSE(inner.Failed());
    }
    EXPECT_TRUE(outer.Failed());
}
