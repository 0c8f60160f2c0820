/*
 * Checks that the key state follows the Space key although another filter swallows it, and that a
 * test's fake can replace it. Key events are made by hand and sent through the application, so its
 * filters see them as they see real ones.
 */
#include "platform/ui/KeyState.h"
#include "platform/testing/FakeKeyState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// An application-wide filter that swallows Space, as the station's windows do.
class SpaceEater : public QObject
{
protected:
    // Returning true ends the delivery: neither the window nor a filter called later sees the key.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        return key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
};

void Send(QWidget& target, QEvent::Type type, bool autoRepeat = false, int key = Qt::Key_Space)
{
    QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "a", autoRepeat);
    QApplication::sendEvent(&target, &event);
}

TEST(KeyStateTest, FollowsSpaceAheadOfTheFiltersThatSwallowIt)
{
    SpaceEater eater;
    qApp->installEventFilter(&eater);
    // Installed after the eater on purpose: Qt calls the filter installed last first, so the
    // tracker sees Space before it is swallowed.
    fp::ui::InstallKeyTracker();
    QWidget window;
    fp::ui::IKeyState& state = fp::ui::KeyState();

    EXPECT_FALSE(state.IsSpaceDown());
    Send(window, QEvent::KeyPress);
    EXPECT_TRUE(state.IsSpaceDown());
    // Held: the repeats come as releases and presses.
    Send(window, QEvent::KeyRelease, true);
    EXPECT_TRUE(state.IsSpaceDown());
    Send(window, QEvent::KeyPress, true);
    // Letting go of another key must not count as letting go of Space.
    Send(window, QEvent::KeyRelease, false, Qt::Key_A);
    EXPECT_TRUE(state.IsSpaceDown());
    Send(window, QEvent::KeyRelease);
    EXPECT_FALSE(state.IsSpaceDown());

    // A release that goes to another application is not waited for.
    Send(window, QEvent::KeyPress);
    QEvent away(QEvent::ApplicationDeactivate);
    // Sent to the application object, not the window, as deactivation concerns the whole
    // application.
    QApplication::sendEvent(qApp, &away);
    EXPECT_FALSE(state.IsSpaceDown());
    qApp->removeEventFilter(&eater);
}

TEST(KeyStateTest, ATestsKeyStateStandsInWhileItLives)
{
    {
        FakeKeyState fake;
        fake.m_bSpaceDown = true;
        EXPECT_TRUE(fp::ui::KeyState().IsSpaceDown());
    }
    // With the fake gone the earlier state answers again, and the test before this one left Space
    // up.
    EXPECT_FALSE(fp::ui::KeyState().IsSpaceDown());
}

} // namespace
