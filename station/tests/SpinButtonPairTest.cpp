/*
 * Drives CSpinButtonPair through its own methods instead of clicks, and reads back the value and
 * the commands its target received. Attach binds two repeat buttons, a target and two command ids
 * to a channel; range, step table, wrap and snap step then decide where Step takes the value. The
 * fixture's pair uses channel 0 with the default settings. Tests of wrap, inversion, snapping or
 * destruction mostly build a pair of their own, so that no setting carries over from one case to
 * the next.
 */
#include "station/controls/SpinButtonPair.h"
#include "station/controls/RepeatButton.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/tests/RecordingCommandTarget.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// kStep is the command for a changed or stepped value, kRelease the one that Release sends.
constexpr UINT kStep = 5001;
constexpr UINT kRelease = 5002;

// The pair is declared last and so destroyed first, while the buttons it has to let go of and its
// target still exist.
class SpinButtonPairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::map<int, QWidget*> controls{{10, &m_up}, {11, &m_down}};
        ASSERT_TRUE(m_pair.Attach(controls, &m_target, 10, 11, kStep, kRelease));
    }

    CRepeatButton m_up;
    CRepeatButton m_down;
    RecordingCommandTarget m_target;
    CSpinButtonPair m_pair;
};

TEST_F(SpinButtonPairTest, StartsAtZeroInZeroToHundredSteppingByOne)
{
    // Both start at -1, which is neither expected end, so a GetRange that wrote nothing would
    // show.
    int minimum = -1, maximum = -1;
    m_pair.GetRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(m_pair.GetValue(), 0);
    m_pair.StepUp(false);
    EXPECT_EQ(m_pair.GetValue(), 1);
    // Two steps down from 1: the first gives 0, the second stays there, because a pair does not
    // wrap unless told to.
    m_pair.StepDown(false);
    m_pair.StepDown(false);
    EXPECT_EQ(m_pair.GetValue(), 0);
}

TEST_F(SpinButtonPairTest, AttachBindsTheButtonsAndRefusesControlsThatAreNotRepeatButtons)
{
    EXPECT_EQ(m_pair.GetUpButton(), &m_up);
    EXPECT_EQ(m_up.GetStepper(0), &m_pair);
    EXPECT_EQ(m_down.GetStepper(0), &m_pair);

    CSpinButtonPair other;
    QWidget plain;
    // Refused twice: id 12 is a plain widget, and in the next call id 11 is not in the map. Id 10
    // is a good button both times, yet it keeps its first stepper, so a refused Attach must not
    // bind the half it found.
    EXPECT_FALSE(other.Attach({{10, &m_up}, {12, &plain}}, &m_target, 10, 12, kStep, kRelease));
    EXPECT_FALSE(other.Attach({{10, &m_up}}, &m_target, 10, 11, kStep, kRelease));
    EXPECT_EQ(m_up.GetStepper(0), &m_pair);
}

TEST_F(SpinButtonPairTest, AttachesToRepeatButtonsThatTheBuilderPutInPlace)
{
    using namespace fp::res;
    const DialogTemplate page{0,
                              "",
                              Units::Pixels,
                              200,
                              100,
                              "DejaVu Sans",
                              10,
                              {{30, ControlKind::PictureButton, 0, 0, 40, 40, "+"},
                               {31, ControlKind::PictureButton, 50, 0, 40, 40, "-"}}};
    DialogBuilder builder;
    // The template asks for picture buttons, while Attach takes repeat buttons. The factories have
    // to be registered before Build, which creates the controls.
    for (int id : {30, 31})
        builder.Substitute(id,
                           [](const ControlTemplate&, QWidget* parent) { return new CRepeatButton(parent); });
    QWidget host;
    const std::map<int, QWidget*> controls = builder.Build(page, &host);
    CSpinButtonPair pair;
    ASSERT_TRUE(pair.Attach(controls, &m_target, 30, 31, kStep, kRelease));
    EXPECT_EQ(pair.GetUpButton(), controls.at(30));
    EXPECT_EQ(pair.GetDownButton(), controls.at(31));
}

TEST_F(SpinButtonPairTest, DestroyedPairLeavesItsButtonsWithoutStepper)
{
    CRepeatButton up, down;
    {
        // The inner scope ends the pair while its buttons live on. They point back at it, so its
        // destructor has to clear those pointers or a later press would call a dead object. A null
        // target is accepted.
        CSpinButtonPair pair;
        ASSERT_TRUE(pair.Attach({{1, &up}, {2, &down}}, nullptr, 1, 2, kStep, kRelease));
    }
    EXPECT_EQ(up.GetStepper(0), nullptr);
    EXPECT_EQ(down.GetStepper(0), nullptr);
}

// One step from a given start in a given range, and the value it must end on.
struct StepCase
{
    int minimum, maximum;
    bool wrap;
    int start;
    short step;
    bool up;
    int expected;
};

TEST_F(SpinButtonPairTest, StepsStopAtTheEndsOrWrapByWholeRanges)
{
    // Wrapping moves by maximum minus minimum, here 628 and not 629. So 625 + 5 = 630 becomes 2, 3
    // - 5 = -2 becomes 626, and 628 + 1 = 629 becomes 1. Since 628 itself is inside the range it
    // is kept and not turned into 0. Without wrap the value is cut off at the end: 128 + 6 stays
    // 128.
    const StepCase cases[] = {
        {0, 628, true, 625, 5, true, 2},  // one step past the top lands as far inside the bottom
        {0, 628, true, 3, 5, false, 626}, // and the mirror
        {0, 628, true, 628, 1, true, 1},  // the top is a position of its own
        {0, 628, true, 0, 1, false, 627},         {-128, 128, false, 128, 6, true, 128}, // stops at the top
        {-128, 128, false, -125, 6, false, -128}, {-128, 128, false, 10, 6, true, 16},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.up ? " + " : " - ") << c.step);
        CSpinButtonPair pair;
        pair.SetWrap(c.wrap);
        pair.SetRange(c.minimum, c.maximum, FALSE);
        pair.SetSteps(&c.step, 1);
        pair.SetValue(c.start, FALSE);
        pair.Step(c.up, false);
        EXPECT_EQ(pair.GetValue(), c.expected);
    }
}

TEST_F(SpinButtonPairTest, WrapBringsAValueFarOutsideBackIntoTheRange)
{
    m_pair.SetWrap(TRUE);
    m_pair.SetRange(0, 628, FALSE);
    // More than one range may have to be added or taken away: -1000 + 2 * 628 = 256, and below
    // 2000 - 3 * 628 = 116.
    m_pair.SetValue(-1000, FALSE);
    EXPECT_EQ(m_pair.GetValue(), 256);
    m_pair.SetValue(2000, FALSE);
    EXPECT_EQ(m_pair.GetValue(), 116);
    // Just the bounds are checked here; the point is that the arithmetic holds at the lowest int.
    m_pair.SetValue(INT_MIN, FALSE);
    EXPECT_GE(m_pair.GetValue(), 0);
    EXPECT_LE(m_pair.GetValue(), 628);
}

TEST_F(SpinButtonPairTest, StepsNotifyEvenWhenStoppedAtAnEnd)
{
    m_pair.SetRange(-128, 128, FALSE);
    m_pair.SetValue(128, FALSE);
    // SetValue with FALSE is silent. The step that follows cannot move the value past 128, but
    // still returns true and sends its command.
    EXPECT_TRUE(m_target.commands.empty());
    EXPECT_TRUE(m_pair.StepUp(false));
    EXPECT_EQ(m_pair.GetValue(), 128);
    EXPECT_EQ(m_target.commands, std::vector<UINT>{kStep});
    EXPECT_TRUE(m_pair.SetValue(3, TRUE));
    EXPECT_EQ(m_target.commands.size(), 2u);
}

TEST_F(SpinButtonPairTest, NoStepNearTheIntLimitsOverflows)
{
    // Neither the width of this range nor INT_MAX - 5 + 1000 fits in an int, so both the limits
    // and the step need care before the value is cut to the range.
    m_pair.SetRange(INT_MIN, INT_MAX, FALSE);
    const short step = 1000;
    m_pair.SetSteps(&step, 1);
    m_pair.SetValue(INT_MAX - 5, FALSE);
    m_pair.StepUp(false);
    EXPECT_EQ(m_pair.GetValue(), INT_MAX);
    m_pair.SetValue(INT_MIN + 5, FALSE);
    m_pair.StepDown(false);
    EXPECT_EQ(m_pair.GetValue(), INT_MIN);
}

TEST_F(SpinButtonPairTest, SetRangeThatExcludesTheValueMovesItInside)
{
    m_pair.SetValue(90, FALSE);
    // 90 lies above the new range and moves to its top, 50, with one command because of TRUE. The
    // next range lies wholly above 50, so the value moves to its bottom, 60, silently.
    m_pair.SetRange(0, 50, TRUE);
    EXPECT_EQ(m_pair.GetValue(), 50);
    EXPECT_EQ(m_target.commands, std::vector<UINT>{kStep});
    m_pair.SetRange(60, 80, FALSE);
    EXPECT_EQ(m_pair.GetValue(), 60);
}

struct SnapCase
{
    int start;
    bool up;
    bool invert;
    int expected;
};

TEST_F(SpinButtonPairTest, CtrlSnapsToTheNeighbouringMultipleOfTheSnapStep)
{
    // The multiples of 78.5 are 78.5, 157, 235.5 and so on. Halves round upwards, on both sides of
    // zero: 78.5 gives 79, 235.5 gives 236, -78.5 gives -78. A start already on a multiple, such
    // as 157, goes to the next one and does not stay. Inversion swaps the directions, so 100 up
    // gives 79.
    const SnapCase cases[] = {
        {100, true, false, 157},    {100, false, false, 79}, {157, false, false, 79},
        {157, true, false, 236},    {0, false, false, -78},  {100, true, true, 79},
        {157, true, true, 79},      {100, false, true, 157}, {-100, true, false, -78},
        {-100, false, false, -157}, // multiples below zero as above it
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start << (c.up ? " up" : " down") << (c.invert ? " inverted" : ""));
        CSpinButtonPair pair;
        pair.Attach({{1, &m_up}, {2, &m_down}}, nullptr, 1, 2, kStep, kRelease, 0, c.invert);
        // The default range of 0 to 100 would cut off 157 and the values below zero.
        pair.SetRange(-1000, 1000, FALSE);
        pair.SetSnapStep(78.5f);
        pair.SetValue(c.start, FALSE);
        pair.Step(c.up, true);
        EXPECT_EQ(pair.GetValue(), c.expected);
    }
}

TEST_F(SpinButtonPairTest, InvertedChannelStepsDownOnUp)
{
    CSpinButtonPair pair;
    pair.Attach({{1, &m_up}, {2, &m_down}}, nullptr, 1, 2, kStep, kRelease, 0, TRUE);
    pair.SetValue(50, FALSE);
    pair.StepUp(false);
    EXPECT_EQ(pair.GetValue(), 49);
    pair.StepDown(false);
    pair.StepDown(false);
    EXPECT_EQ(pair.GetValue(), 51);
}

TEST_F(SpinButtonPairTest, SnapStepThatIsNotPositiveStepsAsWithoutCtrl)
{
    m_pair.SetValue(10, FALSE);
    m_pair.SetSnapStep(0.0f);
    // There are no multiples to snap to with a step of 0, so Ctrl is ignored and the value goes
    // from 10 to 11 by the table.
    m_pair.StepUp(true);
    EXPECT_EQ(m_pair.GetValue(), 11);
}

TEST_F(SpinButtonPairTest, SpeedUpWalksTheStepTableAndStopsAtItsLastEntry)
{
    const short seven[] = {1, 2, 4, 6, 8, 10, 12};
    m_pair.SetRange(0, 10000, FALSE);
    m_pair.SetSteps(seven, 7);
    std::vector<int> steps;
    for (int i = 0; i < 7; ++i) {
        const int before = m_pair.GetValue();
        m_pair.StepUp(false);
        steps.push_back(m_pair.GetValue() - before);
        m_pair.SpeedUp();
    }
    // The index stops at the fifth entry, 8; the 10 and 12 passed in are not reached however often
    // SpeedUp is called.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 4, 6, 8, 8, 8}));
    m_pair.ResetAcceleration();
    const int before = m_pair.GetValue();
    m_pair.StepDown(false);
    EXPECT_EQ(before - m_pair.GetValue(), 1);
}

TEST_F(SpinButtonPairTest, SetStepsWithoutEntriesKeepsTheTable)
{
    const short steps[] = {3};
    m_pair.SetSteps(steps, 1);
    // Both calls have to return before they touch the table: one has a count of zero, the other a
    // null pointer with a count of 3.
    m_pair.SetSteps(steps, 0);
    m_pair.SetSteps(nullptr, 3);
    m_pair.StepUp(false);
    EXPECT_EQ(m_pair.GetValue(), 3);
}

TEST_F(SpinButtonPairTest, ChannelsKeepTheirOwnValueRangeStepsAndCommands)
{
    RecordingCommandTarget second;
    // An empty map is accepted here because the pair already has its buttons: the call gives
    // channel 3 its own target and commands.
    ASSERT_TRUE(m_pair.Attach({}, &second, 0, 0, 7001, 7002, 3));
    const short steps[] = {1, 10};
    m_pair.SetSteps(steps, 2, 3);
    m_pair.SetRange(-50, 50, FALSE, 3);
    m_pair.SetValue(7, FALSE);

    m_pair.SetChannel(3);
    EXPECT_EQ(m_pair.GetChannel(), 3);
    // Two calls move the index past the end of the two-entry table, so the step uses its last
    // entry and 0 becomes -10.
    m_pair.SpeedUp();
    m_pair.SpeedUp();
    m_pair.StepDown(false);
    m_pair.Release();
    EXPECT_EQ(m_pair.GetValue(3), -10);
    EXPECT_EQ(m_pair.GetValue(0), 7);
    EXPECT_EQ(second.commands, (std::vector<UINT>{7001, 7002}));
    EXPECT_TRUE(m_target.commands.empty());

    // The acceleration index is shared: a channel with a shorter table steps by its last entry.
    m_pair.SetChannel(0);
    m_pair.StepUp(false);
    EXPECT_EQ(m_pair.GetValue(0), 8);

    // 8 is no valid channel: SetChannel keeps the current one, SetValue returns false and GetValue
    // gives 0.
    m_pair.SetChannel(8);
    EXPECT_EQ(m_pair.GetChannel(), 0);
    EXPECT_FALSE(m_pair.SetValue(1, TRUE, 8));
    EXPECT_EQ(m_pair.GetValue(8), 0);
}

} // namespace
