// The roll recovery dialog, driven as the operator drives it; what it registered is read back from the
// archive.
#include "station/dialogs/RecoverRollDlg.h"
#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"
#include "resources/templates/RecoverRollIds.h"
#include "testing/EventArchive.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

// Shared setup for the dialog tests: a SQLite archive, a data folder holding one roll of two
// pictures, and the texts of the message boxes shown. The dialog is declared last, so it is
// destroyed before the members above it.
class RecoverRollDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FP_REQUIRE_ARCHIVE(m_archive.Archive());
        GetApp()->WriteProfileString("Program Setting", "Database Path", m_data.Path());
        // Answers each message box at once, so no test waits for a click, and keeps its text in
        // order. The flags are checked here because only the text is stored.
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT flags) {
            EXPECT_EQ(flags, MB_OK);
            m_boxes.push_back(text);
            return IDOK;
        });
        const std::time_t now = std::time(nullptr);
        // 26 hours back is before today at whatever hour the test runs, even on a 25-hour day when
        // the clocks change. A recovery without the date filter therefore finds two pictures, and
        // one limited to today finds one.
        Put("images/MARIO/12/P0000001.JPG", now - 26 * 3600);
        Put("images/MARIO/12/P0000002.JPG", now);
    }
    void TearDown() override { fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255)); }

    void Put(const std::string& path, std::time_t when) const
    {
        const std::string full = m_data.Path() + path;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full) << "picture";
        // utimensat takes the access time first and the modification time second; both get the
        // same value, so the picture's age does not depend on which one is read.
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, full.c_str(), times, 0), 0);
    }

    // Opens the dialog, runs `during` in it and ends it with Annulla; the dialog's result.
    int Run(const std::function<void()>& during)
    {
        // The click on Cancel comes after the test's own steps, inside the modal run, because the
        // dialog must be closed for RunModalWith to return.
        return RunModalWith(m_dlg, [&] {
            during();
            QTest::mouseClick(m_dlg.GetDlgItem<QPushButton>(RecoverRollIds::Cancel), Qt::LeftButton);
        });
    }
    QLineEdit* Edit(int id) { return m_dlg.GetDlgItem<QLineEdit>(id); }
    void Type(int id, const QString& text) { QTest::keyClicks(Edit(id), text); }
    void Recover()
    {
        QTest::mouseClick(m_dlg.GetDlgItem<QPushButton>(RecoverRollIds::Recover), Qt::LeftButton);
    }
    void ToggleToday()
    {
        QCheckBox* box = m_dlg.GetDlgItem<QCheckBox>(RecoverRollIds::TodayOnly);
        // Clicks near the left edge, where the check indicator is. The centre of a wide check box
        // can lie beyond its label, where a click does not toggle it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    std::string Rows() const
    {
        // Sorting by id gives the rows in the order they were registered. The text has a bar
        // between columns and a newline between rows, and is empty when there are none.
        return m_archive.Archive().Sql(
            "SELECT operatore, rullino, contatore, nome_file FROM fotografie ORDER BY id");
    }

    EventArchive m_archive{TestEngine::SQLite};
    TempFolder m_data;
    std::vector<std::string> m_boxes;
    CRecoverRollDlg m_dlg;
};

TEST_F(RecoverRollDlgTest, RecuperaRegistersTheRollTellsHowManyAndWaitsForTheNext)
{
    // The starting "x" makes the later checks for empty text fail if the steps in the dialog did
    // not run.
    std::string opAfter = "x", rollAfter = "x";
    bool openAfter = false;
    std::string rowsWithoutRoll = "x";
    const int result = Run([&] {
        Type(RecoverRollIds::Operator, "MARIO");
        Recover(); // no roll number: nothing happens
        rowsWithoutRoll = Rows();

        Type(RecoverRollIds::Roll, "12");
        Recover();
        // Both fields are expected to be empty after a recovery. The second round relies on it,
        // since keyClicks adds to the text already in a field.
        opAfter = Edit(RecoverRollIds::Operator)->text().toStdString();
        rollAfter = Edit(RecoverRollIds::Roll)->text().toStdString();
        openAfter = m_dlg.isVisible();

        // Today's only, and Enter does the same as the button.
        Type(RecoverRollIds::Operator, "MARIO");
        Type(RecoverRollIds::Roll, "12");
        ToggleToday();
        QTest::keyClick(Edit(RecoverRollIds::Roll), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(rowsWithoutRoll, "");
    EXPECT_EQ(opAfter + rollAfter, "");
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(
        m_boxes,
        (std::vector<std::string>{
            "Recupero del rullino 12 dell'operatore MARIO riuscito con successo\nNumero foto importate: 2",
            "Recupero del rullino 12 dell'operatore MARIO riuscito con successo\nNumero foto importate: 1",
        }));
    // The second recovery registers P0000002.JPG again, and its counter starts from 1 instead of
    // going on to 3.
    EXPECT_EQ(Rows(), "MARIO|12|1|P0000001.JPG\nMARIO|12|2|P0000002.JPG\nMARIO|12|1|P0000002.JPG");
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(0, 0, 0));
}

TEST_F(RecoverRollDlgTest, AFailedRecoveryIsToldWithRollAndOperator)
{
    struct Case
    {
        const char* name;
        const char* op;
        const char* roll;
        bool unplug;
        const char* box;
    } const cases[] = {
        // Without the check it would lead back to the roll folder, and find its two pictures.
        {"a roll that is no folder name", "MARIO", "../MARIO/12", false,
         "Impossibile recuperare il rullino ../MARIO/12 dell'operatore MARIO."},
        {"an unreachable archive", "MARIO", "12", true,
         "Impossibile recuperare il rullino 12 dell'operatore MARIO."},
    };
    // The same dialog is opened once for each case. The loop never reconnects the archive, so the
    // case that unplugs it has to come last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unplug) m_archive.Unplug();
        m_boxes.clear();
        Run([&] {
            Type(RecoverRollIds::Operator, c.op);
            Type(RecoverRollIds::Roll, c.roll);
            Recover();
        });
        EXPECT_EQ(m_boxes, std::vector<std::string>{c.box});
    }
}

} // namespace
