/*
 * Checks the shell lock backend against a private Xvfb server. The fixture's connection plays the
 * desktop: it makes the windows, and reads back their map state and the screen saver values that
 * the backend leaves in the server. The backend is asked for windows by Windows class names such
 * as Shell_TrayWnd, and the handle from FindWindow is then passed to ShowWindow. Keyboard grabs
 * are checked from a further client, since X reports a grab only to those who try to take it.
 */
#include "platform/shell/X11ShellLockBackend.h"
#include "platform/shell/CreateShellLockBackend.h"
#include "platform/testing/XvfbServer.h"

#include <gtest/gtest.h>

// Last: Xlib's macros clash with GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A private X server with the windows a desktop would have: panels and a desktop window, made by a client of
// the test's own, as a desktop environment's programs make them.
class X11ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_server.Started()) GTEST_SKIP() << "Xvfb did not start";
        m_desktop = fp::OpenX11Display(m_server.Name());
        ASSERT_NE(m_desktop, nullptr);
    }

    // A mapped top-level window, of the given _NET_WM_WINDOW_TYPE unless that is empty.
    unsigned long MakeWindow(const char* type)
    {
        Display* d = m_desktop.get();
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1024, 40, 0, 0, 0);
        if (*type != '\0') {
            const Atom value = XInternAtom(d, type, False);
            // Format 32 data is passed to Xlib as an array of longs, even where a long has 64
            // bits; an Atom has that size, so its address can be given as it is.
            XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
        }
        XMapWindow(d, w);
        // The window has to be in the server before the backend, on another connection, looks for
        // it.
        XSync(d, False);
        return w;
    }

    bool IsMapped(unsigned long w)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(m_desktop.get(), w, &a);
        return a.map_state != IsUnmapped;
    }

    std::pair<int, int> ScreenSaver()
    {
        int timeout = 0;
        int interval = 0;
        int blanking = 0;
        int exposures = 0;
        XGetScreenSaver(m_desktop.get(), &timeout, &interval, &blanking, &exposures);
        return {timeout, interval};
    }

    // Tries the keyboard as a client of its own, because X would grant the grab again to the
    // client that holds it. A grab that succeeds is given up at once, so the call leaves the
    // keyboard as it found it.
    int GrabFromAnotherClient()
    {
        X11DisplayPtr other = fp::OpenX11Display(m_server.Name());
        const int result = XGrabKeyboard(other.get(), DefaultRootWindow(other.get()), False, GrabModeAsync,
                                         GrabModeAsync, CurrentTime);
        XUngrabKeyboard(other.get(), CurrentTime);
        return result;
    }

    // Declared before m_desktop, so the server outlives the connection to it.
    XvfbServer m_server{"1024x768x24"};
    X11DisplayPtr m_desktop;
};

} // namespace

TEST_F(X11ShellTest, PanelsAreHiddenAndShownAgainAndOtherWindowsAreLeftAlone)
{
    const unsigned long top = MakeWindow("_NET_WM_WINDOW_TYPE_DOCK");
    const unsigned long bottom = MakeWindow("_NET_WM_WINDOW_TYPE_DOCK");
    const unsigned long desktop = MakeWindow("_NET_WM_WINDOW_TYPE_DESKTOP");
    const unsigned long program = MakeWindow("");
    auto shell = X11ShellLockBackend::Open(m_server.Name());
    ASSERT_NE(shell, nullptr);

    // One handle stands for both panels: hiding it must unmap the top and the bottom one.
    const ShellWindow taskBar = shell->FindWindow(0, 0, "Shell_TrayWnd", "");
    const ShellWindow desktopWindow = shell->FindWindow(0, 0, "Progman", "Program Manager");
    ASSERT_NE(taskBar, 0u);
    ASSERT_NE(desktopWindow, 0u);

    EXPECT_TRUE(shell->ShowWindow(taskBar, false));
    EXPECT_FALSE(IsMapped(top));
    EXPECT_FALSE(IsMapped(bottom));
    EXPECT_TRUE(IsMapped(desktop));
    EXPECT_TRUE(shell->ShowWindow(desktopWindow, false));
    EXPECT_FALSE(IsMapped(desktop));
    // A window without a type belongs to neither handle and stays on the screen through both
    // calls.
    EXPECT_TRUE(IsMapped(program));

    EXPECT_TRUE(shell->ShowWindow(taskBar, true));
    EXPECT_TRUE(shell->ShowWindow(desktopWindow, true));
    EXPECT_TRUE(IsMapped(top));
    EXPECT_TRUE(IsMapped(bottom));
    EXPECT_TRUE(IsMapped(desktop));
}

TEST_F(X11ShellTest, WindowsThatXDoesNotHaveAreMissingAndNothingIsDoneToThem)
{
    MakeWindow("");
    auto shell = X11ShellLockBackend::Open(m_server.Name());
    ASSERT_NE(shell, nullptr);
    // No panel on this desktop.
    EXPECT_EQ(shell->FindWindow(0, 0, "Shell_TrayWnd", ""), 0u);
    // Made after Open, and still found: the backend must look at the windows when asked, not just
    // once at the start.
    MakeWindow("_NET_WM_WINDOW_TYPE_DOCK");
    const ShellWindow taskBar = shell->FindWindow(0, 0, "Shell_TrayWnd", "");
    ASSERT_NE(taskBar, 0u);
    // These are parts of the Windows task bar, which an X panel does not have, so a search below
    // the panel finds nothing.
    for (const char* child : {"ReBarWindow32", "Button", "TrayNotifyWnd", "MSTaskSwWClass"})
        EXPECT_EQ(shell->FindWindow(taskBar, 0, child, ""), 0u) << child;
    EXPECT_EQ(shell->FindWindow(0, 0, "Progman", "Another Manager"), 0u);
    // 0 is what FindWindow gives for a missing window, and 99 is a handle it has not given out
    // here.
    EXPECT_FALSE(shell->ShowWindow(0, false));
    EXPECT_FALSE(shell->ShowWindow(99, false));
    // X has no disabled state for another program's window.
    EXPECT_FALSE(shell->EnableWindow(taskBar, false));
}

TEST_F(X11ShellTest, TheScreenSaverIsSwitchedOffAndItsValuesGivenBack)
{
    // Set by another client, so the backend can know 300 and 60 only by asking the server.
    XSetScreenSaver(m_desktop.get(), 300, 60, DefaultBlanking, DefaultExposures);
    XSync(m_desktop.get(), False);
    auto shell = X11ShellLockBackend::Open(m_server.Name());
    ASSERT_NE(shell, nullptr);

    EXPECT_TRUE(shell->SetScreenSaverActive(false));
    EXPECT_EQ(ScreenSaver().first, 0);
    EXPECT_TRUE(shell->SetScreenSaverActive(true));
    // The interval has to come back along with the time-out, not just a saver that is on.
    EXPECT_EQ(ScreenSaver(), std::make_pair(300, 60));
}

TEST_F(X11ShellTest, AScreenSaverFoundOffComesBackAsTheServersDefault)
{
    // Read before the test changes it. A default of 0 would make a saver that is on look the same
    // as one that is off, hence the check below.
    const std::pair<int, int> serverDefault = ScreenSaver();
    ASSERT_GT(serverDefault.first, 0);
    // As a station that ended while locked leaves it.
    XSetScreenSaver(m_desktop.get(), 0, 0, DefaultBlanking, DefaultExposures);
    XSync(m_desktop.get(), False);
    auto shell = X11ShellLockBackend::Open(m_server.Name());
    ASSERT_NE(shell, nullptr);
    // Switched on with no switching off before it: the values found are 0, which would leave the
    // saver off if they were put back.
    EXPECT_TRUE(shell->SetScreenSaverActive(true));
    EXPECT_EQ(ScreenSaver(), serverDefault);
}

TEST_F(X11ShellTest, TaskSwitchKeysAreHeldByAKeyboardGrabUntilGivenBack)
{
    auto shell = X11ShellLockBackend::Open(m_server.Name());
    ASSERT_NE(shell, nullptr);
    // Shows the keyboard to be free at first, so that AlreadyGrabbed further down can come only
    // from the backend.
    ASSERT_EQ(GrabFromAnotherClient(), GrabSuccess);

    EXPECT_TRUE(shell->SetTaskSwitchKeys(false));
    // A second call succeeds as well, and calls are not counted: the single release below frees
    // the keyboard.
    EXPECT_TRUE(shell->SetTaskSwitchKeys(false));
    EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed);
    EXPECT_TRUE(shell->SetTaskSwitchKeys(true));
    EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);

    // The grab can be held on the toolkit's connection instead, and the backend gives it up when it goes.
    auto onDesktop = X11ShellLockBackend::Open(m_server.Name(), m_desktop.get());
    ASSERT_NE(onDesktop, nullptr);
    EXPECT_TRUE(onDesktop->SetTaskSwitchKeys(false));
    EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed);
    // m_desktop stays open here, so the server does not drop the grab by itself as it does when a
    // client disconnects; the backend has to release it.
    onDesktop.reset();
    EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);
}

TEST_F(X11ShellTest, AKeyboardHeldByAnotherProgramIsReportedNotLocked)
{
    X11DisplayPtr other = fp::OpenX11Display(m_server.Name());
    // Held until the test ends, as `other` is not closed before then.
    ASSERT_EQ(XGrabKeyboard(other.get(), DefaultRootWindow(other.get()), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    auto shell = X11ShellLockBackend::Open(m_server.Name());
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(shell->SetTaskSwitchKeys(false));
}

TEST(CreateShellLockBackendTest, WithoutAnXDisplayThereIsNoShellToLock)
{
    auto shell = CreateShellLockBackend("");
    // With no display there is still an object to call, and it finds nothing and refuses each
    // change.
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->FindWindow(0, 0, "Shell_TrayWnd", ""), 0u);
    EXPECT_FALSE(shell->SetScreenSaverActive(false));
    EXPECT_FALSE(shell->SetTaskSwitchKeys(false));
}
