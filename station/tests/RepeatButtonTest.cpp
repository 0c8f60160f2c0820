/*
 * Holds buttons down with simulated mouse events and checks how their steppers' values and the
 * commands sent change over the ticks. Two stepper pairs share one recording target, so the order
 * and number of step and release commands can be read in one place. A hold runs from a press,
 * through the ticks, to a release, a loss of focus or a hide, and each of these three ends it
 * once.
 */
#include "station/controls/RepeatButton.h"
#include "station/controls/SpinButtonPair.h"
#include "station/tests/RecordingCommandTarget.h"
#include "station/tests/ShownWidget.h"

#include <QFocusEvent>

#include <vector>

// The repeat timer is driven by calling its handler: the tests never wait for it, and the event loop does not
// run between a press and the checks, so the real timer cannot tick in between.
namespace {

// All four differ, so a count tells a step from a release and one pair from the other.
constexpr UINT kStepX = 101, kReleaseX = 102, kStepY = 201, kReleaseY = 202;

class RepeatButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(200, 100);
        // Places the buttons at x = 40, 80, 120 and 160, each 30 wide, so they do not overlap and
        // fit the 200 wide window. The map must be filled before Attach, which is given the
        // buttons by their ids.
        for (auto [id, button] : {std::pair{1, &m_up}, {2, &m_down}, {3, &m_yUp}, {4, &m_yDown}}) {
            button->setParent(&m_window);
            button->setGeometry(40 * id, 10, 30, 30);
            m_controls[id] = button;
        }
        ASSERT_TRUE(m_x.Attach(m_controls, &m_target, 1, 2, kStepX, kReleaseX));
        ASSERT_TRUE(m_y.Attach(m_controls, &m_target, 3, 4, kStepY, kReleaseY));
        // Only the first pair gets these growing steps; they are the sizes seen in the speed-up
        // test.
        const short zoom[] = {1, 2, 4, 6};
        m_x.SetSteps(zoom, 4);
        m_x.SetRange(-1000, 1000, FALSE);
        m_y.SetRange(-1000, 1000, FALSE);
        ShowAndWait(m_window);
    }

    static void Press(CRepeatButton& button, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(&button, Qt::LeftButton, modifiers, QPoint(5, 5));
    }
    static void Release(CRepeatButton& button)
    {
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // The change of the value on each of the ticks.
    static std::vector<int> Ticks(CRepeatButton& button, int ticks, const CSpinButtonPair& pair)
    {
        std::vector<int> changes;
        for (int i = 0; i < ticks; ++i) {
            // Reading the value around each tick gives 0 for a tick that only waits, so the delay
            // shows up in the result as well as the steps.
            const int before = pair.GetValue();
            button.OnTimer();
            changes.push_back(pair.GetValue() - before);
        }
        return changes;
    }

    // The window comes before the buttons so that it is destroyed after them. A parent deletes the
    // children it still has, and these are members, not heap objects.
    QWidget m_window;
    CRepeatButton m_up, m_down, m_yUp, m_yDown;
    std::map<int, QWidget*> m_controls;
    RecordingCommandTarget m_target;
    CSpinButtonPair m_x, m_y;
};

TEST_F(RepeatButtonTest, HeldButtonStepsOnPressThenRepeatsFromTheFourthTickAndSpeedsUp)
{
    Press(m_up);
    EXPECT_EQ(m_x.GetValue(), 1);
    EXPECT_TRUE(m_up.IsRepeating());
    // Three ticks wait, then the steps grow through 1, 2, 4 and 6 and stay at 6. They add up to
    // 37, which with the 1 from the press leaves the value at 38.
    EXPECT_EQ(Ticks(m_up, 12, m_x), (std::vector<int>{0, 0, 0, 1, 2, 2, 4, 4, 6, 6, 6, 6}));
    // One command for the press and nine for the ticks that stepped; the three waiting ticks send
    // none.
    EXPECT_EQ(m_target.Count(kStepX), 10u);
    EXPECT_EQ(m_target.Count(kReleaseX), 0u);

    Release(m_up);
    EXPECT_FALSE(m_up.IsRepeating());
    EXPECT_EQ(m_target.commands.back(), kReleaseX);
    EXPECT_EQ(m_target.Count(kReleaseX), 1u);

    // A new press starts again at the first step and waits again.
    Press(m_down);
    // 38 less the first step of 1.
    EXPECT_EQ(m_x.GetValue(), 37);
    EXPECT_EQ(Ticks(m_down, 5, m_x), (std::vector<int>{0, 0, 0, -1, -2}));
    Release(m_down);
}

TEST_F(RepeatButtonTest, CtrlHeldOnThePressSnaps)
{
    m_x.SetSnapStep(78.5f);
    m_x.SetValue(100, FALSE);
    Press(m_up, Qt::ControlModifier);
    // Snapping goes to the next multiple of 78.5 above 100, which is 2 * 78.5 = 157, instead of
    // adding a step to 100.
    EXPECT_EQ(m_x.GetValue(), 157);
    Release(m_up);
}

TEST_F(RepeatButtonTest, ButtonWithTwoSteppersStepsBoth)
{
    // Attach already tied this button to the first pair, going up. The second pair is added beside
    // it and goes down, so one press moves the two values apart.
    m_up.SetStepper(1, &m_y, FALSE);
    Press(m_up);
    EXPECT_EQ(m_x.GetValue(), 1);
    EXPECT_EQ(m_y.GetValue(), -1);
    // Three ticks of waiting and one step, for both pairs alike.
    Ticks(m_up, 4, m_x);
    EXPECT_EQ(m_x.GetValue(), 2);
    EXPECT_EQ(m_y.GetValue(), -2);
    Release(m_up);
    EXPECT_EQ(m_target.Count(kReleaseX), 1u);
    EXPECT_EQ(m_target.Count(kReleaseY), 1u);
}

TEST_F(RepeatButtonTest, ButtonWithoutSteppersRepeatsItsCommandOnceATick)
{
    CRepeatButton plain(&m_window);
    plain.setGeometry(0, 50, 30, 30);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    plain.show();
    plain.SetCommand(&m_target, 900);
    Press(plain);
    // Without a stepper the press sends nothing. The first command comes on the fourth tick, after
    // the same wait as for steppers, and the release adds none.
    EXPECT_TRUE(m_target.commands.empty());
    for (int i = 0; i < 3; ++i)
        plain.OnTimer();
    EXPECT_TRUE(m_target.commands.empty());
    plain.OnTimer();
    plain.OnTimer();
    EXPECT_EQ(m_target.commands, (std::vector<UINT>{900, 900}));
    Release(plain);
    EXPECT_EQ(m_target.commands.size(), 2u);
}

TEST_F(RepeatButtonTest, LosingTheFocusOrBeingHiddenEndsTheHoldAsAReleaseDoes)
{
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "focus lost");
        m_target.commands.clear();
        m_up.show();
        Press(m_up);
        if (hide) {
            m_up.hide();
        } else {
            // Sent straight to the button, so the handler runs before the checks and the test does
            // not depend on the window system moving the focus.
            QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
            QCoreApplication::sendEvent(&m_up, &focusOut);
        }
        EXPECT_FALSE(m_up.IsRepeating());
        EXPECT_EQ(m_target.Count(kReleaseX), 1u);
        // The mouse button still comes up after the hold has ended; that late release must not
        // send the command a second time.
        Release(m_up);
        EXPECT_EQ(m_target.Count(kReleaseX), 1u);
    }
}

TEST_F(RepeatButtonTest, OtherMouseButtonsDoNotStep)
{
    QTest::mousePress(&m_up, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_x.GetValue(), 0);
    EXPECT_FALSE(m_up.IsRepeating());
    QTest::mouseRelease(&m_up, Qt::RightButton, {}, QPoint(5, 5));
}

} // namespace
