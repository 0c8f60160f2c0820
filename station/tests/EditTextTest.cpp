/*
 * Drives a CEditText field directly and checks its caption, its caret and the signals it emits.
 * The first test runs a table of edits through one shared sequence: set the caption, place the
 * caret, apply the operation, compare both results. The other two show the widget and send it
 * mouse and key events, reading emitted signals through QSignalSpy.
 */
#include "station/controls/EditText.h"
#include "station/tests/ShownWidget.h"

#include <QSignalSpy>

#include <functional>

namespace {

struct EditCase
{
    // Printed by SCOPED_TRACE, so a failure inside the shared loop names its row.
    const char* name;
    std::string text;
    short caret;
    std::function<void(CEditText&)> operation;
    std::string expectedText;
    short expectedCaret;
};

TEST(EditTextTest, OperationsEditAtTheCaret)
{
    const EditCase cases[] = {
        {"insert in the middle", "1226", 2, [](CEditText& f) { f.InsertText("/"); }, "12/26", 3},
        {"insert at the end", "12", 2, [](CEditText& f) { f.InsertText("//9"); }, "12//9", 5},
        {"insert into empty", "", 0, [](CEditText& f) { f.InsertText("7"); }, "7", 1},
        {"backspace in the middle", "123", 2, [](CEditText& f) { f.Backspace(); }, "13", 1},
        {"backspace at the start", "123", 0, [](CEditText& f) { f.Backspace(); }, "123", 0},
        {"backspace on empty", "", 0, [](CEditText& f) { f.Backspace(); }, "", 0},
        {"caret past the end", "123", 1, [](CEditText& f) { f.SetCaretPos(9); }, "123", 3},
        {"caret before the start", "123", 1, [](CEditText& f) { f.SetCaretPos(-4); }, "123", 0},
        {"new caption puts the caret at its end", "1", 0, [](CEditText& f) { f.SetCaption("17/12/2026"); },
         "17/12/2026", 10},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEditText field;
        field.SetCaption(c.text);
        // This must follow SetCaption, which moves the caret to the end of the new text. For the
        // first row the caret would otherwise stand at 4 in "1226" and "/" would land at the end,
        // instead of giving "12/26" with the caret at 3.
        field.SetCaretPos(c.caret);
        c.operation(field);
        EXPECT_EQ(field.GetCaption(), c.expectedText);
        EXPECT_EQ(field.GetCaretPos(), c.expectedCaret);
    }
}

TEST(EditTextTest, ClickAndDoubleClickCarryTheModifiers)
{
    CEditText field;
    field.resize(200, 30);
    ShowAndWait(field);
    QSignalSpy clicks(&field, &CEditText::Click);
    QSignalSpy doubleClicks(&field, &CEditText::DblClick);

    QTest::mouseClick(&field, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].value<Qt::KeyboardModifiers>(), Qt::ControlModifier);

    // A double click as the window system delivers it: a click, then the second press as a double click.
    QTest::mouseClick(&field, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseDClick(&field, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseRelease(&field, Qt::LeftButton, Qt::ShiftModifier);
    // One Control click plus one Shift click makes 2: the second press of a double click and its
    // release add no further Click.
    EXPECT_EQ(clicks.count(), 2);
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks[0][0].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);

    QTest::mouseClick(&field, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 3);
}

TEST(EditTextTest, ClickPutsTheCaretAtTheNearestCharacterAndKeysDoNotType)
{
    CEditText field;
    field.resize(300, 30);
    field.SetCaption("123456");
    ShowAndWait(field);
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(2, 15));
    EXPECT_EQ(field.GetCaretPos(), 0);
    // Near the right edge, beyond the six digits, the nearest position is after the last one, so
    // the caret equals the caption length.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(290, 15));
    EXPECT_EQ(field.GetCaretPos(), 6);
    // The field has just been clicked, yet typed keys leave the caption alone; text changes come
    // through the editing methods.
    QTest::keyClicks(&field, "78");
    EXPECT_EQ(field.GetCaption(), "123456");
}

} // namespace
