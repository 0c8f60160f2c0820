// The system-printer driver: its maths and its questions over the fake spooler, then whole jobs on the tests'
// private CUPS scheduler.
#include "printing/WindowsPrt.h"

#include "imaging/Image.h"
#include "platform/spool/CupsPrintSpool.h"
#include "platform/spool/FakePrintSpool.h"
#include "platform/spool/SystemSpool.h"
#include "platform/testing/PrivateCups.h"
#include "testing/RecordingPrinterListener.h"
#include "testing/TestApp.h"

#include <QImage>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Report = RecordingPrinterListener::Report;
using Script = FakePrintSpool::JobScript;
// The report the listener records when the driver asks the operator. Tests compare whole lists of
// reports, so an extra or a missing question fails them.
const Report kQuestion{true, "", -5};

// Takes the waiting out of the driver's loops: by default a sleep is only counted and reported as
// done. Tests that need time to pass, or need the real sleep's answer, set sleepsReal.
class TestWindowsPrt : public CWindowsPrt
{
public:
    // Returned by StoppedMilliseconds, so a test can choose how long a stopped queue is tolerated
    // before the operator is asked.
    DWORD stoppedLimit = 2000;
    bool sleepsReal = false;
    int sleeps = 0;

protected:
    BOOL Sleep(DWORD milliseconds) override
    {
        ++sleeps;
        return sleepsReal ? CWindowsPrt::Sleep(milliseconds) : TRUE;
    }
    DWORD StoppedMilliseconds() const override { return stoppedLimit; }
};

// The test sheets contain no white, so a white pixel is one the driver did not draw on.
bool IsWhite(const QImage& page, int x, int y)
{
    return page.pixelColor(x, y) == QColor(Qt::white);
}

class WindowsPrtTest : public ::testing::Test
{
protected:
    // The raw pointer is kept to script the fake after ownership has passed to m_installed.
    // m_spool must stay declared before m_installed, because members are initialised in the order
    // of declaration.
    WindowsPrtTest() : m_spool(new FakePrintSpool), m_installed(std::unique_ptr<IPrintSpool>(m_spool))
    {
        // The order of these calls sets the addresses: LAB A4 is target 0, OFFICE A3 A4 is 1 and
        // ZEBRA is 2.
        m_spool->AddPrinter("LAB A4", {200, 290, 2400, 3500, 300});
        m_spool->AddPrinter("OFFICE A3 A4", {297, 420, 3508, 4961, 300});
        m_spool->AddPrinter("ZEBRA", {100, 150, 1200, 1800, 300});
        m_sheet.Create(1800, 1200, FALSE, TRUE, 0x40);
        m_driver.SetListener(&m_listener);
    }
    void Open(int target)
    {
        ASSERT_TRUE(m_driver.OpenAddress(7, target, 0, TRUE));
        // The first value is the number of copies. Tests that want more call SetupFromFile again
        // after Open, and the later call counts.
        m_driver.SetupFromFile(1, 0, 0, 0, 0, nullptr);
    }

    TestApp m_app;
    FakePrintSpool* const m_spool; // owned by m_installed
    SystemSpool m_installed;
    TestWindowsPrt m_driver;
    RecordingPrinterListener m_listener;
    CImage m_sheet;
};

TEST_F(WindowsPrtTest, PrintersAreAddressedByIndexAndNamedPaper)
{
    struct Case
    {
        int target;
        std::string name;
        MediaCode code;
        int widthPixels;
    };
    // The paper code follows from the printer's name. With both A3 and A4 in the name the result
    // is 10, the code of A3, and ZEBRA, which names no paper, gets 16.
    for (const Case& c :
         {Case{0, "LAB A4", 2, 2400}, Case{1, "OFFICE A3 A4", 10, 3508}, Case{2, "ZEBRA", 16, 1200}}) {
        CWindowsPrt driver;
        EXPECT_TRUE(driver.OpenAddress(7, c.target, 0, TRUE)) << c.name;
        EXPECT_EQ(driver.GetName(), c.name);
        MEDIAINFO info;
        int system = 0;
        EXPECT_EQ(driver.GetMediaInfo(&info, &system), c.code) << c.name;
        EXPECT_EQ(system, 1);
        EXPECT_EQ(info.nWidthPixels, c.widthPixels);
        EXPECT_EQ(driver.GetType(), DWORD(kPrinterWindows));
    }
    CWindowsPrt beyond, scsi;
    // Three printers make 0 to 2 the valid targets, so 3 finds nothing. The other driver is
    // refused because this one answers only when the first number of the address is 7.
    EXPECT_FALSE(beyond.OpenAddress(7, 3, 0, TRUE));
    EXPECT_FALSE(beyond.UnitReady());
    EXPECT_FALSE(scsi.OpenAddress(2, 0, 0, TRUE));

    // Finding the printer cancels the copies this station left in its queue, and only those: an index print
    // the operator sent meanwhile, or a title that only looks like a copy's, stays.
    const int left = m_spool->AddQueuedJob("ZEBRA", "FOTOPIAZZA - Foto 1/2");
    // The whole title has to fit the pattern of a copy: text after the numbers, or a letter in
    // place of them, is enough to keep a job in the queue.
    for (const char* other : {"Fotopiazza Index Print", "FOTOPIAZZA - Foto 1/2 (2)", "FOTOPIAZZA - Foto x"})
        m_spool->AddQueuedJob("ZEBRA", other);
    CWindowsPrt zebra;
    ASSERT_TRUE(zebra.OpenAddress(7, 2, 0, TRUE));
    EXPECT_EQ(m_spool->Cancelled(), std::vector<int>{left});
    // The three other jobs are still waiting.
    EXPECT_FALSE(zebra.IsQueueEmpty());
}

TEST_F(WindowsPrtTest, ALandscapeSheetIsTurnedAndFittedOnAPortraitPage)
{
    Open(0);
    m_driver.SetupFromFile(3, 0, 0, 0, 0, nullptr);
    // Scale mode 1 fits the sheet to the page and orientation 2 lets it be turned. The result is
    // the number of copies printed, each sent as a document of its own.
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 3);
    EXPECT_TRUE(m_listener.reports.empty());
    const auto documents = m_spool->Documents();
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_EQ(documents[0].title, "FOTOPIAZZA - Foto 1/3");
    EXPECT_EQ(documents[1].title, "FOTOPIAZZA - Foto 2/3");
    EXPECT_EQ(documents[2].title, "FOTOPIAZZA - Foto 3/3");
    // Turned to 1200 x 1800 and drawn 2333 x 3500 at (33, 0).
    const QImage& page = documents[0].page;
    // The height decides: 3500 / 1800 is 1.94 and 2400 / 1200 is 2. The width becomes 1200 x 3500
    // / 1800 = 2333, and (2400 - 2333) / 2 leaves 33 white columns on the left.
    ASSERT_EQ(page.width(), 2400);
    ASSERT_EQ(page.height(), 3500);
    EXPECT_TRUE(IsWhite(page, 31, 1750));
    EXPECT_FALSE(IsWhite(page, 34, 1750));
    EXPECT_FALSE(IsWhite(page, 33 + 2332, 1750));
    EXPECT_TRUE(IsWhite(page, 33 + 2334, 1750));
    // At full height there is no white margin at the top or the bottom.
    EXPECT_FALSE(IsWhite(page, 1200, 0));
    EXPECT_FALSE(IsWhite(page, 1200, 3499));
}

TEST_F(WindowsPrtTest, PlacementOfEachScaleMode)
{
    Open(2); // 1200 x 1800
    struct Case
    {
        int scaleMode;
        int orientation;
        QRect drawn; // empty: nothing drawn
    };
    m_sheet.Create(600, 300, FALSE, TRUE, 0x40);
    // For the 600 x 300 sheet, mode 0 keeps its size in the top left corner. Mode 1 doubles it to
    // 1200 x 600 and centres it at (1800 - 600) / 2 = 600. Mode 5, turned, is half as wide as the
    // 900 x 1800 of a full fit: 450 wide, starting at (1200 - 450) / 2 = 375. Mode 3 fills the
    // page without keeping proportions. Mode 2 draws nothing, yet its copy still counts as
    // printed.
    const Case cases[] = {
        {0, 0, QRect(0, 0, 600, 300)},
        {1, 0, QRect(0, 600, 1200, 600)},
        {5, 1, QRect(375, 0, 450, 1800)},
        {3, 0, QRect(0, 0, 1200, 1800)},
        {2, 0, QRect()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_driver.Print(m_sheet, c.scaleMode, c.orientation, 0, 0), 1);
        const QImage page = m_spool->Documents().back().page;
        // The points tell the rectangles apart. (590, 290) lies just inside the unscaled sheet but
        // above the fitted one, and (10, 10) lies left of the narrow one.
        for (const QPoint p : {QPoint(10, 10), QPoint(600, 900), QPoint(1190, 1790), QPoint(590, 290)}) {
            EXPECT_EQ(!IsWhite(page, p.x(), p.y()), c.drawn.contains(p))
                << "mode " << c.scaleMode << " at " << p.x() << "," << p.y();
        }
    }
}

TEST_F(WindowsPrtTest, AQueueThatIsNotEmptyIsAskedAboutFirst)
{
    Open(0);
    m_spool->AddQueuedJob("LAB A4", "another program's job");
    // The yes makes the driver look at the queue again. The foreign job is still there, so it asks
    // a second time, and the no ends the run before any document is sent.
    m_listener.answers = {true, false};
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 0);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{kQuestion, kQuestion}));
    EXPECT_TRUE(m_spool->Documents().empty());
}

TEST_F(WindowsPrtTest, ACopyThatDidNotPrintIsAskedAboutAndAYesPrintsItAgain)
{
    Open(0);
    m_driver.SetupFromFile(2, 0, 0, 0, 0, nullptr);
    m_spool->ScriptJobs({
        // Printing on a printer without a problem is no error.
        {3, JOB_STATUS_PRINTING, SpoolJobEnd::Completed, false},
        {2, JOB_STATUS_ERROR, SpoolJobEnd::Completed, false},
        {1, JOB_STATUS_PRINTING, SpoolJobEnd::Failed, false},
        {0, 0, SpoolJobEnd::Completed, true},
        {0, 0, SpoolJobEnd::Completed, false},
    });
    m_listener.answers = {true, true, true};
    // The first job is copy 1. Copy 2 then fails three times, each answered with a yes, and
    // succeeds on the fifth job. So there are three questions and still only two copies counted.
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 2);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{kQuestion, kQuestion, kQuestion}));
    const auto documents = m_spool->Documents();
    // Five attempts leave four documents. A repeated copy keeps its number, so the last one is
    // again titled 2/2.
    ASSERT_EQ(documents.size(), 4u);
    EXPECT_EQ(documents[1].title, "FOTOPIAZZA - Foto 2/2");
    EXPECT_EQ(documents[3].title, "FOTOPIAZZA - Foto 2/2");

    // A printer with a problem while the job prints: asked, and a no ends the copies.
    m_listener.reports.clear();
    m_spool->SetPrinterStatus("LAB A4", PRINTER_STATUS_PAPER_OUT);
    // The same job status passed without a question above; the printer's own problem makes the
    // difference. The scripted answers are used up by now, and a question without one counts as a
    // no.
    m_spool->ScriptJobs({{2, JOB_STATUS_PRINTING, SpoolJobEnd::Completed, false}});
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 0);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{kQuestion}));
}

TEST_F(WindowsPrtTest, AStoppedQueueOrAStoppedGateEndsTheWait)
{
    Open(0);
    m_spool->SetPrinterStatus("LAB A4", PRINTER_STATUS_PAUSED);
    m_spool->ScriptJobs({{1000, 0, SpoolJobEnd::Completed, false}});
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 0);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{kQuestion}));
    EXPECT_EQ(m_driver.sleeps, 3); // 2000 ms of 500 ms looks

    m_listener.reports.clear();
    // The unfinished job is removed first, or the next Print would ask about a queue that is not
    // empty and the list of reports could not stay empty.
    EXPECT_TRUE(m_driver.PurgeQueue());
    m_spool->SetPrinterStatus("LAB A4", 0);
    m_spool->ScriptJobs({{1000, JOB_STATUS_PRINTING, SpoolJobEnd::Completed, false}});
    // The counting sleep always reports success and would hide the stopped gate, so the real one
    // is needed here. A stopped gate ends the run quietly, without asking the operator.
    m_driver.sleepsReal = true;
    m_app.App().m_threadGate.Stop();
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 0);
    EXPECT_TRUE(m_listener.reports.empty());
}

TEST_F(WindowsPrtTest, JobStatusTexts)
{
    struct Case
    {
        DWORD status;
        const char* text;
        BOOL good;
    };
    // Printed wins when the error bit is set too, as 0x82 shows. The result is FALSE only for the
    // two states in which a job is still on its way, so TRUE also covers errors and is no sign of
    // success.
    const Case cases[] = {{0x80 | 0x02, "PRINTED ", TRUE},
                          {0x02, "ERROR ", TRUE},
                          {0x10, "PRINTING ", FALSE},
                          {0x08, "SPOOLING ", FALSE},
                          {0x40, "PAPEROUT ", TRUE},
                          {0x800, "RESTART ", TRUE},
                          {0, "", TRUE}};
    for (const Case& c : cases) {
        // Starts with a character in it, to show that the text is replaced rather than appended
        // to, even when the result is empty.
        std::string text = "x";
        EXPECT_EQ(m_driver.JobStatusText(c.status, text), c.good) << c.status;
        EXPECT_EQ(text, c.text);
    }
}

// Whole jobs on the private scheduler; each test has queues of its own.
class WindowsPrtCupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a usable scheduler the tests are skipped, unless the environment requires them;
        // then the missing scheduler is a failure.
        if (!m_cups.Available()) {
            if (PrivateCups::Required()) FAIL() << m_cups.Why();
            GTEST_SKIP() << m_cups.Why();
        }
        // Installed only once the scheduler is known to be there, and therefore not in the
        // constructor as with the fake.
        m_installed = std::make_unique<SystemSpool>(std::make_unique<CupsPrintSpool>());
        // Starts black; the third byte of each pixel is then raised to 255, because rows are
        // stored as blue, green, red.
        m_sheet.Create(600, 400, FALSE, TRUE, 0);
        // Red.
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x)
                m_sheet.GetRow(y)[x * 3 + 2] = 255;
        m_driver.SetListener(&m_listener);
    }
    void Open(const std::string& queue)
    {
        const auto printers = CupsPrintSpool().LocalPrinters();
        // The driver knows printers by number only, so the position of the name in the list
        // becomes the target.
        const auto found = std::find(printers.begin(), printers.end(), queue);
        ASSERT_NE(found, printers.end());
        cups_job_t* jobs = nullptr;
        // Jobs of earlier runs may still be listed. The highest id seen here separates them from
        // those this test sends. On an error the count is negative, so the loop does not run and
        // nothing is freed.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i)
            m_lastJobBefore = std::max(m_lastJobBefore, jobs[i].id);
        if (count > 0) cupsFreeJobs(count, jobs);
        ASSERT_TRUE(m_driver.OpenAddress(7, int(found - printers.begin()), 0, TRUE));
    }
    struct Ended
    {
        int id;
        std::string title;
        ipp_jstate_t state;
    };
    // This station's jobs of the queue that have ended since the test began, oldest first.
    std::vector<Ended> EndedJobs(const std::string& queue)
    {
        cups_job_t* jobs = nullptr;
        // In CUPS the completed list holds every job that has ended, including cancelled and
        // aborted ones, so the state has to be looked at as well.
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_COMPLETED);
        std::vector<Ended> ended;
        for (int i = 0; i < count; ++i)
            if (jobs[i].id > m_lastJobBefore) ended.push_back({jobs[i].id, jobs[i].title, jobs[i].state});
        if (count > 0) cupsFreeJobs(count, jobs);
        // Ids grow with each job, so sorting by id gives the order of sending whatever order the
        // scheduler lists them in.
        std::sort(ended.begin(), ended.end(), [](const Ended& a, const Ended& b) { return a.id < b.id; });
        return ended;
    }

    TestApp m_app;
    PrivateCups m_cups;
    std::unique_ptr<SystemSpool> m_installed;
    int m_lastJobBefore = 0;
    TestWindowsPrt m_driver;
    RecordingPrinterListener m_listener;
    CImage m_sheet;
};

TEST_F(WindowsPrtCupsTest, ThreeCopiesAreThreeCompletedJobs)
{
    Open("FILE_A4");
    // The scheduler works at its own pace, so the driver's waits must really take time here.
    m_driver.sleepsReal = true;
    m_driver.SetupFromFile(3, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 3);
    EXPECT_TRUE(m_listener.reports.empty());
    const auto ended = EndedJobs("FILE_A4");
    ASSERT_EQ(ended.size(), 3u);
    for (int copy = 1; copy <= 3; ++copy) {
        EXPECT_EQ(ended[copy - 1].title, "FOTOPIAZZA - Foto " + std::to_string(copy) + "/3");
        EXPECT_EQ(ended[copy - 1].state, IPP_JSTATE_COMPLETED);
    }
    EXPECT_GT(std::filesystem::file_size(m_cups.OutFolder() + "/FILE_A4.prn"), 0u);
}

TEST_F(WindowsPrtCupsTest, ThePdfPageHoldsThePictureFittedAndCentred)
{
    Open("PDF_A3");
    m_driver.sleepsReal = true;
    MEDIAINFO info;
    EXPECT_EQ(m_driver.GetMediaInfo(&info, nullptr), 10);
    EXPECT_EQ(info.nWidthMM, 297);
    EXPECT_EQ(info.nHeightMM, 420);
    // A3 at the queue's 50 dpi.
    ASSERT_EQ(info.nWidthPixels, 585);
    // 297 mm at 50 dpi is 297 / 25.4 x 50 = 584.6, rounded to 585, and 420 mm gives 826.8, rounded
    // to 827.
    ASSERT_EQ(info.nHeightPixels, 827);
    m_driver.SetupFromFile(1, 0, 0, 0, 0, nullptr);
    ASSERT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 1);
    const auto ended = EndedJobs("PDF_A3");
    ASSERT_EQ(ended.size(), 1u);

    // The file name carries the job's id, which is known only after the job has ended.
    const std::string pdf = m_cups.OutFolder() + "/PDF_A3-" + std::to_string(ended[0].id) + ".pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string pdfInfo = m_cups.PdfInfo(pdf);
    EXPECT_NE(pdfInfo.find("Pages:           1\n"), std::string::npos) << pdfInfo;
    EXPECT_NE(pdfInfo.find("(A3)"), std::string::npos) << pdfInfo;
    const QImage page = m_cups.RenderPdf(pdf);
    ASSERT_FALSE(page.isNull());
    // Turned to 400 x 600 and drawn 551 x 827 at (17, 0).
    const auto red = [&](int x, int y) { return PrivateCups::IsRed(page, x, y); };
    // The picture covers columns 17 to 567: 400 x 827 / 600 = 551 wide, with (585 - 551) / 2 = 17
    // on the left. The points keep about three pixels away from each edge, as rendering the PDF
    // may blur it.
    EXPECT_FALSE(red(14, 400));
    EXPECT_TRUE(red(20, 400));
    EXPECT_TRUE(red(564, 400));
    EXPECT_FALSE(red(571, 400));
    EXPECT_TRUE(red(300, 2));
    EXPECT_TRUE(red(300, 824));
}

TEST_F(WindowsPrtCupsTest, MediaEmptyStopsTheQueueAndLeadsToTheQuestion)
{
    Open("FAULT_EMPTY_A4");
    m_driver.sleepsReal = true;
    m_driver.stoppedLimit = 3000;
    m_driver.SetupFromFile(1, 0, 0, 0, 0, nullptr);
    // No answer is scripted, so the question counts as a no and no copy is printed.
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 0);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{kQuestion}));
    DWORD printerStatus = 0, jobStatus = 0;
    // The status is read before the purge, while the queue is still stopped. Both flags must be
    // set: the missing paper and the pause it led to.
    m_driver.GetJobStatus(0, printerStatus, jobStatus);
    EXPECT_TRUE(printerStatus & PRINTER_STATUS_PAPER_OUT) << printerStatus;
    EXPECT_TRUE(printerStatus & PRINTER_STATUS_PAUSED) << printerStatus;
    EXPECT_TRUE(m_driver.PurgeQueue());
}

TEST_F(WindowsPrtCupsTest, AnAbortedJobAsksAndAYesPrintsThatCopyAgain)
{
    Open("FAULT_ABORT_A4");
    m_driver.sleepsReal = true;
    m_listener.answers = {true};
    m_driver.SetupFromFile(1, 0, 0, 0, 0, nullptr);
    // One copy is counted although two jobs were sent, since the aborted one does not count.
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 2, 1, 0), 1);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{kQuestion}));
    const auto ended = EndedJobs("FAULT_ABORT_A4");
    ASSERT_EQ(ended.size(), 2u);
    // The list is sorted by id, so the first entry is the failed attempt and the second its
    // repetition.
    EXPECT_EQ(ended[0].state, IPP_JSTATE_ABORTED);
    EXPECT_EQ(ended[1].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(ended[1].title, "FOTOPIAZZA - Foto 1/1");
}

} // namespace
