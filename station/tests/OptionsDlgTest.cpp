// The options dialog as the operator reaches it, from the search page's button: each task button opens its
// dialog over it, the counter reset asks first, and the page reads the events again afterwards.
#include "station/dialogs/OptionsDlg.h"
#include "resources/templates/EventEditorIds.h"
#include "resources/templates/OptionsIds.h"
#include "station/dialogs/BackupDlg.h"
#include "station/dialogs/EventEditorDlg.h"
#include "station/dialogs/RecoverRollDlg.h"
#include "station/dialogs/ReportDlg.h"
#include "station/dialogs/RollSettingsDlg.h"
#include "station/dialogs/StatisticsDlg.h"
#include "station/tests/NextModal.h"
#include "station/tests/SearchStation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A missing button fails the test and returns from Press alone, so the caller carries on with its
// next step. When the button opens a modal dialog, the click comes back only after that dialog has
// closed.
void Press(CDialog& dialog, int id)
{
    auto* button = dialog.GetDlgItem<QPushButton>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Presses the options button `id` and closes the dialog it opens, which must be a T.
template <class T> bool OpensAndCloses(COptionsDlg& options, int id)
{
    // The callback has to be set up before the press, which does not return while the dialog is
    // open. It rejects a dialog of the wrong type too, as the test would otherwise hang. If no
    // dialog comes up, `opened` stays false.
    bool opened = false;
    WhenModal<QDialog>([&](QDialog& dialog) {
        opened = dynamic_cast<T*>(&dialog) && dialog.parentWidget() == &options;
        dialog.reject();
    });
    Press(options, id);
    return opened;
}

TEST(OptionsDlgTest, TheSearchPagesButtonOpensEachTaskAndTheCounterResetAsksFirst)
{
    SearchStation station;
    FP_REQUIRE_ARCHIVE(station.Archive());
    // 7 differs both from the 1 that a reset writes and from the default 0 of the reads below, so
    // the three cases can be told apart.
    station.App().WriteProfileInt("Film Setting", "Next Film Number", 7);
    // The handler takes one answer from the front per question, so there must be at least as many
    // answers as questions.
    std::vector<int> answers = {IDNO, IDYES};
    std::vector<std::string> questions;
    std::vector<std::string> eventsAfter;
    bool closed = false;

    station.Run([&](CSearchPage& page) {
        // The counter is read while the question is open, before the answer takes effect. The 7 in
        // the second entry therefore shows what the first answer, no, did to it.
        fp::ui::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT flags) {
            EXPECT_EQ(flags, MB_YESNO | MB_ICONQUESTION);
            questions.push_back(
                text + " " +
                std::to_string(station.App().GetProfileInt("Film Setting", "Next Film Number", 0)));
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        // This body runs inside the click on the page's options button further down. The steps in
        // it nest the same way, with a callback registered before each press that opens a dialog.
        WhenModal<COptionsDlg>([&](COptionsDlg& options) {
            EXPECT_EQ(options.windowTitle().toStdString(), "Opzioni");
            EXPECT_TRUE(OpensAndCloses<CRollSettingsDlg>(options, OptionsIds::RollSettings));
            EXPECT_TRUE(OpensAndCloses<CRecoverRollDlg>(options, OptionsIds::RecoverRoll));
            EXPECT_TRUE(OpensAndCloses<CReportDlg>(options, OptionsIds::Report));
            EXPECT_TRUE(OpensAndCloses<CStatisticsDlg>(options, OptionsIds::Statistics));
            EXPECT_TRUE(OpensAndCloses<CBackupDlg>(options, OptionsIds::Backup));
            // An event added in the editor.
            WhenModal<CEventEditorDlg>([](CEventEditorDlg& editor) {
                // The name is typed in small letters but looked for as "MATRIMONIO" at the end, so
                // it must be put into capitals on its way to the page's list.
                QTest::keyClicks(editor.GetDlgItem<QLineEdit>(EventEditorIds::Name), "matrimonio");
                Press(editor, EventEditorIds::Add);
                editor.reject();
            });
            Press(options, OptionsIds::EventEditor);
            Press(options, OptionsIds::ResetCounter);
            Press(options, OptionsIds::ResetCounter);
            Press(options, OptionsIds::Close);
            // Read here, while the dialog object certainly still exists, instead of after the
            // click has returned.
            closed = !options.isVisible();
        });
        // The click returns after the options dialog has closed, so the combo box read next holds
        // the events as the page loaded them afterwards.
        QTest::mouseClick(page.GetDlgItem(SearchPageIds::Options), Qt::LeftButton);
        for (int i = 0; i < page.m_comboEvent->count(); ++i)
            eventsAfter.push_back(page.m_comboEvent->itemText(i).toStdString());
    });

    EXPECT_TRUE(closed);
    // No leaves the counter; yes sets it back to 1.
    EXPECT_EQ(questions, (std::vector<std::string>{"Confermi l'azzeramento del contatore? 7",
                                                   "Confermi l'azzeramento del contatore? 7"}));
    EXPECT_EQ(station.App().GetProfileInt("Film Setting", "Next Film Number", 0), 1u);
    EXPECT_NE(std::find(eventsAfter.begin(), eventsAfter.end(), "MATRIMONIO"), eventsAfter.end());
}

} // namespace
