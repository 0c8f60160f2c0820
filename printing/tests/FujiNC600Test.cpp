// The Fuji NC600 driver over the simulated printer library, loaded by the library's own name: the device
// list, the picture on the page, the passes and their copies, and the library's silences and errors.
#include "printing/FujiNC600.h"

#include "imaging/Image.h"
#include "platform/nc600/Nc600Library.h"
#include "testing/PrinterTestSheets.h"
#include "testing/RecordingPrinterListener.h"
#include "testing/SimulatedNc600.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Report = RecordingPrinterListener::Report;

// Answers 60 ms as the stall time, so the tests in which no callback arrives in time end quickly;
// AStoppedGateEndsTheWaitWithoutAQuestion uses the plain driver instead.
class TestFuji : public CFujiNC600
{
protected:
    DWORD StallMilliseconds() const override { return 60; }
};

// An entry matches when it is the bare name or the name followed by a space and its arguments, so
// a longer call name with the same beginning is not counted. The log runs on from SIM_Reset, so
// after a second print in one test use back() or count both.
std::vector<std::string> Calls(const std::string& name)
{
    std::vector<std::string> calls;
    for (int i = 0; i < SIM_LogSize(); ++i) {
        const std::string entry = SIM_LogEntry(i);
        if (entry == name || entry.starts_with(name + " ")) calls.push_back(entry);
    }
    return calls;
}

std::vector<std::string> Violations()
{
    std::vector<std::string> violations;
    for (int i = 0; i < SIM_ViolationCount(); ++i)
        violations.push_back(SIM_Violation(i));
    return violations;
}

// Each test starts with a detected printer at 1,4 and ends with the check that the simulator noted
// no violation, so a test fails on a misused call even if its own expectations hold.
class FujiNC600Test : public ::testing::Test
{
protected:
    FujiNC600Test()
    {
        SIM_Reset();
        // Of the three devices only this one has both the maker and the model the driver looks
        // for; the next two each differ in one of them. They must be added before ClassStartup,
        // which fails on an empty list.
        SIM_AddDevice("FUJIFILM", "NC-600", 1, 4, 7);
        SIM_AddDevice("FUJIFILM", "FP-100", 1, 5, 0);
        SIM_AddDevice("FUJI", "NC-600", 1, 6, 0);
        EXPECT_TRUE(m_driver.ClassStartup());
        m_driver.OpenAddress(1, 4, 0, FALSE);
        EXPECT_TRUE(m_driver.Detect());
        m_driver.SetListener(&m_listener);
        m_sheet.Create(300, 200);
        FillPattern(m_sheet);
    }
    ~FujiNC600Test() override
    {
        // The library may still be calling back on its own thread; the violations are complete,
        // and shutdown and reset may follow, only once it is idle.
        SIM_WaitIdle();
        EXPECT_EQ(Violations(), std::vector<std::string>{});
        m_driver.ClassShutdown();
        SIM_Reset();
    }
    // Returns the driver's own count, but waits for the simulator first, so that the log and
    // SIM_CopiesPrinted no longer change when the test reads them.
    int Print(int copies)
    {
        m_driver.SetupFromFile(copies, 0, 0, 0, 0, nullptr);
        const int printed = m_driver.Print(m_sheet, 5, 2, 1, 0);
        SIM_WaitIdle();
        return printed;
    }

    // Declared first, so it is built before the driver and destroyed after it.
    TestApp m_app;
    TestFuji m_driver;
    RecordingPrinterListener m_listener;
    CImage m_sheet;
};

TEST_F(FujiNC600Test, StartupListsTheNc600sAndEachPrinterTakesItsAddress)
{
    EXPECT_EQ(Calls("PRN_GetDeviceNumber"), (std::vector<std::string>{"PRN_GetDeviceNumber FUJIFILM NC-"}));
    EXPECT_EQ(m_driver.GetName(), "Fuji NC600");
    EXPECT_EQ(m_driver.GetType(), DWORD(kPrinterFujiNC600));
    MEDIAINFO info;
    // Starts at a value other than the expected 0, which shows that the driver wrote it.
    int system = 5;
    EXPECT_EQ(m_driver.GetMediaInfo(&info, &system), 13);
    EXPECT_EQ(system, 0);
    EXPECT_EQ(info.nWidthPixels, 1500);
    EXPECT_EQ(info.nHeightPixels, 2142);
    EXPECT_EQ(info.nWidthMM, 0);
    // The third address byte comes from the device's record.
    EXPECT_EQ(Calls("PRN_OpenPrinter").back(), "PRN_OpenPrinter 1 4 7");

    // Target 5 is another model, 6 another maker's name, and at 3 there is no device.
    for (const int target : {5, 6, 3}) {
        CFujiNC600 other;
        other.OpenAddress(1, target, 0, FALSE);
        EXPECT_FALSE(other.Detect()) << target;
        EXPECT_EQ(other.GetMediaInfo(nullptr, nullptr), kMediaUndefined);
    }

    // Every one of the library's names is bound.
    Nc600Library library;
    ASSERT_TRUE(library.Load("NC600API"));
    EXPECT_EQ(library.BoundCount(), kNc600EntryPoints);
}

TEST_F(FujiNC600Test, TheLibraryMustLoadWithEveryEntryPointTheDriverCalls)
{
    EXPECT_FALSE(LoadNC600Api("NC600API_missing"));
    EXPECT_FALSE(LoadNC600Api("NC600API_incomplete"));
    EXPECT_TRUE(LoadNC600Api("NC600API"));

    m_driver.ClassShutdown();
    EXPECT_EQ(Calls("PRN_FinishPrinter").size(), 1u);
    EXPECT_FALSE(m_driver.Detect());
    EXPECT_EQ(m_driver.GetMediaInfo(nullptr, nullptr), kMediaUndefined);

    // No device: the class finds none.
    SIM_Reset();
    EXPECT_FALSE(m_driver.ClassStartup());
    SIM_AddDevice("FUJIFILM", "NC-600", 1, 4, 7);
    EXPECT_TRUE(m_driver.ClassStartup());
    EXPECT_TRUE(m_driver.Detect());
}

TEST_F(FujiNC600Test, ALandscapeSheetIsTurnedAndFittedOnThePage)
{
    // Turned, the sheet is 2000 by 3000; at the page height of 2142 it is 2142 * 2/3 = 1428 wide,
    // which leaves (1500 - 1428) / 2 = 36 at the side. The call names the height before the width.
    ASSERT_TRUE(m_sheet.Create(3000, 2000));
    EXPECT_EQ(Print(1), 1);
    EXPECT_EQ(Calls("PRN_SetImageInfo"), (std::vector<std::string>{"PRN_SetImageInfo 2142 1428 0 36 0"}));
    int width = 0, height = 0;
    SIM_LastPicture(&width, &height);
    EXPECT_EQ(width, 1428);
    EXPECT_EQ(height, 2142);
    EXPECT_EQ(Calls("PRN_SetPaperInfo"), (std::vector<std::string>{"PRN_SetPaperInfo 1"}));
    EXPECT_TRUE(m_listener.reports.empty());

    // A portrait sheet stands as it is, fitted to the page's height.
    ASSERT_TRUE(m_sheet.Create(1000, 2000));
    EXPECT_EQ(Print(1), 1);
    // Half as wide as high gives 1071, and the margin 429 / 2 is cut to 214.
    EXPECT_EQ(Calls("PRN_SetImageInfo").back(), "PRN_SetImageInfo 2142 1071 0 214 0");
}

TEST_F(FujiNC600Test, APassThatPrintsFewerCopiesIsFollowedByOneForTheRest)
{
    // The first pass prints 2 of the 3 copies, so the second asks for 1; each pass opens the
    // printer anew.
    SIM_SetPassLimit(2);
    EXPECT_EQ(Print(3), 3);
    EXPECT_EQ(Calls("PRN_SetCopies"), (std::vector<std::string>{"PRN_SetCopies 3", "PRN_SetCopies 1"}));
    EXPECT_EQ(SIM_CopiesPrinted(), 3);
    EXPECT_EQ(Calls("PRN_OpenPrinter").size(), 2u);
}

TEST_F(FujiNC600Test, PassesThatPrintNothingEndInAQuestionNotALoop)
{
    // No pass prints anything: the first is repeated silently, the second brings the question. In
    // a report, true marks a question and false a notice.
    SIM_SetPassLimit(-1);
    EXPECT_EQ(Print(2), 0);
    EXPECT_EQ(Calls("PRN_SetPaperInfo"),
              (std::vector<std::string>{"PRN_SetPaperInfo 1", "PRN_SetPaperInfo 2"}));
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, "Error printing", 0}}));
}

TEST_F(FujiNC600Test, AFailedStepIsRepeatedOnceSilentlyThenAsked)
{
    // Two failures use up the first try and its silent repeat; the yes then allows a third try,
    // which succeeds. Hence three calls of the step and three openings, but one question.
    SIM_FailStep("PRN_SetImageInfo", 2, 0x05);
    m_listener.answers = {true};
    EXPECT_EQ(Print(2), 2);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, "Error setting image info", 0}}));
    EXPECT_EQ(Calls("PRN_SetImageInfo").size(), 3u);
    EXPECT_EQ(Calls("PRN_OpenPrinter").size(), 3u);

    struct Case
    {
        const char* step;
        const char* text;
    };
    const Case cases[] = {{"PRN_ReceivePrintSetting", "Error receving print setting"},
                          {"PRN_InitPrinterMemory", "Error clearing frame memory"},
                          {"PRN_SendPrintSetting", "Error sending print settings"},
                          {"PRN_SendImageAndPrintEx", "Error printing"}};
    for (const Case& c : cases) {
        m_listener.reports.clear();
        // Five failures are more than the two tries before the no, so line by line the leftover
        // ones must be cleared at the end of the round or they would spoil the next case.
        SIM_FailStep(c.step, 5, 0x05);
        m_listener.answers = {false};
        EXPECT_EQ(Print(1), 0) << c.step;
        EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, c.text, 0}})) << c.step;
        SIM_FailStep(c.step, 0, 0);
    }
}

TEST_F(FujiNC600Test, ALibraryErrorAsksWithItsStatusAndANoEndsTheJob)
{
    // Called back inside the print call: the driver holds no lock the callback needs.
    SIM_SetCompletion(SIM_COMPLETE_SYNC);
    // The second copy fails after one is done, so the count is 1. Unlike a failed step, this error
    // is asked about at once: the single PRN_SetCopies shows there was no silent repeat.
    SIM_SetCallbackError(2, 0x41);
    EXPECT_EQ(Print(3), 1);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, "Errore in stampa", 0x41}}));
    EXPECT_EQ(Calls("PRN_SetCopies").size(), 1u);

    // A yes goes on with the copies not done.
    m_listener.reports.clear();
    SIM_SetCompletion(SIM_COMPLETE_THREAD);
    SIM_SetCallbackError(2, 0x41);
    m_listener.answers = {true};
    EXPECT_EQ(Print(3), 3);
    // One of three copies was done before the error, so the next pass asks for 2.
    EXPECT_EQ(Calls("PRN_SetCopies").back(), "PRN_SetCopies 2");
    EXPECT_EQ(m_listener.reports.size(), 1u);
}

TEST_F(FujiNC600Test, ACallbackThatNeverComesEndsInAQuestionAndALateOneIsIgnored)
{
    SIM_SetCompletion(SIM_COMPLETE_AFTER_CLOSE);
    EXPECT_EQ(Print(2), 0);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, "Error printing", 0}}));
    // The library's word came after each pass had closed its device: it changed nothing.
    EXPECT_EQ(SIM_CopiesPrinted(), 4);
}

TEST_F(FujiNC600Test, AStoppedGateEndsTheWaitWithoutAQuestion)
{
    // ClassStartup was run on m_driver only, yet this second driver is detected: the device list
    // serves every instance.
    CFujiNC600 driver;
    driver.OpenAddress(1, 4, 0, FALSE);
    ASSERT_TRUE(driver.Detect());
    driver.SetListener(&m_listener);
    // No callback will come, and the gate is stopped before the print begins; the printer must
    // still be closed, once, with no second pass.
    SIM_SetCompletion(SIM_COMPLETE_NEVER);
    m_app.App().m_threadGate.Stop();
    driver.SetupFromFile(2, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(driver.Print(m_sheet, 5, 2, 1, 0), 0);
    EXPECT_TRUE(m_listener.reports.empty());
    EXPECT_EQ(Calls("PRN_ClosePrinter").size(), 1u);
}

TEST_F(FujiNC600Test, ADeviceThatWillNotOpenGivesANotice)
{
    // Only one opening fails, so a silent repeat would have printed; the result 0 shows that the
    // driver gives up at the first failure.
    SIM_FailStep("PRN_OpenPrinter", 1, 0x01);
    EXPECT_EQ(Print(1), 0);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{false, "Error opening printer", -2}}));
}

} // namespace
