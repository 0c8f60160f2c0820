/*
 * Checks the splash window, of which one at most exists as CSplashWnd::Current(). The tests stand
 * in for its timer by calling OnTimer and hand events to FilterAppMessage, whose result says
 * whether the event was swallowed. Enabling is shared by the whole class, so the fixture switches
 * it on before a test and off after it.
 */
#include "station/SplashWnd.h"
#include "resources/Bitmaps.h"
#include "testing/TestApp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class SplashWndTest : public ::testing::Test
{
protected:
    void SetUp() override { CSplashWnd::EnableSplash(TRUE); }
    void TearDown() override
    {
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplash(FALSE);
        // No event loop runs here, so deletions put off by hiding are carried out by hand while
        // the application object still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static BOOL Click()
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        return CSplashWnd::FilterAppMessage(&press);
    }

    TestApp m_test;
};

} // namespace

TEST_F(SplashWndTest, PressesAreSwallowedAndHideItOnlyAfterTheSecondTick)
{
    CSplashWnd::ShowSplashScreen();
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->size(), QSize(520, 316));
    // Centred on 1024 by 768: (1024 - 520) / 2 = 252 and (768 - 316) / 2 = 226.
    EXPECT_EQ(splash->pos(), QPoint(252, 226));
    CSplashWnd::ShowSplashScreen(); // one at a time
    EXPECT_EQ(CSplashWnd::Current(), splash);

    // After two ticks a press or key is swallowed but leaves the splash up; the third tick below
    // lets a press close it.
    splash->OnTimer();
    splash->OnTimer();
    EXPECT_TRUE(Click());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(CSplashWnd::FilterAppMessage(&key));
    EXPECT_EQ(CSplashWnd::Current(), splash);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(CSplashWnd::FilterAppMessage(&release));

    splash->OnTimer();
    EXPECT_TRUE(Click());
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(Click()); // without a splash nothing is swallowed
}

TEST_F(SplashWndTest, GoesByItselfAtTheEighthTickAndCanBeShownAgain)
{
    CSplashWnd::ShowSplashScreen();
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    for (int tick = 1; tick < 8; ++tick)
        splash->OnTimer();
    EXPECT_EQ(CSplashWnd::Current(), splash);
    splash->OnTimer();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The pointer is read after Current() became null, which works because the window is deleted
    // later and not inside OnTimer.
    EXPECT_FALSE(splash->isVisible());

    // The help key shows a fresh one.
    QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(m_test.App().PreTranslateMessage(nullptr, &help));
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->GetTicks(), 0);
}

TEST_F(SplashWndTest, OnAVirtualDesktopItSitsInTheMiddleOfTheFirstDisplay)
{
    m_test.App().WriteProfileInt("Program setting", "Virtual Desktop", 1);
    m_test.App().WriteProfileInt("Program setting", "Desired Width", 1024);
    CSplashWnd::ShowSplashScreen();
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->x(), 252);
    EXPECT_EQ(CSplashWnd::Current()->y(), 226);
}

TEST_F(SplashWndTest, NothingShowsUnlessEnabledOrWithoutItsBitmap)
{
    CSplashWnd::EnableSplash(FALSE);
    CSplashWnd::ShowSplashScreen();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    CSplashWnd::EnableSplash(TRUE);
    fp::res::SetBitmapResourceHook([](int) { return QImage(); });
    CSplashWnd::ShowSplashScreen();
    // The hook is global, so it is removed at once, before it can blank the bitmaps of another
    // test.
    fp::res::SetBitmapResourceHook({});
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}
