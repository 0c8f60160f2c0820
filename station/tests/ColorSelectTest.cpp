/*
 * Checks a colour picker whose first value acts as hue and whose second acts as lightness, both
 * from 0 to 1 at full saturation. Values arrive from code or from the mouse, and the tests read
 * them back directly, as a colour, or inside a Change handler.
 */
#include "station/controls/ColorSelect.h"
#include "station/tests/ShownWidget.h"

#include <QSignalSpy>

namespace {

TEST(ColorSelectTest, ValuesGiveTheColourAsStored)
{
    struct Case
    {
        float value1, value2;
        COLORREF expected;
    };
    // A COLORREF keeps red in the low byte, so 0x0000FF is red. Hue 1 comes round to red again,
    // and lightness 0.25 halves the full red: 127.5 rounds to 128.
    const Case cases[] = {
        {0.0f, 0.0f, 0x000000},     {0.0f, 0.5f, 0x0000FF},        {1.0f / 3, 0.5f, 0x00FF00},
        {2.0f / 3, 0.5f, 0xFF0000}, {1.0f, 0.5f, 0x0000FF},        {0.5f, 1.0f, 0xFFFFFF},
        {1.0f / 6, 0.5f, 0x00FFFF}, {0.0f, 0.25f, RGB(128, 0, 0)}, {0.0f, 0.75f, RGB(255, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value1 << ", " << c.value2);
        CColorSelect picker;
        picker.SetValue1(c.value1);
        picker.SetValue2(c.value2);
        EXPECT_EQ(picker.GetColor(), c.expected);
    }
}

TEST(ColorSelectTest, EverySetFromCodeFiresOneChangeAndValuesStayWithinRange)
{
    CColorSelect picker;
    QSignalSpy changes(&picker, &CColorSelect::Change);
    // Setting the same value again still counts as a change, and so does a value that has to be
    // clamped: -1 ends as 0.
    picker.SetValue1(0.25f);
    picker.SetValue1(0.25f);
    picker.SetValue2(7.0f);
    picker.SetValue2(-1.0f);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_FLOAT_EQ(picker.GetValue1(), 0.25f);
    EXPECT_FLOAT_EQ(picker.GetValue2(), 0.0f);
}

TEST(ColorSelectTest, PressAndDragChooseTheValuesUnderTheMouse)
{
    CColorSelect picker;
    // With 101 x 51 pixels the last column is 100 and the last row 50, so the middle point gives
    // exactly 50 / 100 and 25 / 50.
    picker.resize(101, 51);
    ShowAndWait(picker);
    std::vector<std::pair<float, float>> seen;
    QObject::connect(&picker, &CColorSelect::Change,
                     [&] { seen.emplace_back(picker.GetValue1(), picker.GetValue2()); });
    QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(50, 25));
    QTest::mouseMove(&picker, QPoint(100, 50));
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(100, 50));
    ASSERT_GE(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen.front().first, 0.5f);
    EXPECT_FLOAT_EQ(seen.front().second, 0.5f);
    EXPECT_FLOAT_EQ(picker.GetValue1(), 1.0f);
    EXPECT_FLOAT_EQ(picker.GetValue2(), 1.0f);
    EXPECT_EQ(picker.GetColor(), 0xFFFFFFu);
}

} // namespace
