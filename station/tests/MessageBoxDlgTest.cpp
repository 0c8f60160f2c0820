/*
 * Runs the message box modally and checks its answers, its buttons and texts, its place and its
 * background. Apart from the timeout test, which lets DoModal end by itself, a callback passed to
 * RunModalWith acts on the box while it is up, and the value the run returns is the answer. What
 * can be seen only while the box is up is copied to locals there and checked after the run. The
 * bitmap tests also change the bitmap hook and the dialog colours, which outlive a box, so their
 * fixture puts both back.
 */
#include "station/dialogs/MessageBoxDlg.h"
#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"
#include "resources/Bitmaps.h"
#include "resources/templates/MessageBoxIds.h"
#include "station/controls/Anibutton.h"
#include "station/controls/StaticText.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

void Click(CMessageBoxDlg& box, int id)
{
    QTest::mouseClick(box.GetDlgItem(id), Qt::LeftButton);
}

TEST(MessageBoxDlgTest, ButtonsEnterAndEscAnswer)
{
    struct Case
    {
        const char* name;
        DWORD type;
        std::function<void(CMessageBoxDlg&)> answer;
        int expected;
    };
    // Closing the window of an OK box gives 2, not 1, so the result tells a pressed OK from a
    // dismissed box.
    const Case cases[] = {
        {"OK", CMessageBoxDlg::TypeOk, [](CMessageBoxDlg& b) { Click(b, MessageBoxIds::Ok); }, 1},
        {"Yes", CMessageBoxDlg::TypeYesNo, [](CMessageBoxDlg& b) { Click(b, MessageBoxIds::Yes); }, 1},
        {"No", CMessageBoxDlg::TypeYesNo, [](CMessageBoxDlg& b) { Click(b, MessageBoxIds::No); }, 2},
        {"No with Ctrl and Shift", CMessageBoxDlg::TypeYesNo,
         [](CMessageBoxDlg& b) {
             // Modifier keys held during the click must not change the answer.
             QTest::mouseClick(b.GetDlgItem(MessageBoxIds::No), Qt::LeftButton,
                               Qt::ControlModifier | Qt::ShiftModifier);
         },
         2},
        // Keys reach the box whichever button last took the focus.
        {"Enter", CMessageBoxDlg::TypeYesNo,
         [](CMessageBoxDlg& b) {
             // A press without its release moves the focus but does not click. A full click would
             // end the box with 2 before Return is sent.
             QTest::mousePress(b.GetDlgItem(MessageBoxIds::No), Qt::LeftButton);
             QTest::keyClick(b.GetDlgItem(MessageBoxIds::No), Qt::Key_Return);
         },
         1},
        {"Esc", CMessageBoxDlg::TypeYesNo,
         [](CMessageBoxDlg& b) {
             // The reverse of the Enter case: Yes has the focus, yet Esc must still answer 2.
             QTest::mousePress(b.GetDlgItem(MessageBoxIds::Yes), Qt::LeftButton);
             QTest::keyClick(b.GetDlgItem(MessageBoxIds::Yes), Qt::Key_Escape);
         },
         2},
        {"window closed", CMessageBoxDlg::TypeOk, [](CMessageBoxDlg& b) { b.close(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageBoxDlg box;
        box.SetType(c.type);
        EXPECT_EQ(RunModalWith(box, [&] { c.answer(box); }), c.expected);
    }
}

TEST(MessageBoxDlgTest, YesNoBoxWithATimeoutAnswersYesWhenTheTimeRunsOut)
{
    CMessageBoxDlg box;
    box.SetType(CMessageBoxDlg::TypeYesNo);
    box.SetTimeout(1);
    // Nothing else answers this box, so if the timer never fired, this call would hang instead of
    // failing.
    EXPECT_EQ(box.DoModal(), 1);
    EXPECT_EQ(box.m_nTimerId, 0);
}

TEST(MessageBoxDlgTest, TimeoutOfZeroOrLessStartsNoTimer)
{
    for (LONG timeout : {0, -1}) {
        CMessageBoxDlg box;
        box.SetTimeout(timeout);
        // Starts at -1 so that the final check for 0 also fails if the callback never ran. The id
        // is read while the box is up because it is 0 after a timed-out run too.
        int timer = -1;
        EXPECT_EQ(RunModalWith(box,
                               [&] {
                                   timer = box.m_nTimerId;
                                   Click(box, MessageBoxIds::Ok);
                               }),
                  1);
        EXPECT_EQ(timer, 0) << timeout;
    }
}

TEST(MessageBoxDlgTest, TypeChoosesTheButtonsAndOtherTypesKeepAllThree)
{
    struct Case
    {
        DWORD type;
        bool ok, yes, no;
    };
    // Type 2 stands for the types that choose no buttons: nothing is hidden for them.
    for (Case c : {Case{0, true, false, false}, Case{4, false, true, true}, Case{2, true, true, true}}) {
        SCOPED_TRACE(c.type);
        CMessageBoxDlg box;
        box.SetType(c.type);
        // Visibility is read inside the run, since children of a hidden window are never visible.
        bool ok = false, yes = false, no = false;
        RunModalWith(box, [&] {
            ok = box.GetDlgItem(MessageBoxIds::Ok)->isVisible();
            yes = box.GetDlgItem(MessageBoxIds::Yes)->isVisible();
            no = box.GetDlgItem(MessageBoxIds::No)->isVisible();
            box.done(2);
        });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(no, c.no);
    }
    // OK shares its place with both Yes and No, so a type that left the wrong button showing would
    // cover another one.
    CMessageBoxDlg box;
    QRect ok = box.GetDlgItem(MessageBoxIds::Ok)->geometry();
    EXPECT_TRUE(ok.intersects(box.GetDlgItem(MessageBoxIds::Yes)->geometry()));
    EXPECT_TRUE(ok.intersects(box.GetDlgItem(MessageBoxIds::No)->geometry()));
}

TEST(MessageBoxDlgTest, TextsReachTheLabelsAtInitAndAtOnceAfterIt)
{
    CMessageBoxDlg box;
    box.SetTitle("FOTO PIAZZA");
    box.SetMessage("Rimuovere le fotografie selezionate?");
    EXPECT_EQ(box.m_labelTitle->GetCaption(), "");
    std::string title, message, later;
    RunModalWith(box, [&] {
        title = box.m_labelTitle->GetCaption();
        message = box.m_labelMessage->GetCaption();
        box.SetMessage("ATTENZIONE le fotografie rimosse non saranno\nrecuperabili.");
        later = box.m_labelMessage->GetCaption();
        box.done(1);
    });
    EXPECT_EQ(title, "FOTO PIAZZA");
    EXPECT_EQ(message, "Rimuovere le fotografie selezionate?");
    EXPECT_EQ(later, "ATTENZIONE le fotografie rimosse non saranno\nrecuperabili.");
}

TEST(MessageBoxDlgTest, BoxIsBorderlessAndCentredOnTheScreen)
{
    CMessageBoxDlg box;
    EXPECT_EQ(box.size(), QSize(428, 198));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    QRect placed;
    RunModalWith(box, [&] {
        placed = box.frameGeometry();
        box.done(1);
    });
    // The centre is (511, 383), which puts the 428 by 198 box at left (1024 - 428) / 2 = 298 and
    // top (768 - 198) / 2 = 285.
    EXPECT_EQ(placed.center(), QRect(0, 0, 1024, 768).center());
}

class MessageBoxBitmapTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        fp::res::SetBitmapResourceHook({});
        fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    }

    // Colours and hook must be set before this call, which builds its own box. Answering with OK
    // shows that the box still works with the background it got.
    QColor CornerOfBox()
    {
        CMessageBoxDlg box;
        QColor corner;
        int result = RunModalWith(box, [&] {
            corner = box.grab().toImage().pixelColor(10, 190);
            Click(box, MessageBoxIds::Ok);
        });
        EXPECT_EQ(result, 1);
        return corner;
    }
};

TEST_F(MessageBoxBitmapTest, BitmapIsOursAtItsSizeAndPaintedUnscaled)
{
    QImage bitmap = fp::res::LoadBitmapResource(fp::res::kMessageBoxBitmap);
    ASSERT_EQ(bitmap.size(), QSize(428, 200));
    EXPECT_EQ(bitmap.format(), QImage::Format_Indexed8);
    fp::ui::SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    // The bitmap is two rows higher than the box. Painted unscaled, row 190 of the box is row 190
    // of the bitmap; squeezed to fit, it would come from about row 192.
    EXPECT_EQ(CornerOfBox(), bitmap.pixelColor(10, 190));
}

TEST_F(MessageBoxBitmapTest, MissingBitmapLeavesTheDialogBackgroundAndTheBoxWorks)
{
    fp::res::SetBitmapResourceHook([](int) { return QImage(); });
    fp::ui::SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    EXPECT_EQ(CornerOfBox(), QColor(114, 200, 146));
}

} // namespace
