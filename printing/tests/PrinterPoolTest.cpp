// The printer pool over scripted printers on a simulated bus.
#include "printing/PrinterPool.h"
#include "resources/StringTable.h"
#include "testing/ScriptedPrinters.h"
#include "testing/SimulatedAspi.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

struct Question
{
    std::string text;
    int code, adapter, target;
};

// A pool whose operator answers the questions from a script, recording them.
class AskingPool : public CPrinterPool
{
public:
    // The scripted printers count as this type; with another mask the pool would find none, as the
    // last test shows.
    AskingPool() { SetTypeMask(kPrinterKodak8650); }
    BOOL Ask(const std::string& text, int code, int adapter, int target) override
    {
        questions.push_back({text, code, adapter, target});
        // Without a script the answer is no, so a test that forgets to set one ends its search
        // instead of asking forever.
        return answer ? answer() : FALSE;
    }

    std::vector<Question> questions;
    std::function<BOOL()> answer;
};

class PrinterPoolTest : public ::testing::Test
{
protected:
    // Enables adapters 0 and 1, and is written before a test builds its pool.
    PrinterPoolTest() { m_test.App().WriteProfileString("SCSI", "Targets", "[0][1]"); }
    // Stopping the gate releases a call that is still waiting for a printer.
    ~PrinterPoolTest() override { m_test.App().m_threadGate.Stop(); }

    TestApp m_test;
    SimulatedAspi m_aspi{2};
    ScriptedPrinters m_printers;
};

std::string Address(CSCSIPrt* printer)
{
    return printer ? std::to_string(printer->GetAdapter()) + ":" + std::to_string(printer->GetTarget())
                   : "null";
}

TEST_F(PrinterPoolTest, FreePrintersAreHandedOutInTurnAndABusyOneIsPassedOver)
{
    m_printers.Add(0, 2);
    m_printers.Add(1, 5);
    AskingPool pool;
    EXPECT_EQ(pool.RefreshCount(), 2);
    std::vector<std::string> handed;
    for (int i = 0; i < 4; ++i) {
        CSCSIPrt* printer = pool.GetNextFreePrinter();
        handed.push_back(Address(printer));
        pool.ReleasePrinter(printer);
    }
    EXPECT_EQ(handed, (std::vector<std::string>{"0:2", "1:5", "0:2", "1:5"}));

    // Four handouts bring the turn back to 0:2. While it is held, the other printer is given out
    // each time, even when the turn is not its own.
    CSCSIPrt* busy = pool.GetNextFreePrinter();
    ASSERT_EQ(Address(busy), "0:2");
    for (int i = 0; i < 3; ++i) {
        CSCSIPrt* printer = pool.GetNextFreePrinter();
        EXPECT_EQ(Address(printer), "1:5");
        pool.ReleasePrinter(printer);
    }
    pool.ReleasePrinter(busy);
    EXPECT_TRUE(pool.questions.empty());
}

TEST_F(PrinterPoolTest, WithEveryPrinterBusyTheCallWaitsForARelease)
{
    m_printers.Add(0, 2);
    m_printers.Add(0, 3);
    AskingPool pool;
    CSCSIPrt* first = pool.GetNextFreePrinter();
    CSCSIPrt* second = pool.GetNextFreePrinter();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto waiting = std::async(std::launch::async, [&] { return pool.GetNextFreePrinter(); });
    // Still waiting after 100 ms shows that the call blocks and does not return null when printers
    // exist but are busy.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    pool.ReleasePrinter(second);
    EXPECT_EQ(waiting.get(), second);
    pool.ReleasePrinter(second);

    // The gate's stop ends the wait with no printer.
    auto stopped = std::async(std::launch::async, [&] {
        CSCSIPrt* busyAgain = pool.GetNextFreePrinter(); // the second is free again
        // The first call takes the free printer and so leaves none, which makes this second call
        // wait until the stop.
        return std::pair{busyAgain, pool.GetNextFreePrinter()};
    });
    // Gives the thread time to take the free printer and reach its wait before the gate is
    // stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_test.App().m_threadGate.Stop();
    const auto [busyAgain, none] = stopped.get();
    EXPECT_EQ(busyAgain, second);
    EXPECT_EQ(none, nullptr);
    pool.ReleasePrinter(first);
    pool.ReleasePrinter(second);
}

TEST_F(PrinterPoolTest, NoPrinterRescansSilentlyOnceThenAsksAndANoGivesNone)
{
    AskingPool pool;
    EXPECT_EQ(pool.GetNextFreePrinter(), nullptr);
    ASSERT_EQ(pool.questions.size(), 1u);
    EXPECT_EQ(pool.questions[0].text, LoadStringResource(9103));
    EXPECT_EQ(pool.questions[0].code, kPrinterRescan);
    EXPECT_EQ(pool.questions[0].adapter, 0);
    EXPECT_EQ(pool.questions[0].target, 0);
    // Adapters 0 and 1 have enabled targets: the silent rescan of both, then none after the no.
    EXPECT_EQ(m_aspi.Bus().Rescans(), (std::vector<int>{0, 1}));

    // A yes rescans again; a printer switched on meanwhile is found.
    pool.answer = [&] {
        m_printers.Add(1, 4);
        return TRUE;
    };
    CSCSIPrt* printer = pool.GetNextFreePrinter();
    EXPECT_EQ(Address(printer), "1:4");
    EXPECT_EQ(pool.questions.size(), 2u);
    pool.ReleasePrinter(printer);
}

TEST_F(PrinterPoolTest, APrinterSwitchedOffIsDroppedSilentlyAndTheLastOneLeadsToDetection)
{
    m_printers.Add(0, 1);
    m_printers.Add(0, 6);
    AskingPool pool;
    EXPECT_EQ(pool.RefreshCount(), 2);
    // The pool still lists 0:6 at this point; it finds out when that printer's turn comes, drops
    // it and goes on to the next without a question.
    m_printers.Switch(0, 6, false);
    std::vector<std::string> handed;
    for (int i = 0; i < 3; ++i) {
        CSCSIPrt* printer = pool.GetNextFreePrinter();
        handed.push_back(Address(printer));
        pool.ReleasePrinter(printer);
    }
    EXPECT_EQ(handed, (std::vector<std::string>{"0:1", "0:1", "0:1"}));
    EXPECT_EQ(pool.GetPrinterList().size(), 1u);
    EXPECT_TRUE(pool.questions.empty());

    // The last one goes off and comes back, as when switched off and on to clear a fault: the empty list is
    // detected again, and the queue goes on.
    m_printers.Switch(0, 1, false);
    // The printer comes back during the question, so one yes is enough and the same call returns
    // it.
    pool.answer = [&] {
        m_printers.Switch(0, 1, true);
        return TRUE;
    };
    CSCSIPrt* printer = pool.GetNextFreePrinter();
    EXPECT_EQ(Address(printer), "0:1");
    EXPECT_EQ(pool.questions.size(), 1u);
    pool.ReleasePrinter(printer);
}

TEST_F(PrinterPoolTest, SixtyAnsweringAddressesKeepTheFirstFiftySix)
{
    // An empty setting lifts the limit to adapters 0 and 1, which the sixty addresses need: at
    // eight targets each they reach adapter 7.
    m_test.App().WriteProfileString("SCSI", "Targets", "");
    for (int address = 0; address < 60; ++address)
        m_printers.Add(address / 8, address % 8);
    AskingPool pool;
    EXPECT_EQ(pool.RefreshCount(), 56);
    PrinterInfo last;
    // Index 55 is the last one kept: 55/8 = 6 and 55%8 = 7 give adapter 6, target 7. Addresses 56
    // to 59 answer but are left out.
    ASSERT_TRUE(pool.GetPrinter(55, last));
    EXPECT_EQ(last.nAdapter, 6);
    EXPECT_EQ(last.nTarget, 7);
    EXPECT_FALSE(pool.GetPrinter(56, last));
    // Detected again, the listed printers are not listed twice.
    EXPECT_EQ(pool.RefreshCount(), 56);
}

TEST_F(PrinterPoolTest, TheListIsACopyWithTheLastPaperAndTheTypeMaskChoosesClasses)
{
    ScriptedDevice& device = m_printers.Add(1, 2);
    {
        // The scripted device is changed under its lock, and the block ends the lock before the
        // pool starts to use the printer.
        auto lock = m_printers.Lock();
        device.paper = 4;
    }
    AskingPool pool;
    // The device answers, but its type is not in the mask, so it is not listed.
    pool.SetTypeMask(kPrinterSonyUP);
    EXPECT_EQ(pool.RefreshCount(), 0);
    pool.SetTypeMask(kPrinterKodak8650);
    EXPECT_EQ(pool.RefreshCount(), 1);
    CSCSIPrt* printer = pool.GetNextFreePrinter();
    ASSERT_NE(printer, nullptr);
    // The pool knows only the paper last read. Code 4 is loaded already, but it counts only after
    // GetMediaInfo has been called on the printer.
    EXPECT_FALSE(pool.HasPrinterForMedia(4));
    EXPECT_EQ(printer->GetMediaInfo(nullptr, nullptr), 4);
    EXPECT_TRUE(pool.HasPrinterForMedia(4));
    const std::vector<PrinterInfo> list = pool.GetPrinterList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].nAdapter, 1);
    EXPECT_EQ(list[0].nTarget, 2);
    EXPECT_EQ(list[0].strName, "SCRIPTED 1:2");
    EXPECT_EQ(list[0].nMediaCode, 4);
    pool.ReleasePrinter(printer);
}

} // namespace
