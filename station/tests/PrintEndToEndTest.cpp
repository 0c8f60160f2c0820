// A print from the print page through the queue, the spooler and the printer pool to a Kodak 8650 on the
// simulated SCSI bus.
#include "station/tests/PrintPageFixture.h"
#include "testing/SimulatedAspi.h"
#include "testing/SimulatedKodak8650.h"

using namespace PrintPageIds;

namespace {

constexpr BYTE kA4 = 2;

class PrintEndToEndTest : public PrintPageFixture
{
protected:
    // m_kodak is a reference to a device attached to m_aspi's bus, so m_aspi must be declared, and
    // thus built, before it.
    PrintEndToEndTest() : m_kodak(m_aspi.Bus().Attach<SimulatedKodak8650>(0, 0, 0))
    {
        App().m_nSpoolerId = 0; // this station prints
        App().WriteProfileString("SCSI", "Targets", "[0]");
        App().WriteProfileInt("Program Setting", "Spool Time", 50);
        App().WriteProfileString("Drives", "C", m_test.Folder());
        // The mask 4 is 1 << 2, the bit of paper code kA4, so the first print button asks for the
        // paper set in the simulated printer below.
        App().WriteProfileInt("Program Setting", "Media Size 1", 4);
        m_kodak.SetMediaIndex(kA4);
    }

    // Copy intervals pass while the spooler works, until the queue is empty again.
    bool AwaitEmptyQueue()
    {
        // qWaitFor handles events between its polls, which lets the sheet go on working. Each poll
        // moves the printer on by one Tick and then counts the queue's rows; after 60 seconds the
        // result is false.
        return QTest::qWaitFor(
            [&] {
                m_aspi.Bus().WithDevicesHeld([&] { m_kodak.Tick(); });
                return Sql("SELECT COUNT(*) FROM spooler") == "0";
            },
            60000);
    }
    std::vector<SimulatedPrinter::Sheet> Sheets()
    {
        // The list is copied while the devices are held, so the caller can look at it without the
        // printer changing it.
        std::vector<SimulatedPrinter::Sheet> sheets;
        m_aspi.Bus().WithDevicesHeld([&] { sheets = m_kodak.Sheets(); });
        return sheets;
    }

    SimulatedAspi m_aspi;
    SimulatedKodak8650& m_kodak;
};

TEST_F(PrintEndToEndTest,
       APrintOfThreeCopiesIsPrintedOnceAndLeavesTheQueueAndTheBlankRecordPrintsFromItsLayout)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    const CFotoInfo photo = AddPhoto(7, 12);
    std::vector<SimulatedPrinter::Sheet> first;
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        Click(page, CopiesUp);
        Click(page, CopiesUp);
        Click(page, PrintButtons[0]);
        ASSERT_TRUE(AwaitEmptyQueue());
        // Taken before the blank record is printed, so that it holds the sheets of the three-copy
        // job alone.
        first = Sheets();

        CFotoInfo blank;
        blank.m_nId = kBlankFotoId;
        blank.m_fAspectRatio = 1.37f;
        // The page asks m_current for its photo, so replacing the record here changes what the
        // next press prints.
        m_current.m_photo = blank;
        Click(page, PrintButtons[0]);
        ASSERT_TRUE(AwaitEmptyQueue());
    });
    ASSERT_EQ(first.size(), 1u);
    // Three copies make one sheet entry with a count of 3, not three entries.
    EXPECT_EQ(first[0].copies, 3);
    EXPECT_EQ(first[0].copiesPrinted, 3);
    const std::vector<SimulatedPrinter::Sheet> sheets = Sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].copies, 1);
    EXPECT_GT(sheets[1].width, 0);
    EXPECT_TRUE(m_kodak.Refusals().empty());
    // The archive's one photo row counts the three copies of the first job, and the blank record's
    // copy adds nothing to it.
    EXPECT_EQ(Sql("SELECT posizione FROM fotografie"), "3");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM spooler"), "0");
}

} // namespace
