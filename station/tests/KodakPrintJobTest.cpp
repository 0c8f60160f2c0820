// A queued job through the main sheet's spooler, the Kodak 8650 driver and the simulated printer: what comes
// out on paper is the render of the job's layout, through the printer's tone curves; a fault asked about and
// answered no ends the job without a print.
#include "archive/PaperFormatMask.h"
#include "archive/SpoolerSet.h"
#include "imaging/JpegFile.h"
#include "imaging/SheetTemplate.h"
#include "platform/testing/Deadline.h"
#include "platform/testing/TestArchive.h"
#include "printing/Kodak8650.h"
#include "printing/PrinterClasses.h"
#include "printing/ToneTable.h"
#include "station/MainSheet.h"
#include "testing/KioskOperator.h"
#include "testing/PrinterTestSheets.h"
#include "testing/SimulatedAspi.h"
#include "testing/SimulatedKodak8650.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kTarget = 4;
// 2400 x 1500 pixels.
constexpr BYTE kMediaIndex = 9;
// The printer brings one copy out in the time of one of the driver's copy polls.
constexpr DWORD kCopyMilliseconds = 2000;

// The driver as it is, but its pauses let the simulated printer's time pass instead of the test's: while the
// driver waits, the printer prints.
class SimulatedTimeKodak : public CKodak8650
{
public:
    explicit SimulatedTimeKodak(SimulatedPrinter& printer) : m_printer(printer) {}

protected:
    void Sleep(DWORD milliseconds) override
    {
        m_waited += milliseconds;
        const int intervals = int(m_waited / kCopyMilliseconds);
        m_waited %= kCopyMilliseconds;
        if (intervals > 0) m_printer.Tick(intervals);
    }

private:
    SimulatedPrinter& m_printer;
    DWORD m_waited = 0;
};

class KodakPrintJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FP_REQUIRE_ARCHIVE(m_db);
        CPhotoStationApp& app = m_test.App();
        app.WriteProfileString("Program Setting", "ODBC Default Connection", m_db.Connect());
        app.WriteProfileString("SCSI", "Targets", "[0," + std::to_string(kTarget) + "]");
        app.WriteProfileInt("Program Setting", "Spool Time", 50);
        app.m_nSpoolerId = 0;
        m_printer.SetMediaIndex(kMediaIndex);
        RegisterPrinterClass("CKodak8650",
                             [this] { return std::make_unique<SimulatedTimeKodak>(m_printer); });
    }
    void TearDown() override
    {
        if (m_started) m_sheet.OnDestroy();
        m_test.App().m_pMainSheet = nullptr;
        RegisterPrinterClass("CKodak8650", [] { return std::make_unique<CKodak8650>(); });
    }

    // Before anything is queued: a queue with jobs at the start opens the spooler window.
    void Start()
    {
        // The printers' questions reach the operator through the application's main sheet.
        m_test.App().m_pMainSheet = &m_sheet;
        m_sheet.OnInitDialog();
        m_started = true;
    }

    // A photo with a gradient and a shape, so that a misplaced or turned picture shows.
    CSpoolItem Job(const std::string& operatorName)
    {
        const std::string path = m_test.Folder() + operatorName + ".jpg";
        CImage photo;
        photo.Create(300, 200);
        for (int y = 0; y < photo.GetHeight(); ++y)
            for (int x = 0; x < photo.GetWidth(); ++x) {
                BYTE* p = photo.GetRow(y) + 3 * x;
                const bool disc = std::hypot(x - 90, y - 130) < 40;
                p[0] = BYTE(disc ? 30 : x * 255 / 300);
                p[1] = BYTE(disc ? 200 : y * 255 / 200);
                p[2] = BYTE(disc ? 240 : 120);
            }
        SaveJpeg(photo, path, 95);
        CSpoolItem item;
        item.m_strPath = path;
        item.m_strOperator = operatorName;
        item.m_fAspectRatio = 1.5f;
        item.m_nZoom = 5;
        item.m_nRotation = 10;
        item.m_nCopies = 2;
        item.m_nPriority = kPriorityNormal;
        item.m_dwPaperMask = PaperBit(kMediaIndex);
        return item;
    }
    static void Queue(const CSpoolItem& item)
    {
        CSpoolerSet set;
        set.AddJob(item, FALSE);
    }
    std::string Rows() const { return m_db.Sql("SELECT stato FROM spooler"); }
    std::string Story() const { return m_db.Sql("SELECT operatore, stampate FROM story"); }

    TestApp m_test;
    TestArchive m_db{TestEngine::SQLite};
    SimulatedAspi m_aspi;
    SimulatedKodak8650& m_printer = m_aspi.Bus().Attach<SimulatedKodak8650>(0, kTarget, 0);
    CMainSheet m_sheet;
    bool m_started = false;
};

TEST_F(KodakPrintJobTest, TheJobPrintsItsRenderThroughTheToneCurves)
{
    CSpoolItem item = Job("MARIO");
    Start();
    Queue(item);
    AwaitWith(
        "the print", [&] { return m_printer.Sheets().size() == 1 && Rows().empty() && !Story().empty(); },
        [] { QApplication::processEvents(); });

    // The layout rendered here as the print job renders it: the whole sheet, the paper's long side across.
    CSheetTemplate plain;
    plain.Load();
    CImage expected;
    plain.RenderSheet(item, expected, 2400, 0);
    CToneTable tones;
    tones.LoadFromResource(9200);

    const SimulatedPrinter::Sheet& printed = m_printer.Sheets()[0];
    EXPECT_EQ(printed.width, expected.GetWidth());
    EXPECT_EQ(printed.height, expected.GetHeight());
    EXPECT_TRUE(printed.pixels ==
                KodakPrintedPixels(expected, {0, 0, expected.GetWidth(), expected.GetHeight()}, &tones));
    EXPECT_EQ(printed.copiesPrinted, 2);
    EXPECT_EQ(m_printer.Jobs().at(0).copies, 2);
    EXPECT_EQ(Story(), "MARIO|2");
}

TEST_F(KodakPrintJobTest, AFaultAnsweredNoEndsTheJobWithoutAPrint)
{
    m_printer.SetFault(SimulatedPrinter::Fault::PaperOut);
    const std::string question =
        "FOTO PIAZZA: errore in stampa (0," + std::to_string(kTarget) + ")\nPaper out\nSi vuole ritentare";
    KioskOperator op({{question, 2}});
    Start();
    Queue(Job("MARIO"));
    AwaitWith(
        "the answered job", [&] { return op.log.size() == 2 && Rows().empty(); },
        [] { QApplication::processEvents(); });
    EXPECT_EQ(op.log, (std::vector<std::string>{"open " + question, "close " + question}));
    EXPECT_TRUE(m_printer.Sheets().empty());
    EXPECT_EQ(Story(), "");
    // The job was abandoned on the printer, which took no picture.
    EXPECT_TRUE(m_printer.Jobs().empty());
    ASSERT_FALSE(m_printer.Commands().empty());
    EXPECT_EQ(m_printer.Commands().back(), 3);
}

} // namespace
