/*
 * Operates the event editor through its real widgets and compares its list with what the archive
 * holds. Edit runs the dialog modally, performs the given steps while it is open and then closes
 * it, so values needed later are captured inside the steps and checked afterwards. The fixture's
 * tests run once per database engine; a separate test covers an archive that cannot be reached.
 */
#include "station/dialogs/EventEditorDlg.h"
#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"
#include "resources/templates/EventEditorIds.h"
#include "testing/EventArchive.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class EventEditorDlgTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    // The editor leaves its colours set after closing and they are shared by the whole process, so
    // they are put back here before another test runs.
    void TearDown() override { fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255)); }

    // Runs the editor with `during` once it is up; closes it with Chiudi afterwards.
    int Edit(const std::function<void()>& during)
    {
        return RunModalWith(m_dlg, [&] {
            during();
            Click(EventEditorIds::Close);
        });
    }

    void Click(int id) { QTest::mouseClick(m_dlg.GetDlgItem<QPushButton>(id), Qt::LeftButton); }
    void Type(const QString& text)
    {
        // Clearing first makes the text replace what was there, since the field keeps its content
        // after Add and Rename. The text then arrives as key events and is subject to the field's
        // own length limit.
        m_dlg.m_editEvent->clear();
        QTest::keyClicks(m_dlg.m_editEvent, text);
    }
    void Select(int row)
    {
        QListWidget& list = *m_dlg.m_listEvents;
        // Item views take mouse input on their viewport, and visualItemRect is given in viewport
        // coordinates. The row must exist, because item() returns null for one that does not.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }
    EventNames Listed() const
    {
        EventNames names;
        for (int i = 0; i < m_dlg.m_listEvents->count(); ++i)
            names.push_back(m_dlg.m_listEvents->item(i)->text().toStdString());
        return names;
    }
    bool AnySelected() const { return !m_dlg.m_listEvents->selectedItems().isEmpty(); }

    EventArchive m_archive{GetParam()};
    CEventEditorDlg m_dlg;
};

TEST_P(EventEditorDlgTest, TypedNamesAreAddedInCapitalsRenamedAndDeletedAndListedInIdOrder)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // Added first although last in the alphabet, so that order by id and alphabetical order give
    // different lists.
    m_archive.Add({"ZETA"});
    EventNames opened, added, renamed, deleted;
    std::string field;
    bool selectedAfterRename = true;
    EXPECT_EQ(Edit([&] {
                  opened = Listed();
                  // The second "sposi" must add nothing and raise no box. "l'alba" carries an
                  // apostrophe through the add, and the rename below does the same.
                  for (const char* typed : {"sposi", "l'alba", "Comunione", "sposi"}) {
                      Type(typed);
                      Click(EventEditorIds::Add);
                  }
                  added = Listed();

                  // Row 2 is L'ALBA, after ZETA and SPOSI. Typing after the selection does not
                  // disturb it, so Rename still has its target.
                  Select(2);
                  Type("l'aurora");
                  Click(EventEditorIds::Rename);
                  renamed = Listed();
                  selectedAfterRename = AnySelected();

                  // A new selection is needed because the rename dropped the old one.
                  Select(0);
                  Click(EventEditorIds::Delete);
                  deleted = Listed();
                  field = m_dlg.m_editEvent->text().toStdString();
              }),
              1);
    EXPECT_EQ(opened, (EventNames{"ZETA"}));
    EXPECT_EQ(added, (EventNames{"ZETA", "SPOSI", "L'ALBA", "COMUNIONE"}));
    EXPECT_EQ(renamed, (EventNames{"ZETA", "SPOSI", "L'AURORA", "COMUNIONE"}));
    EXPECT_FALSE(selectedAfterRename);
    EXPECT_EQ(deleted, (EventNames{"SPOSI", "L'AURORA", "COMUNIONE"}));
    EXPECT_EQ(field, "L'AURORA"); // the field keeps its text
    // Compares the archive itself with the last list shown, so a change made only on screen would
    // fail.
    EXPECT_EQ(EventArchive::Events(), deleted);
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

TEST_P(EventEditorDlgTest, EmptyFieldOrNoSelectionChangesNothing)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    m_archive.Add({"SPOSI", "COMUNIONE"});
    // Starts as a value the field cannot hold here, so an empty result proves that it was really
    // read.
    std::string fieldAfterSelect = "x";
    Edit([&] {
        Click(EventEditorIds::Add); // empty field
        Select(1);
        fieldAfterSelect = m_dlg.m_editEvent->text().toStdString();
        Click(EventEditorIds::Rename); // empty field, with a selection
        Click(EventEditorIds::Read);   // the selection goes with the refill
        // The field now has text but no row is selected, which is the opposite half of the
        // condition tried by the first Rename.
        Type("NUOVO");
        Click(EventEditorIds::Rename);
        Click(EventEditorIds::Delete);
    });
    EXPECT_EQ(fieldAfterSelect, ""); // selecting does not copy the name into the field
    EXPECT_EQ(EventArchive::Events(), (EventNames{"SPOSI", "COMUNIONE"}));
}

TEST_P(EventEditorDlgTest, ReadingAgainShowsWhatAnotherStationAddedAndTheColoursStaySet)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    m_archive.Add({"SPOSI"});
    EventNames before, after;
    Edit([&] {
        before = Listed();
        // Goes straight to the archive while the dialog is open, as another station's addition
        // would; the list picks it up on Read.
        m_archive.Add({"GALA"});
        Click(EventEditorIds::Read);
        after = Listed();
    });
    EXPECT_EQ(before, (EventNames{"SPOSI"}));
    EXPECT_EQ(after, (EventNames{"SPOSI", "GALA"}));
    // Checked after the dialog has closed: unlike the event selector, the editor does not restore
    // the previous colours.
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(114, 200, 146));
    EXPECT_EQ(fp::ui::DialogText(), RGB(5, 0, 197));
}

TEST_P(EventEditorDlgTest, NamesLongerThanTheColumnCannotBeTyped)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    Edit([&] {
        Type(QString(300, 'a'));
        Click(EventEditorIds::Add);
    });
    // Of the 300 letters typed, 255 reach the archive, in capitals. The excess is cut while
    // typing, so the archive has nothing to reject and no box appears.
    EXPECT_EQ(EventArchive::Events(), (EventNames{std::string(255, 'A')}));
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, EventEditorDlgTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

TEST(EventEditorDlgUnreachableTest, EveryActionOnAnUnreachableArchiveShowsTheBoxAndKeepsTheList)
{
    EventArchive archive(TestEngine::SQLite);
    FP_REQUIRE_ARCHIVE(archive.Archive());
    // Done before the dialog is created, so that its first read of the events fails as well.
    archive.Unplug();
    CEventEditorDlg dlg;
    // No list can have this count, so the 0 expected below also proves that the steps ran.
    int count = -1;
    RunModalWith(dlg, [&] {
        QTest::keyClicks(dlg.m_editEvent, "sposi");
        QTest::mouseClick(dlg.GetDlgItem<QPushButton>(EventEditorIds::Add), Qt::LeftButton);
        count = dlg.m_listEvents->count();
        dlg.EndDialog(1);
    });
    EXPECT_EQ(count, 0);
    // Opening, the add and the refill after it.
    ASSERT_EQ(archive.m_boxes.size(), 3u);
    for (const std::string& text : archive.m_boxes)
        EXPECT_EQ(text.rfind("ODBC Error:", 0), 0u) << text;
    // This test has no fixture to reset the shared colours, so it does so itself.
    fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
}

} // namespace
