// The spooler over scripted printers and the print queue of an SQLite archive.
#include "archive/JobClaims.h"
#include "archive/SpoolerSet.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/Deadline.h"
#include "platform/testing/TestArchive.h"
#include "printing/SpoolerDlg.h"
#include "testing/PrinterTestSheets.h"
#include "testing/ScriptedPrinters.h"
#include "testing/SimulatedAspi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

constexpr MediaCode kPaper = 4;
constexpr MediaCode kOtherPaper = 5;
constexpr COLORREF kRed = RGB(230, 20, 20);
constexpr COLORREF kBlue = RGB(20, 20, 230);
constexpr COLORREF kGreen = RGB(20, 230, 20);

// Photos go through a JPEG file before they reach the printer, so a channel may drift. A
// difference of 23 still matches and 24 does not. The three test colours lie 210 apart in two
// channels, so they cannot be mistaken for each other.
bool Near(COLORREF a, COLORREF b)
{
    auto close = [](int x, int y) { return std::abs(x - y) < 24; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

// Each test queues rows in the SQLite archive, starts the dialog's spooler and waits until the
// database and the scripted printers reach the expected state. The spooler works on its own
// threads, so results are awaited and never read straight after the start.
class SpoolerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FP_REQUIRE_ARCHIVE(m_db);
        m_archive.SetConnect(m_db.Connect());
        CPhotoStationApp& app = m_archive.App();
        app.WriteProfileString("SCSI", "Targets", "[0]");
        app.WriteProfileInt("Program Setting", "Spool Time", 50);
        ScriptedDevice& device = m_printers.Add(0, 1);
        // The device's fields are also used while the spooler runs, so they are set under the
        // printers' lock. Tests that call Add(0, 1) again do not set the paper a second time and
        // rely on the one given here.
        auto lock = m_printers.Lock();
        device.paper = kPaper;
    }
    void TearDown() override
    {
        // The spooler has to be over when Stop returns, because the check follows at once and the
        // members it works with are destroyed after this.
        m_archive.App().m_threadGate.Stop();
        EXPECT_FALSE(m_dlg.IsSpoolerStarted());
    }

    // A photo of one colour, and a job of it.
    CSpoolItem Job(const std::string& operatorName, COLORREF colour, LONG copies, PaperFormatMask mask)
    {
        // The photo is named after the operator, so two jobs of one operator in the same test
        // would share a file and the later colour would replace the earlier.
        const std::string path = m_archive.Folder() + operatorName + ".jpg";
        SaveOneColourPhoto(path, colour);
        CSpoolItem item;
        item.m_strPath = path;
        item.m_strOperator = operatorName;
        item.m_fAspectRatio = 1.37f;
        item.m_nCopies = copies;
        item.m_nPriority = kPriorityNormal;
        item.m_dwPaperMask = mask;
        return item;
    }
    LONG Queue(const CSpoolItem& item)
    {
        // The id is asked of the same set that inserted the row. Tests keep it to delete the job
        // or to look up its claim.
        CSpoolerSet set;
        set.AddJob(item, FALSE);
        return set.GetLastInsertId();
    }

    std::string Rows() const
    {
        // One line per job in the order of queueing, as state|copies|priority, and empty once the
        // queue is empty. A job just queued with one copy reads 0|1|200; state 1 means that the
        // spooler has taken it.
        return m_db.Sql("SELECT stato, numero_copie, priorita FROM spooler ORDER BY id");
    }
    std::string Story() const
    {
        // One line per booking, as operator|copies printed|paper code.
        return m_db.Sql("SELECT operatore, stampate, formato_carta FROM story ORDER BY id");
    }
    // Counts print commands, not copies: a job of three copies sent in one command counts as 1.
    size_t Printed() { return m_printers.AllPrints().size(); }

    static std::string SplitCode(MediaCode paper)
    {
        // Half-sheet work is booked under the paper code with the split flag joined to it, so it
        // differs from whole sheets of the same paper.
        return std::to_string(static_cast<LONG>(static_cast<DWORD>(paper) | PAPER_SPLIT));
    }

    ArchiveFixture m_archive;
    TestArchive m_db{TestEngine::SQLite};
    SimulatedAspi m_aspi;
    ScriptedPrinters m_printers;
    // Declared last and therefore destroyed first, while the printers and the archive still exist.
    CSpoolerDlg m_dlg;
};

TEST_F(SpoolerTest, ASingleJobPrintsItsCopiesDeletesItsRowAndBooksThem)
{
    m_archive.App().WriteProfileInt("Program Setting", "Laminate", 1);
    Queue(Job("MARIO", kRed, 3, PaperBit(kPaper)));
    ASSERT_TRUE(m_dlg.StartSpooler(0));
    // The print, the deletion of the row and the booking are seen from another thread and need not
    // appear together, so all three are awaited before anything is compared.
    Await("the spooler", [&] { return Printed() == 1 && Rows().empty() && !Story().empty(); });
    const ScriptedPrint print = m_printers.Prints(0, 1).at(0);
    EXPECT_EQ(print.copies, 3);
    // The Laminate setting of 1 reaches the printer as 0, so the two values do not use the same
    // numbering.
    EXPECT_EQ(print.laminate, 0);
    EXPECT_EQ(print.scaleMode, 5);
    EXPECT_EQ(print.width, 120);
    EXPECT_TRUE(Near(print.lower, kRed));
    EXPECT_EQ(Story(), "MARIO|3|4");
    EXPECT_EQ(m_dlg.m_nPrinters, 1);
}

TEST_F(SpoolerTest, AHalfSheetJobOfFiveCopiesPrintsTwoSheetsAndSendsOneBack)
{
    // Five halves make 5 / 2 = 2 full sheets, which use four copies, and one copy is left. Four
    // are booked, and the row stays with one copy at priority 0 instead of the 200 it was queued
    // with.
    Queue(Job("ANNA", kBlue, 5, PaperBit(kPaper) | PAPER_SPLIT));
    m_dlg.StartSpooler(0);
    // The copy sent back waits for a partner, shown as printing.
    Await("the spooler", [&] { return Printed() == 1 && Rows() == "1|1|0" && !Story().empty(); });
    const ScriptedPrint print = m_printers.Prints(0, 1).at(0);
    EXPECT_EQ(print.copies, 2);
    EXPECT_TRUE(Near(print.lower, kBlue));
    EXPECT_TRUE(Near(print.upper, kBlue));
    EXPECT_EQ(Story(), "ANNA|4|" + SplitCode(kPaper));
}

TEST_F(SpoolerTest, TwoOneCopyHalvesShareASheet)
{
    Queue(Job("ANNA", kRed, 1, PaperBit(kPaper) | PAPER_SPLIT));
    m_dlg.StartSpooler(0);
    // The first half must be held before the second is queued, which fixes who gets the lower
    // place. Its row is in state 1 but keeps priority 200, since no copy of it was sent back.
    Await("the spooler", [&] { return Rows() == "1|1|200"; });
    Queue(Job("BEPPE", kBlue, 1, PaperBit(kPaper) | PAPER_SPLIT));
    Await("the spooler",
          [&] { return Printed() == 1 && Rows().empty() && Story().find('\n') != std::string::npos; });
    const ScriptedPrint print = m_printers.Prints(0, 1).at(0);
    EXPECT_TRUE(Near(print.lower, kRed));
    EXPECT_TRUE(Near(print.upper, kBlue));
    EXPECT_EQ(Story(), "ANNA|1|" + SplitCode(kPaper) + "\nBEPPE|1|" + SplitCode(kPaper));
}

TEST_F(SpoolerTest, AOneCopyHalfThenFourCopiesPairsAndSendsTheRestBackTwice)
{
    // Five halves again, but from two jobs: the pair takes one of the partner's four copies, the
    // next sheet takes two of the remaining three, and one stays in the queue.
    Queue(Job("ANNA", kRed, 1, PaperBit(kPaper) | PAPER_SPLIT));
    Queue(Job("BEPPE", kBlue, 4, PaperBit(kPaper) | PAPER_SPLIT));
    m_dlg.StartSpooler(0);
    // The pair, then a sheet of the partner's 3 copies twice, and its last copy waits.
    Await("the spooler", [&] { return Printed() == 2 && Rows() == "1|1|0"; });
    const std::vector<ScriptedPrint> prints = m_printers.Prints(0, 1);
    EXPECT_TRUE(Near(prints[0].lower, kRed));
    EXPECT_TRUE(Near(prints[0].upper, kBlue));
    EXPECT_EQ(prints[1].copies, 1);
    EXPECT_TRUE(Near(prints[1].lower, kBlue));
    EXPECT_TRUE(Near(prints[1].upper, kBlue));
}

TEST_F(SpoolerTest, AStationThatDoesNotPrintStartsNoSpooler)
{
    m_archive.App().m_nSpoolerId = 5;
    Queue(Job("MARIO", kRed, 1, PaperBit(kPaper)));
    EXPECT_FALSE(m_dlg.StartSpooler(0));
    // Asking for a recovery does not make this station print either: the row must still be in
    // state 0 afterwards.
    EXPECT_EQ(m_dlg.RecoverQueue(TRUE), 1);
    // That nothing prints cannot be awaited, so a fixed pause gives a wrongly started spooler the
    // time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Printed(), 0u);
    EXPECT_EQ(Rows(), "0|1|200");
}

TEST_F(SpoolerTest, WithoutPrintersANoEndsTheSpoolerAndTheNextStartBeginsAgain)
{
    m_printers.Switch(0, 1, false);
    Queue(Job("MARIO", kRed, 1, PaperBit(kPaper)));
    m_dlg.StartSpooler(0);
    // Without a main sheet the rescan question is answered no.
    Await("the spooler", [&] { return !m_dlg.IsSpoolerStarted(); });
    EXPECT_EQ(m_dlg.m_nPrinters, 0);
    // The printer comes back before the second start. The job was left in the queue by the first
    // run, so the same dialog object must be able to start again and print it.
    m_printers.Switch(0, 1, true);
    EXPECT_TRUE(m_dlg.StartSpooler(0));
    Await("the spooler", [&] { return Printed() == 1 && Rows().empty(); });
}

TEST_F(SpoolerTest, AClosedRunEventHoldsTheNextPassButNotAPrintUnderWay)
{
    ScriptedDevice& device = m_printers.Add(0, 1);
    {
        auto lock = m_printers.Lock();
        device.printTime = std::chrono::milliseconds(300);
    }
    // Atomic because the callback counts during the print while the test reads the number from its
    // own thread.
    std::atomic<int> started{0};
    m_printers.onPrint = [&](int, int, bool bStarted) {
        if (bStarted) ++started;
    };
    m_dlg.StartSpooler(0);
    Queue(Job("MARIO", kRed, 1, PaperBit(kPaper)));
    Await("the spooler", [&] { return started == 1; });
    // Paused while the 300 ms print is still running: that print has to finish and remove its row,
    // but the job queued next must not be taken.
    m_dlg.PauseSpooler();
    Queue(Job("LUCA", kBlue, 1, PaperBit(kPaper)));
    Await("the spooler", [&] { return Printed() == 1; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Still the first print alone, and the only row left is the second job, untouched in state 0.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Rows(), "0|1|200");
    m_dlg.ResumeSpooler();
    Await("the spooler", [&] { return Printed() == 2 && Rows().empty(); });
    // The callback refers to a local counter and the printers outlive this function, so it is
    // removed before the counter goes.
    m_printers.onPrint = nullptr;
}

TEST_F(SpoolerTest, ASpoolerExceptionPutsBackOnlyWhatNoJobIsPrinting)
{
    // The slow printer prints the first job while the spooler's question to the second fails.
    m_archive.App().WriteProfileString("SCSI", "Targets", "[0,1 2]");
    ScriptedDevice& first = m_printers.Add(0, 1);
    ScriptedDevice& second = m_printers.Add(0, 2);
    int failures = 1;
    {
        auto lock = m_printers.Lock();
        first.printTime = std::chrono::milliseconds(400);
        second.paper = kPaper;
        // The counter starts at 1, so the first question throws and later ones pass. It is below 1
        // at the end only if the question was really asked.
        second.onMedia = [&failures] {
            if (failures-- > 0) throw std::runtime_error("status lost");
        };
    }
    Queue(Job("MARIO", kRed, 1, PaperBit(kPaper)));
    Queue(Job("LUCA", kBlue, 1, PaperBit(kPaper)));
    m_dlg.StartSpooler(0);
    Await("the spooler", [&] { return Printed() == 2 && Rows().empty(); });
    // Time for a second print of the first job to appear, should its row have been put back while
    // it was still printing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<ScriptedPrint> prints = m_printers.AllPrints();
    ASSERT_EQ(prints.size(), 2u);
    // Two prints of different colours mean that each job was printed once, and not one of them
    // twice.
    EXPECT_FALSE(Near(prints[0].lower, prints[1].lower));
    EXPECT_LT(failures, 1);
}

TEST_F(SpoolerTest, ADeletedWaitingHalfIsNotPrintedAndHalvesPairOnlyForOnePaper)
{
    m_archive.App().WriteProfileString("SCSI", "Targets", "[0,1 2]");
    ScriptedDevice& other = m_printers.Add(0, 2);
    {
        auto lock = m_printers.Lock();
        other.paper = kOtherPaper;
    }
    const LONG deleted = Queue(Job("ANNA", kRed, 1, PaperBit(kPaper) | PAPER_SPLIT));
    m_dlg.StartSpooler(0);
    Await("the spooler", [&] { return Rows() == "1|1|200"; });
    // The row goes while the spooler already holds this half in memory, waiting for a partner.
    CSpoolerSet().DeleteJob(deleted);
    // A half for the other paper waits on its own; one for the first paper takes the deleted one's place.
    Queue(Job("BEPPE", kBlue, 1, PaperBit(kOtherPaper) | PAPER_SPLIT));
    Queue(Job("CARLA", kGreen, 1, PaperBit(kPaper) | PAPER_SPLIT));
    Await("the spooler", [&] { return Rows() == "1|1|200\n1|1|200"; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Had the green half met the deleted one, or the half for the other paper, a sheet would have
    // been printed by now.
    EXPECT_EQ(Printed(), 0u);
    // Completes the blue half on the second printer, the one loaded with the other paper. The row
    // that remains is the green half.
    Queue(Job("DINO", kRed, 1, PaperBit(kOtherPaper) | PAPER_SPLIT));
    Await("the spooler", [&] { return Printed() == 1 && Rows() == "1|1|200"; });
    const ScriptedPrint print = m_printers.Prints(0, 2).at(0);
    EXPECT_TRUE(Near(print.lower, kBlue));
    EXPECT_TRUE(Near(print.upper, kRed));
}

TEST_F(SpoolerTest, AJobThreadFailingBeforeThePrintKeepsItsRowsAndAfterItDeletesThem)
{
    ScriptedDevice& device = m_printers.Add(0, 1);
    int failures = 2; // the spooler's paper question, then the job thread's
    {
        auto lock = m_printers.Lock();
        // Counts down before comparing: the first question leaves 1 and passes, the second reaches
        // 0 and throws, and later ones are negative and pass, so the recovered job can print.
        device.onMedia = [&failures] {
            if (--failures == 0) throw std::runtime_error("status lost");
        };
    }
    const LONG failed = Queue(Job("MARIO", kRed, 1, PaperBit(kPaper)));
    m_dlg.StartSpooler(0);
    // Left printing, unclaimed, for the next recovery, which prints it once.
    Await("the spooler", [&] { return Rows() == "1|1|200" && !JobClaims::Station().IsClaimed(failed); });
    EXPECT_EQ(Printed(), 0u);
    EXPECT_EQ(m_dlg.RecoverQueue(TRUE), 1);
    Await("the spooler", [&] { return Printed() == 1 && Rows().empty() && !Story().empty(); });

    // Printed, the job goes although its booking fails.
    m_db.Sql("ALTER TABLE story RENAME TO story_gone");
    Queue(Job("LUCA", kBlue, 1, PaperBit(kPaper)));
    // The booking has no table to write to and the error ends up in a message box. The row must go
    // all the same, or the next recovery would print the photo again.
    Await("the spooler", [&] { return Printed() == 2 && Rows().empty() && !m_archive.Boxes().empty(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Printed(), 2u);
    EXPECT_EQ(m_db.Sql("SELECT operatore, stampate FROM story_gone"), "MARIO|1");
}

TEST_F(SpoolerTest, APairCutShortBeforeThePrintLeavesBothJobsWholeForTheRecovery)
{
    ScriptedDevice& device = m_printers.Add(0, 1);
    int setups = 0;
    {
        auto lock = m_printers.Lock();
        // Only the first setup throws, which is before its sheet prints; the setups after the
        // recovery go through.
        device.onSetup = [&setups] {
            if (++setups == 1) throw std::runtime_error("status lost");
        };
    }
    const LONG first = Queue(Job("ANNA", kRed, 1, PaperBit(kPaper) | PAPER_SPLIT));
    const LONG second = Queue(Job("BEPPE", kBlue, 4, PaperBit(kPaper) | PAPER_SPLIT));
    m_dlg.StartSpooler(0);
    // No copy of the partner went back for a sheet that never printed.
    Await("the spooler", [&] {
        return Rows() == "1|1|200\n1|4|200" && !JobClaims::Station().IsClaimed(first) &&
               !JobClaims::Station().IsClaimed(second);
    });
    // Both rows kept their copies and priority 200. A copy sent back would have shown as a changed
    // count or as priority 0.
    EXPECT_EQ(Printed(), 0u);
    // Recovered: the pair, a sheet of the partner twice, and its last copy waits on its own row.
    m_dlg.RecoverQueue(TRUE);
    // The recovery starts from the full four copies: one goes to the pair, two to a sheet of their
    // own, and one is left at priority 0.
    Await("the spooler", [&] { return Printed() == 2 && Rows() == "1|1|0"; });
    const std::vector<ScriptedPrint> prints = m_printers.Prints(0, 1);
    EXPECT_TRUE(Near(prints[0].lower, kRed));
    EXPECT_TRUE(Near(prints[0].upper, kBlue));
    EXPECT_EQ(prints[1].copies, 1);
    EXPECT_EQ(m_db.Sql("SELECT id FROM spooler"), std::to_string(second));
}

} // namespace
