/*
 * Runs real modal dialogs to check how they end, which colours they open in, how items are looked
 * up and where they are centred. RunModalWith is given the action to carry out on the open dialog,
 * and its result is the dialog's. The probe classes hook OnInitDialog, where a dialog prepares
 * itself before it shows.
 */
#include "platform/ui/Dialog.h"
#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ProbeDialog : public CDialog
{
public:
    using CDialog::CDialog;
    int initialised = 0;
    QColor textWhenShown;
    QLabel* label = new QLabel("Report", this);

protected:
    BOOL OnInitDialog() override
    {
        // Counted so that the tests can tell that one modal run initialises the dialog exactly
        // once.
        ++initialised;
        // Dialogs set the colours as they open; the dialog shows in them.
        fp::ui::SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
        return CDialog::OnInitDialog();
    }
};

class DialogTest : public ::testing::Test
{
protected:
    // The dialog colours are shared by the whole process, so each test puts back fixed ones and
    // does not colour the next.
    void TearDown() override { fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255)); }
};

TEST_F(DialogTest, EnterConfirmsAndEscOrClosingCancels)
{
    struct Case
    {
        const char* name;
        std::function<void(ProbeDialog&)> act;
        int expected;
    };
    // 1 is a confirmation and 2 a cancel; 7 shows that EndDialog's own number comes back
    // unchanged. The keypad case sends its key to the label, so it also covers a key that reaches
    // the dialog through a child.
    const Case cases[] = {
        {"Enter", [](ProbeDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1},
        {"keypad Enter", [](ProbeDialog& d) { QTest::keyClick(d.label, Qt::Key_Enter); }, 1},
        {"Esc", [](ProbeDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2},
        {"closed", [](ProbeDialog& d) { d.close(); }, 2},
        {"ended", [](ProbeDialog& d) { d.EndDialog(7); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case starts the count at 0.
        ProbeDialog dialog;
        EXPECT_EQ(RunModalWith(dialog, [&] { c.act(dialog); }), c.expected);
        EXPECT_EQ(dialog.initialised, 1);
    }
}

TEST_F(DialogTest, OpensInTheDialogColoursSetAsItOpens)
{
    ProbeDialog dialog;
    dialog.resize(200, 100);
    // Moves the label away from the corner, so the pixel read at (5, 5) is the dialog's own
    // background.
    dialog.label->move(150, 80);
    QColor background, text;
    RunModalWith(dialog, [&] {
        background = dialog.grab().toImage().pixelColor(5, 5);
        text = dialog.label->palette().color(QPalette::WindowText);
        dialog.EndDialog(1);
    });
    EXPECT_EQ(background, QColor(114, 200, 146));
    EXPECT_EQ(text, QColor(5, 0, 197));
}

TEST_F(DialogTest, ItemsAreFoundByIdAndKind)
{
    ProbeDialog dialog;
    dialog.AddDlgItem(1060, dialog.label);
    EXPECT_EQ(dialog.GetDlgItem(1060), dialog.label);
    EXPECT_EQ(dialog.GetDlgItem<QLabel>(1060), dialog.label);
    // An item of another kind gives null, just as an unknown id does.
    EXPECT_EQ(dialog.GetDlgItem<CDialog>(1060), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(1059), nullptr);
}

class CentredDialog : public ProbeDialog
{
public:
    using ProbeDialog::ProbeDialog;

protected:
    BOOL OnInitDialog() override
    {
        // Centres while opening, after the test has resized the dialog to 100 by 50.
        CenterWindow();
        return ProbeDialog::OnInitDialog();
    }
};

TEST_F(DialogTest, CentresOverItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    // The owner's frame is settled only once its window is really on screen, and the comparison
    // uses frames on both sides.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    CentredDialog dialog(&owner);
    dialog.resize(100, 50);
    QPoint centre;
    RunModalWith(dialog, [&] { centre = dialog.frameGeometry().center(); });
    EXPECT_EQ(centre, owner.frameGeometry().center());
}

} // namespace
