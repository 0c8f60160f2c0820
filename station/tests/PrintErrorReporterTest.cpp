// The printer pool's reports to the operator, shown through the main sheet.
#include "printing/PrintErrorReporter.h"
#include "platform/testing/Deadline.h"
#include "platform/testing/TestArchive.h"
#include "resources/StringTable.h"
#include "station/MainSheet.h"
#include "testing/KioskOperator.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// The numbers in brackets are the two address arguments, 0 and 3, that the tests pass after the
// kind of report.
const std::string kAddressed = "FOTO PIAZZA: errore in stampa (0,3)";

class PrintErrorReporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_test.QueueOnlyStation(m_db.Connect());
        m_sheet.OnInitDialog();
        m_reporter.SetMainSheet(&m_sheet);
    }
    void TearDown() override { m_sheet.OnDestroy(); }

    // The reporter keeps a pointer to the sheet and is declared after it, so it is destroyed
    // first.
    TestApp m_test;
    TestArchive m_db{TestEngine::SQLite};
    CMainSheet m_sheet;
    CPrintErrorReporter m_reporter;
};

TEST_F(PrintErrorReporterTest, NoticesAndQuestionsCarryTheAddressAndANoAnswersNo)
{
    // The rescan question is expected without "(0,3)", although it is asked with the same two
    // numbers as the others. Answer 1 becomes true and 2 becomes false.
    KioskOperator op({{kAddressed + "\nCarta terminata", 1},
                      {kAddressed + "\nRiprovare?", 2},
                      {"FOTO PIAZZA: errore in stampa\n" + LoadStringResource(9103), 1}});
    // One worker makes the three reports in turn. The braces of the pair evaluate from left to
    // right, so the retry question is asked before the rescan one, in the operator's order.
    auto asked = std::async(std::launch::async, [&] {
        m_reporter.Notify("Carta terminata", kPrinterNotice, 0, 3);
        return std::pair{m_reporter.Ask("Riprovare?", kPrinterRetry, 0, 3),
                         m_reporter.Ask(LoadStringResource(9103), kPrinterRescan, 0, 3)};
    });
    const auto [retry, rescan] = PumpUntil(asked);
    EXPECT_FALSE(retry);
    EXPECT_TRUE(rescan);
    // Three boxes, each opened and closed, make six entries. The same count after the calls
    // without a sheet shows that those opened no box.
    EXPECT_EQ(op.log.size(), 6u);

    // Without a main sheet nothing is shown and the answer is no.
    CPrintErrorReporter alone;
    alone.Notify("Carta terminata", kPrinterNotice, 0, 3);
    EXPECT_FALSE(alone.Ask("Riprovare?", kPrinterRetry, 0, 3));
    EXPECT_EQ(op.log.size(), 6u);
}

TEST_F(PrintErrorReporterTest, ASecondReportWaitsForTheFirstQuestionsAnswer)
{
    const std::string first = kAddressed + "\nprima";
    const std::string second = "FOTO PIAZZA: errore in stampa (1,4)\nseconda";
    KioskOperator op({{first, 1}, {second, 1}});
    // The future lives outside the callback because the destructor of a future from std::async
    // waits for its task. Destroyed inside the callback, it would block the user-interface thread
    // on a notice that needs this very thread.
    std::future<BOOL> notified;
    // The second report starts only when the first question is already on screen, so it is bound
    // to find the operator busy.
    op.onOpen = [&](const std::string& message) {
        if (message == first)
            notified = std::async(std::launch::async, [&] {
                m_reporter.Notify("seconda", kPrinterNotice, 1, 4);
                return TRUE;
            });
    };
    auto asked = std::async(std::launch::async, [&] { return m_reporter.Ask("prima", kPrinterRetry, 0, 3); });
    EXPECT_TRUE(PumpUntil(asked));
    // A future can be waited on only once it has a task, so events are handled until the callback
    // has assigned it.
    while (!notified.valid())
        QApplication::processEvents();
    EXPECT_TRUE(PumpUntil(notified));
    EXPECT_EQ(op.log, (std::vector<std::string>{"open " + first, "close " + first, "open " + second,
                                                "close " + second}));
}

TEST_F(PrintErrorReporterTest, ThePrinterListReadsWhileTheRescanQuestionIsOpen)
{
    m_reporter.SetTypeMask(kPrinterKodak8650);
    // The list starts with one entry, so an empty list afterwards proves that the callback ran and
    // replaced it.
    std::vector<PrinterInfo> seen{PrinterInfo{}};
    KioskOperator op({{"FOTO PIAZZA: errore in stampa\n" + LoadStringResource(9103), 2}});
    // The list is read on the user-interface thread while the worker is still inside RefreshCount,
    // waiting for its answer. A lock held across the question and needed by GetPrinterList would
    // hang both threads here.
    op.onOpen = [&](const std::string&) { seen = m_reporter.GetPrinterList(); };
    auto found = std::async(std::launch::async, [&] { return m_reporter.RefreshCount(); });
    EXPECT_EQ(PumpUntil(found), 0);
    EXPECT_TRUE(seen.empty());
    // One box, opened and closed: the no ends the search, and the question is not asked again.
    EXPECT_EQ(op.log.size(), 2u);
}

} // namespace
