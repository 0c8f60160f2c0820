// The statistics dialog as the operator uses it: a range of days typed into the pickers, "Conferma", the
// tree read back against the photos and totals the test archived, and the printout on a system printer.
#include "station/dialogs/StatisticsDlg.h"

#include "platform/spool/FakePrintSpool.h"
#include "platform/spool/SystemSpool.h"
#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"
#include "platform/ui/PrintDialog.h"
#include "resources/templates/StatisticsIds.h"
#include "station/dialogs/StatisticsView.h"
#include "station/tests/StoryArchive.h"

#include <QHeaderView>

namespace {

using Tree = std::vector<std::string>; // item texts in tree order, children indented by two blanks

class StatisticsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { FP_REQUIRE_ARCHIVE(m_archive.Archive()); }
    void TearDown() override
    {
        fp::ui::SetPrintDialogHandler(nullptr);
        fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    }

    // The photos of the first days of December, and two on either side of the range the tests choose.
    void ArchiveDecember()
    {
        m_archive.Photo("OP1", "GARA", "2026-12-01 00:00:00", 2); // the start day's midnight
        m_archive.Photo("OP1", "GARA", "2026-12-02 10:00:00", 0);
        m_archive.Photo("OP2", "GARA", "2026-12-03 23:59:59", 1); // the end day's last second
        m_archive.Photo("OP2", "GARA ", "2026-12-02 11:00:00", -1);
        m_archive.Photo("OP1", "  ", "2026-12-02 12:00:00", 3);
        m_archive.Photo("OP2", "SPOSI", "2026-12-02 13:00:00", 4);
        m_archive.Photo("OP9", "GARA", "2026-11-30 23:59:59", 5);
        m_archive.Photo("OP9", "GARA", "2026-12-04 00:00:00", 5);
        m_archive.Total("OP1", "2026-12-01", 7, 0, -1);
        m_archive.Total("OP2", "2026-12-03", 5, 0, -1);
        m_archive.Total("OP1", "2026-11-30", 100, 0, -1);
        m_archive.Total("OP1", "2026-12-04", 50, 0, -1);
    }

    // Types the range and presses "Conferma".
    void Confirm(const QDate& start, const QDate& end)
    {
        TypeDate(m_dlg.GetDlgItem<QDateEdit>(StatisticsIds::StartDate), start);
        TypeDate(m_dlg.GetDlgItem<QDateEdit>(StatisticsIds::EndDate), end);
        ClickButton(m_dlg.GetDlgItem<QPushButton>(StatisticsIds::Confirm));
    }

    Tree Shown() const
    {
        Tree tree;
        CColumnTreeCtrl& ctrl = *m_dlg.m_pView->GetTreeCtrl();
        for (int i = 0; i < ctrl.topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = ctrl.topLevelItem(i);
            tree.push_back(CColumnTreeCtrl::GetItemText(root));
            for (int j = 0; j < root->childCount(); ++j)
                tree.push_back("  " + CColumnTreeCtrl::GetItemText(root->child(j)));
        }
        return tree;
    }

    StoryArchive m_archive;
    CStatisticsDlg m_dlg;
};

TEST_F(StatisticsDlgTest, ConfermaCountsThePhotosOfTheRangePerEventAndOperatorAndOverAllEvents)
{
    ArchiveDecember();
    Tree before, shown;
    bool stillOpen = false;
    QRect viewPlace, framePlace;
    QStringList columns;
    RunModalWith(m_dlg, [&] {
        before = Shown();
        Confirm(QDate(2026, 12, 1), QDate(2026, 12, 3));
        shown = Shown();
        stillOpen = m_dlg.isVisible();
        viewPlace = m_dlg.m_pView->geometry();
        framePlace = m_dlg.m_frame->geometry();
        QHeaderView& header = *m_dlg.m_pView->GetHeaderCtrl();
        for (int i = 0; i < header.count(); ++i)
            columns << header.model()->headerData(i, Qt::Horizontal).toString() + "=" +
                           QString::number(header.sectionSize(i));
    });
    EXPECT_TRUE(before.empty());
    EXPECT_TRUE(stillOpen);
    // The options dialog, which opens this one, puts the colours back.
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(114, 200, 146));
    EXPECT_EQ(viewPlace, framePlace.adjusted(2, 2, -2, -2));
    EXPECT_EQ(columns, QStringList({"Evento/Operatore=180", "Scatti=100", "Stampe=100", "%=60"}));
    // Blank events show as "NO EVENTO"; "GARA " is a group of its own under the trimmed name. Each event's
    // first operator starts from nothing, and so does the pass over all events.
    EXPECT_EQ(shown, (Tree{
                         "TUTTI GLI EVENTI\t6/12\t10\t166.67",
                         "  OP1\t3\t5\t166.67",
                         "  OP2\t3\t5\t166.67",
                         "NO EVENTO\t1\t3\t300.00",
                         "  OP1\t1\t3\t300.00",
                         "GARA\t3\t3\t100.00",
                         "  OP1\t2\t2\t100.00",
                         "  OP2\t1\t1\t100.00",
                         "GARA\t1\t0\t  0.00",
                         "  OP2\t1\t0\t  0.00",
                         "SPOSI\t1\t4\t400.00",
                         "  OP2\t1\t4\t400.00",
                     }));
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

TEST_F(StatisticsDlgTest, ARangeWithoutPhotosLeavesOnlyTheEmptyAllEventsItemAndAFailedArchiveShowsItsBox)
{
    ArchiveDecember();
    Tree empty, unplugged;
    RunModalWith(m_dlg, [&] {
        Confirm(QDate(2026, 12, 1), QDate(2026, 12, 3));
        Confirm(QDate(2027, 1, 1), QDate(2027, 1, 31));
        empty = Shown();
        m_archive.Unplug();
        Confirm(QDate(2026, 12, 1), QDate(2026, 12, 3));
        unplugged = Shown();
    });
    EXPECT_EQ(empty, (Tree{"TUTTI GLI EVENTI\t0/0\t0"}));
    EXPECT_TRUE(unplugged.empty());
    ASSERT_EQ(m_archive.m_boxes.size(), 1u);
    EXPECT_NE(m_archive.m_boxes[0].text.find("ODBC Error"), std::string::npos) << m_archive.m_boxes[0].text;
}

TEST_F(StatisticsDlgTest, StampaStatisticaPrintsTheTreeOnTheChosenPrinterAfterConferma)
{
    ArchiveDecember();
    auto owned = std::make_unique<FakePrintSpool>();
    FakePrintSpool& spool = *owned;
    spool.AddPrinter("Ufficio", {210, 297, 827, 1169, 100});
    SystemSpool system(std::move(owned));
    std::vector<std::string> offered;
    int asked = 0;
    std::string choice = "Ufficio";
    fp::ui::SetPrintDialogHandler([&](const std::vector<std::string>& printers) {
        offered = printers;
        ++asked;
        return fp::ui::PrintDialogAnswer{choice.empty() ? 2 : 1, choice};
    });
    std::size_t beforeConferma = 99, cancelled = 99;
    RunModalWith(m_dlg, [&] {
        ClickButton(m_dlg.GetDlgItem<QPushButton>(StatisticsIds::Print));
        beforeConferma = spool.Documents().size();
        Confirm(QDate(2026, 12, 1), QDate(2026, 12, 3));
        choice.clear();
        ClickButton(m_dlg.GetDlgItem<QPushButton>(StatisticsIds::Print));
        cancelled = spool.Documents().size();
        choice = "Ufficio";
        ClickButton(m_dlg.GetDlgItem<QPushButton>(StatisticsIds::Print));
    });
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(offered, (std::vector<std::string>{"Ufficio"}));
    EXPECT_EQ(beforeConferma, 0u);
    EXPECT_EQ(cancelled, 0u);
    const auto documents = spool.Documents();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].title, "Fotopiazza - Statistica");
    ASSERT_EQ(documents[0].pages.size(), 1u); // 12 lines fit one page
    EXPECT_EQ(m_dlg.m_nItems, 12);
    EXPECT_EQ(m_dlg.m_nPages, 1);
    const int L = m_dlg.m_nLineHeight;
    EXPECT_EQ(m_dlg.m_nLinesPerPage, (1169 - 9 * L) / L);
    EXPECT_EQ(m_dlg.m_nLeftMargin, (827 - m_dlg.m_nLineWidth) / 2);
    // Ink where the title, the rules and the twelve lines are, and none below them.
    const QImage& page = documents[0].page;
    const auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_FALSE(inked(0, 2 * L));
    EXPECT_TRUE(inked(2 * L, 3 * L));
    EXPECT_TRUE(inked(4 * L - 1, 4 * L + 1));
    EXPECT_TRUE(inked(18 * L, 19 * L));
    EXPECT_FALSE(inked(19 * L + 1, page.height()));
}

} // namespace
