// The kiosk's keyboard grab on the toolkit's own connection, as the station holds it: a program of its own
// whose application runs on a private Xvfb, since the other tests run on Qt's offscreen platform.
#include "platform/shell/X11ShellLockBackend.h"
#include "platform/testing/XvfbServer.h"
#include "platform/x11/X11Display.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Last: Xlib's macros clash with GoogleTest and Qt.
#include <X11/Xlib.h>

namespace {

std::string g_display;

int GrabFromAnotherClient()
{
    X11DisplayPtr other = fp::OpenX11Display(g_display);
    const int result = XGrabKeyboard(other.get(), DefaultRootWindow(other.get()), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    XUngrabKeyboard(other.get(), CurrentTime);
    XSync(other.get(), False);
    return result;
}

// Lets the application run until another client's grab fails, or for `ms` at most.
bool HeldWithin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QTest::qWait(20);
        if (GrabFromAnotherClient() == AlreadyGrabbed) return true;
    } while (clock.elapsed() < ms);
    return false;
}

TEST(KeyboardGrabTest, TheGrabHoldsThroughAComboBoxPopupAndEndsWhenGivenBack)
{
    auto shell = X11ShellLockBackend::Open(g_display, fp::QtX11Connection());
    ASSERT_NE(shell, nullptr);
    QComboBox combo;
    combo.addItems({"SPOSI", "COMUNIONE", "BATTESIMO"});
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));

    ASSERT_TRUE(shell->SetTaskSwitchKeys(false));
    EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed);
    for (int round = 0; round < 2; ++round) {
        combo.showPopup();
        QTest::qWait(100);
        combo.hidePopup();
        QTest::qWait(100);
        EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed) << "after popup " << round;
    }

    EXPECT_TRUE(shell->SetTaskSwitchKeys(true));
    EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);
    // Given back, a popup takes nothing again.
    combo.showPopup();
    QTest::qWait(100);
    combo.hidePopup();
    QTest::qWait(100);
    EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);
}

TEST(KeyboardGrabTest, AGrabRefusedAtStartIsTakenOnceTheOtherProgramLetsGo)
{
    auto shell = X11ShellLockBackend::Open(g_display, fp::QtX11Connection());
    ASSERT_NE(shell, nullptr);
    X11DisplayPtr other = fp::OpenX11Display(g_display);
    ASSERT_EQ(XGrabKeyboard(other.get(), DefaultRootWindow(other.get()), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    EXPECT_FALSE(shell->SetTaskSwitchKeys(false));
    QTest::qWait(100);
    XUngrabKeyboard(other.get(), CurrentTime);
    XSync(other.get(), False);
    EXPECT_TRUE(HeldWithin(3000));
    shell->SetTaskSwitchKeys(true);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XvfbServer server("1024x768x24");
    if (!server.Started()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    g_display = server.Name();
    setenv("DISPLAY", g_display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
