/*
 * Opens the event selector with preset event, operator and flags, and checks what it shows and
 * what it returns. Run carries most tests: it fills the dialog before opening, records the state
 * of the widgets once it is up, lets the caller's answer close it and then reads the chosen
 * values. Expected indexes come from the alphabetical list of the four events added in SetUp,
 * below an empty entry at 0.
 */
#include "station/dialogs/EventSelectDlg.h"
#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"
#include "resources/Bitmaps.h"
#include "resources/templates/EventSelectorIds.h"
#include "station/controls/StaticText.h"
#include "testing/EventArchive.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Outcome
{
    int result = -1;
    std::string event, operatorName;
    bool eventEnabled = false, operatorEnabled = false;
    // Starts at -2 because -1 is a real answer: the combo box has no current entry.
    int selected = -2;
    EventNames entries;
};

class EventSelectDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FP_REQUIRE_ARCHIVE(m_archive.Archive());
        // Deliberately not in alphabetical order, so that a list shown in insertion order would
        // fail.
        m_archive.Add({"SPOSI", "COMUNIONE", "BATTESIMO", "L'ALBA"});
    }
    // Gives the next test the black and white pair that the colours test expects to find again
    // once its dialog has closed.
    void TearDown() override { fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255)); }

    // Runs a selector given event "SPOSI" and operator "ROSSI" unless told otherwise; `answer` ends it.
    Outcome Run(DWORD flags, const std::function<void(CEventSelectDlg&)>& answer,
                const std::string& event = "SPOSI", const std::string& operatorName = "ROSSI")
    {
        CEventSelectDlg dlg;
        dlg.SetTitle("FOTO PIAZZA");
        dlg.SetMessage("Selezionare evento ed operatore per rullino 12");
        dlg.SetEvent(event);
        dlg.SetOperator(operatorName);
        dlg.SetFlags(flags);
        Outcome out;
        // The state is recorded before answer runs, so it shows what the dialog offered and not
        // what the test then did. The answer must close the dialog, or this call does not return.
        out.result = RunModalWith(dlg, [&] {
            out.eventEnabled = dlg.m_comboEvent->isEnabled();
            out.operatorEnabled = dlg.m_editOperator->isEnabled();
            out.selected = dlg.m_comboEvent->currentIndex();
            for (int i = 0; i < dlg.m_comboEvent->count(); ++i)
                out.entries.push_back(dlg.m_comboEvent->itemText(i).toStdString());
            answer(dlg);
        });
        // Read after closing, because OK and Esc decide whether the widgets' values or the given
        // ones come back.
        out.event = dlg.GetEvent();
        out.operatorName = dlg.GetOperator();
        return out;
    }

    static void ClickOk(CEventSelectDlg& dlg)
    {
        QTest::mouseClick(dlg.GetDlgItem(EventSelectorIds::Ok), Qt::LeftButton);
    }

    EventArchive m_archive{TestEngine::SQLite};
};

TEST_F(EventSelectDlgTest, FlagsEnableTheFieldsAndConfirmingUnchangedGivesTheInitialChoiceBack)
{
    struct Case
    {
        DWORD flags;
        bool event, operatorName;
    };
    // Bit 1 enables the event and bit 2 the operator, so 3 enables both and 0 leaves a dialog that
    // can just be confirmed.
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        SCOPED_TRACE(c.flags);
        const Outcome out = Run(c.flags, ClickOk);
        EXPECT_EQ(out.result, 1);
        EXPECT_EQ(out.eventEnabled, c.event);
        EXPECT_EQ(out.operatorEnabled, c.operatorName);
        EXPECT_EQ(out.event, "SPOSI");
        EXPECT_EQ(out.operatorName, "ROSSI");
    }
}

TEST_F(EventSelectDlgTest, EventsShowInCapitalsAlphabeticallyBelowAnEmptyEntry)
{
    m_archive.Add({"gala"});
    const Outcome out = Run(3, ClickOk);
    EXPECT_EQ(out.entries, (EventNames{"", "BATTESIMO", "COMUNIONE", "GALA", "L'ALBA", "SPOSI"}));
    // SPOSI is entry 5 here because GALA has joined the list; with the four standard events it is
    // entry 4.
    EXPECT_EQ(out.selected, 5);
}

TEST_F(EventSelectDlgTest, TheFirstEventThatBeginsWithTheGivenOneIsSelected)
{
    struct Case
    {
        const char* given;
        int selected;
        const char* confirmed;
    };
    // The given text must be a prefix of an entry, whatever its case: "co" finds COMUNIONE at 2.
    // SPOSINI is longer than SPOSI and so matches nothing. Without a match the index is -1 and OK
    // returns an empty event, since the enabled combo box has the last word.
    for (Case c : {Case{"SPO", 4, "SPOSI"}, Case{"co", 2, "COMUNIONE"}, Case{"l'", 3, "L'ALBA"},
                   Case{"", 0, ""}, Case{"MATRIMONIO", -1, ""}, Case{"SPOSINI", -1, ""}}) {
        SCOPED_TRACE(c.given);
        const Outcome out = Run(3, ClickOk, c.given);
        EXPECT_EQ(out.selected, c.selected);
        EXPECT_EQ(out.event, c.confirmed);
    }
}

TEST_F(EventSelectDlgTest, OkAndEnterTakeTheOperatorsChoiceAndEscLeavesTheGivenOnes)
{
    struct Case
    {
        const char* name;
        std::function<void(CEventSelectDlg&)> finish;
        int result;
        const char *event, *operatorName;
    };
    const Case cases[] = {
        {"OK", ClickOk, 1, "COMUNIONE", "ROSSIBIS"},
        {"Enter", [](CEventSelectDlg& d) { QTest::keyClick(d.m_editOperator, Qt::Key_Return); }, 1,
         "COMUNIONE", "ROSSIBIS"},
        {"Esc", [](CEventSelectDlg& d) { QTest::keyClick(d.m_editOperator, Qt::Key_Escape); }, 2, "SPOSI",
         "ROSSI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Run(3, [&](CEventSelectDlg& dlg) {
            // Typing in the combo box searches its entries, so "COM" moves the choice from SPOSI
            // to COMUNIONE. "BIS" is appended to the given "ROSSI".
            QTest::keyClicks(dlg.m_comboEvent, "COM");
            QTest::keyClicks(dlg.m_editOperator, "BIS");
            c.finish(dlg);
        });
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.event, c.event);
        EXPECT_EQ(out.operatorName, c.operatorName);
    }
    // Esc keeps the event even where no entry matched it.
    const Outcome unknown = Run(
        3, [](CEventSelectDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }, "MATRIMONIO");
    EXPECT_EQ(unknown.result, 2);
    EXPECT_EQ(unknown.event, "MATRIMONIO");
}

TEST_F(EventSelectDlgTest, AFieldThatCannotBeChangedKeepsTheGivenValueAfterOk)
{
    // Flags 2 leave the event disabled. MATRIMONIO matches no entry, yet OK returns it, because a
    // disabled field's given value is not replaced by what its widget shows.
    const Outcome noEvent = Run(2, ClickOk, "MATRIMONIO");
    EXPECT_EQ(noEvent.selected, -1);
    EXPECT_EQ(noEvent.event, "MATRIMONIO");
    const Outcome prefix = Run(0, ClickOk, "spo", "rossi");
    EXPECT_EQ(prefix.selected, 4);
    // The combo box shows SPOSI at index 4, but the text comes back exactly as given, neither
    // completed nor put in capitals.
    EXPECT_EQ(prefix.event, "spo");
    EXPECT_EQ(prefix.operatorName, "rossi");
}

TEST_F(EventSelectDlgTest, TextsReachTheLabelsAtInitAndAtOnceAfterIt)
{
    std::string title, message, later;
    Run(1, [&](CEventSelectDlg& dlg) {
        title = dlg.m_labelTitle->GetCaption();
        message = dlg.m_labelMessage->GetCaption();
        // Called while the dialog is open, when the label exists and takes the text at once.
        dlg.SetMessage("Selezionare evento per rullino 13");
        later = dlg.m_labelMessage->GetCaption();
        ClickOk(dlg);
    });
    EXPECT_EQ(title, "FOTO PIAZZA");
    EXPECT_EQ(message, "Selezionare evento ed operatore per rullino 12");
    EXPECT_EQ(later, "Selezionare evento per rullino 13");
    CEventSelectDlg before;
    before.SetTitle("FOTO PIAZZA");
    // Before the dialog opens, SetTitle does not touch the label; the text gets there at
    // initialisation, as the title above did.
    EXPECT_EQ(before.m_labelTitle->GetCaption(), "");
}

TEST_F(EventSelectDlgTest, ColoursAreSetWhileOpenAndRestoredAfterAndTheBitmapIsPaintedUnscaled)
{
    COLORREF background = 0, text = 0;
    QColor corner;
    Run(3, [&](CEventSelectDlg& dlg) {
        background = fp::ui::DialogBackground();
        text = fp::ui::DialogText();
        // The same coordinates are read from the bitmap below. The colours can be relied on to
        // agree if the picture is drawn from the top left corner at its own size, as scaling would
        // put another pixel there.
        corner = dlg.grab().toImage().pixelColor(10, 190);
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(background, RGB(114, 200, 146));
    EXPECT_EQ(text, RGB(5, 0, 197));
    // Colours are back to the values from before the dialog, although it was left with Esc.
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(0, 0, 0));
    EXPECT_EQ(fp::ui::DialogText(), RGB(255, 255, 255));
    EXPECT_EQ(corner, fp::res::LoadBitmapResource(fp::res::kMessageBoxBitmap).pixelColor(10, 190));
}

TEST_F(EventSelectDlgTest, AnUnreachableArchiveShowsTheBoxAndOkGivesNoEvent)
{
    // SetUp has already filled the archive, so the empty list comes from the failed read and not
    // from a lack of events.
    m_archive.Unplug();
    const Outcome out = Run(3, ClickOk);
    EXPECT_EQ(out.result, 1);
    // Even the empty first entry is absent. Nothing can be selected, so OK replaces the given
    // SPOSI with an empty event, while the operator, which does not depend on the archive, is
    // kept.
    EXPECT_EQ(out.entries, EventNames{});
    EXPECT_EQ(out.event, "");
    EXPECT_EQ(out.operatorName, "ROSSI");
    ASSERT_EQ(m_archive.m_boxes.size(), 1u);
    EXPECT_EQ(m_archive.m_boxes[0].rfind("ODBC Error:", 0), 0u);
}

} // namespace
