/*
 * Checks how CEllipseTracker turns mouse and key messages into a dragged rectangle and an outline
 * on an overlay. Two tests feed messages by hand between BeginTrack and EndTrack, which shows the
 * state after a chosen message. The other two call TrackRubberBand, which runs its own event loop,
 * so they queue their input beforehand. In both styles the anchor stays in left and top while the
 * mouse moves right and bottom.
 */
#include "station/controls/EllipseTracker.h"
#include "station/tests/ShownWidget.h"
#include "testing/TestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

using M = TrackMessage;

// Compares the raw fields without normalising, so {50, 50, 20, 30} and {20, 30, 50, 50} count as
// different. The tests depend on that to tell an inverted m_rect from its normalised outline.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class EllipseTrackerTest : public ::testing::Test
{
protected:
    TestApp m_test;
    // Built after m_test and destroyed before it, because members follow declaration order.
    QWidget m_window;
};

TEST_F(EllipseTrackerTest, MessagesMoveTheCornerAndEndAsTheTableSays)
{
    m_window.resize(400, 300);
    struct Case
    {
        const char* name;
        std::vector<TrackMessage> messages;
        // Expected from EndTrack. A lost capture still counts as a change and keeps the rectangle
        // reached so far, whereas Escape and the right button give FALSE and collapse it to the
        // anchor.
        BOOL changed;
        // May be inverted or negative. Small drags are widened to 8: from 50 to 53 is 3 pixels, so
        // right and bottom become 50 + 8 = 58.
        RECT rect;
        size_t shownAtEnd; // outlines left on the window
    } cases[] = {
        {"no movement", {{M::LeftButtonUp, {50, 50}}}, FALSE, {50, 50, 50, 50}, 0},
        {"up and left, inverted",
         {{M::MouseMove, {20, 30}}, {M::LeftButtonUp, {20, 30}}},
         TRUE,
         {50, 50, 20, 30},
         0},
        {"a 3-pixel drag is 8 x 8",
         {{M::MouseMove, {53, 53}}, {M::LeftButtonUp, {53, 53}}},
         TRUE,
         {50, 50, 58, 58},
         0},
        {"outside the window, negative",
         {{M::MouseMove, {-20, -10}}, {M::KeyOther}, {M::LeftButtonUp, {-20, -10}}},
         TRUE,
         {50, 50, -20, -10},
         0},
        {"Escape", {{M::MouseMove, {90, 80}}, {M::KeyEscape}}, FALSE, {50, 50, 50, 50}, 0},
        {"right button",
         {{M::MouseMove, {90, 80}}, {M::RightButtonDown, {90, 80}}},
         FALSE,
         {50, 50, 50, 50},
         0},
        {"capture lost", {{M::MouseMove, {90, 80}}, {M::CaptureLost}}, TRUE, {50, 50, 90, 80}, 1},
    };
    for (const Case& c : cases) {
        CEllipseTracker tracker;
        tracker.BeginTrack(&m_window, {50, 50}, TRUE);
        for (size_t i = 0; i < c.messages.size(); ++i) {
            const BOOL ended = tracker.OnTrackMessage(c.messages[i]);
            // The last message of a row must end the tracking and the ones before it must not.
            // This also shows that KeyOther is ignored in the middle of a drag.
            EXPECT_EQ(ended, i + 1 == c.messages.size() ? TRUE : FALSE) << c.name << " message " << i;
        }
        EXPECT_EQ(tracker.EndTrack(), c.changed) << c.name;
        EXPECT_TRUE(Same(tracker.m_rect, c.rect))
            << c.name << ": " << tracker.m_rect.left << "," << tracker.m_rect.top << ","
            << tracker.m_rect.right << "," << tracker.m_rect.bottom;
        // Stops the test here if there is no overlay, since the next line dereferences it.
        ASSERT_TRUE(tracker.Overlay());
        EXPECT_EQ(tracker.Overlay()->Shown().size(), c.shownAtEnd) << c.name;
    }
}

TEST_F(EllipseTrackerTest, OneOutlineFollowsTheMouseNormalisedAndTheMinimumHoldsWithoutInversion)
{
    CEllipseTracker tracker;
    EXPECT_EQ(tracker.GetHandleSize(), 4);
    tracker.BeginTrack(&m_window, {50, 50}, TRUE);
    for (POINT p : {POINT{53, 53}, POINT{120, 90}, POINT{10, 20}}) {
        tracker.OnTrackMessage({M::MouseMove, p});
        // A count of one after every move means the previous outline was replaced, not added to.
        ASSERT_EQ(tracker.Overlay()->Shown().size(), 1u);
    }
    // The mouse ended up left of and above the anchor, at {10, 20}. The outline is drawn with its
    // corners swapped into order, although m_rect itself stays inverted.
    EXPECT_TRUE(Same(tracker.Overlay()->Shown()[0], {10, 20, 50, 50}));

    CEllipseTracker straight;
    // With FALSE as the last argument the rectangle may not invert. The mouse is 40 left of and 30
    // above the anchor, so both sides are held at the minimum and the corner becomes 58, 58.
    straight.BeginTrack(&m_window, {50, 50}, FALSE);
    straight.OnTrackMessage({M::MouseMove, {10, 20}});
    EXPECT_TRUE(Same(straight.m_rect, {50, 50, 58, 58}));
}

TEST_F(EllipseTrackerTest, TheRealLoopTracksPostedMouseMessagesWithTheMouseGrabbed)
{
    m_window.resize(300, 200);
    ShowAndWait(m_window);
    auto post = [this](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // The event must come from new, because postEvent takes ownership and deletes it after
        // delivery.
        QCoreApplication::postEvent(&m_window, new QMouseEvent(type, local, m_window.mapToGlobal(local),
                                                               button, buttons, Qt::NoModifier));
    };
    post(QEvent::MouseMove, {70, 40}, Qt::NoButton, Qt::LeftButton);
    post(QEvent::MouseMove, {140, 110}, Qt::NoButton, Qt::LeftButton);
    // The release has to be queued before TrackRubberBand is called: the call does not return
    // until something ends its loop.
    post(QEvent::MouseButtonRelease, {140, 110}, Qt::LeftButton, Qt::NoButton);
    CEllipseTracker tracker;
    EXPECT_TRUE(tracker.TrackRubberBand(&m_window, {20, 30}, TRUE));
    EXPECT_TRUE(Same(tracker.m_rect, {20, 30, 140, 110}));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(tracker.Overlay()->Shown().empty());

    // Escape from the keyboard cancels.
    post(QEvent::MouseMove, {70, 40}, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::postEvent(&m_window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(tracker.TrackRubberBand(&m_window, {20, 30}, TRUE));
    // The move to {70, 40} was handled first, so this shows that Escape takes the corner back to
    // the anchor.
    EXPECT_TRUE(Same(tracker.m_rect, {20, 30, 20, 30}));

    // Another window holding the mouse: no tracking at all.
    QWidget other;
    other.resize(10, 10);
    ShowAndWait(other);
    other.grabMouse();
    // No events are queued for this call. It must refuse at once, since a loop started here would
    // have no release or Escape to end it.
    EXPECT_FALSE(tracker.TrackRubberBand(&m_window, {20, 30}, TRUE));
    other.releaseMouse();
}

TEST_F(EllipseTrackerTest, TrackingEndsWhenTheWindowGoes)
{
    // Allocated on the heap because deleteLater destroys it during the test; a local variable
    // would be destroyed a second time at scope exit.
    auto* window = new QWidget;
    window->resize(100, 100);
    ShowAndWait(*window);
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseMove, QPointF(60, 60),
                                                        window->mapToGlobal(QPointF(60, 60)), Qt::NoButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    // The timer fires from within the tracking loop, so the window disappears in the middle of the
    // drag. The expected corner of 60, 60 needs the move posted above to be handled before that.
    QTimer::singleShot(0, window, [window] { window->deleteLater(); });
    CEllipseTracker tracker;
    EXPECT_TRUE(tracker.TrackRubberBand(window, {10, 10}, TRUE));
    EXPECT_TRUE(Same(tracker.m_rect, {10, 10, 60, 60}));
    // The overlay goes with the window, so a pointer to it kept from earlier would dangle. The
    // rectangle lives in the tracker and survives.
    EXPECT_EQ(tracker.Overlay(), nullptr);
}

} // namespace
