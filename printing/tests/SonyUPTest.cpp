// The Sony UP and YP driver against the simulated printer: the model and paper, the picture on the raster,
// the transfer buffer, and where each error lets the job start again.
#include "printing/SonyUP.h"

#include "testing/PrinterTestSheets.h"
#include "testing/RecordingPrinterListener.h"
#include "testing/SimulatedAspi.h"
#include "testing/SimulatedSonyUP.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int kTarget = 3;
constexpr BYTE kReserve = 0x16, kRelease = 0x17, kStopPrint = 0x1B, kWrite10 = 0x2A, kPrint = 0x0A;
// Ends each status text and stands alone when no flag is set, as after a refused write.
const std::string kRetry = "verificare. Si desidera riprovare ?";

using Report = RecordingPrinterListener::Report;

// The driver with its one-second wait replaced, so that a test decides what happens between two
// looks at the printer and no real time passes. It also records the copy counts the driver
// reports.
class TestSony : public CSonyUP
{
public:
    void OnCopiesPrinted(int copiesPrinted) override { copiesReported.push_back(copiesPrinted); }

    // Called in place of each wait; its result is handed to the driver. When it is empty, the wait
    // counts as completed.
    std::function<BOOL()> onSleep;
    std::vector<int> copiesReported;

protected:
    BOOL Sleep(DWORD milliseconds) override
    {
        // Holds the driver to its polling interval of one second.
        EXPECT_EQ(milliseconds, 1000u);
        return onSleep ? onSleep() : TRUE;
    }
};

// Where a line's pixel or a row comes from: mirrored back from the edge it passes, held at the far edge of a
// picture narrower than its border.
int Source(int at, int border, int size)
{
    // With border 50, position 49 gives -1 and then 0, and position 0 gives -50 and then 49: the
    // edge pixel itself is repeated, and the picture runs backwards from there.
    int i = at - border;
    if (i < 0) i = -1 - i;
    // The far side works alike: with size 1100, index 1100 becomes 1099.
    if (i >= size) i = 2 * size - 1 - i;
    // One reflection can still overshoot a small picture. With size 2 and border 4, position 8
    // gives 4, then -1, and is held at 0.
    return std::max(0, std::min(i, size - 1));
}

// The lines the printer should hold: the picture's rows from row 0 with `rows` mirrored rows before and
// after, each with `columns` mirrored pixels left and right, R, G, B; `pixel` gives the picture's B, G, R at
// (x, y).
std::vector<BYTE> ExpectedRaster(int width, int height, int columns, int rows,
                                 const std::function<const BYTE*(int x, int y)>& pixel)
{
    std::vector<BYTE> raster;
    for (int line = 0; line < height + 2 * rows; ++line)
        for (int at = 0; at < width + 2 * columns; ++at) {
            const BYTE* p = pixel(Source(at, columns, width), Source(line, rows, height));
            // The picture is stored as B, G, R and the printer takes R, G, B.
            raster.insert(raster.end(), {p[2], p[1], p[0]});
        }
    return raster;
}

std::vector<BYTE> Opcodes(const std::vector<SimulatedScsiBus::LoggedCommand>& log)
{
    std::vector<BYTE> opcodes;
    // The number of status reads depends on how long the driver polls, so leaving them out lets
    // the other commands be counted and compared in order.
    for (const auto& command : log)
        if (command.cdb[0] != 0x01) opcodes.push_back(command.cdb[0]); // status reads aside
    return opcodes;
}

// A driver and a simulated printer on one bus, with the printer's clock tied to the driver's
// waits. The application and the bus are declared first, so they outlive the printer reference and
// the driver.
class SonyUPTest : public ::testing::Test
{
protected:
    SonyUPTest() : m_printer(m_aspi.Bus().Attach<SimulatedSonyUP>(0, kTarget, 0))
    {
        // 16 MB, large enough that buffers are not refused until a test lowers the limit.
        m_aspi.Bus().SetBufferLimit(1 << 24);
        m_driver.OpenAddress(0, kTarget, 0, FALSE);
        m_driver.SetListener(&m_listener);
        // Each wait of the driver moves the printer on by one tick, and so by one copy while it
        // has no fault.
        m_driver.onSleep = [this] {
            m_printer.Tick();
            return TRUE;
        };
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // hence EXPECT.
        EXPECT_TRUE(m_driver.Detect());
        // Lets the driver learn the size of the raster. A test that changes the raster has to call
        // this again before it prints.
        m_driver.GetMediaInfo(nullptr, nullptr);
    }

    void SetCopies(int copies) { m_driver.SetupFromFile(copies, 0, 0, 0, 0, nullptr); }

    TestApp m_app;
    SimulatedAspi m_aspi;
    SimulatedSonyUP& m_printer;
    TestSony m_driver;
    RecordingPrinterListener m_listener;
};

TEST_F(SonyUPTest, ModelAndPaperComeFromInquiryAndStatus)
{
    struct Case
    {
        std::string vendor, product;
        BYTE deviceType;
        bool detected;
        std::string name;
        BYTE paper;
        MediaCode code;
    };
    // The same paper bits mean different media on different models: 0x10 is code 2 on the UP-D70A
    // and 0 on the UP-DR100. A UP model the driver has no name for is still detected and gets a
    // media code, while another product family, vendor or device type is turned down.
    const Case cases[] = {
        {"SONY", "UP-D70A", 2, true, "SONY_UP_D70A", 0x10, 2},
        {"SONY", "UP-DR100", 2, true, "SONY_UP_DR100", 0x10, 0},
        {"SONY", "UP-DR100", 2, true, "SONY_UP_DR100", 0x28, 15},
        {"SONY", "UP-DR100", 2, true, "SONY_UP_DR100", 0x08, 13},
        {"SONY", "UP-D70A", 2, true, "SONY_UP_D70A", 0x00, 11},
        {"SONY", "UP-D70A", 2, true, "SONY_UP_D70A", 0x08, 9},
        {"SONY", "UP-D70A", 2, true, "SONY_UP_D70A", 0x18, 10},
        {"SONY", "UP-D70A", 2, true, "SONY_UP_D70A", 0x28, 0},
        {"SONY", "YP-D9000", 2, true, "SONY_YP_D9000", 0x00, 11},
        {"SONY", "UP-D5500", 2, true, "SONY_UP_D5500", 0x00, 11},
        {"SONY", "UP-X898", 2, true, "SONY_UNKNOWN", 0x00, 11},
        {"SONY", "UP-D70A", 3, false, "SONY_UNKNOWN", 0, 0},
        {"SONY", "DPP-FP", 2, false, "SONY_UNKNOWN", 0, 0},
        {"Kodak", "DS 8650 PS", 2, false, "SONY_UNKNOWN", 0, 0},
    };
    for (const Case& c : cases) {
        // A printer with paper is needed just where status may be read; a bare identity is enough
        // for a device the driver turns down after INQUIRY.
        if (c.vendor == "SONY" && c.deviceType == 2) {
            auto& printer = m_aspi.Bus().Attach<SimulatedSonyUP>(0, 1, 0, c.product, 1200, 1800);
            printer.SetPaperBits(c.paper);
        } else {
            m_aspi.Bus().Attach<SimulatedScsiDevice>(
                0, 1, 0, SimulatedScsiDevice::Identity{c.deviceType, c.vendor, c.product, "1.0"});
        }
        // A new driver for each case, so that no model or paper is carried over from the one
        // before.
        CSonyUP driver;
        EXPECT_EQ(driver.OpenAddress(0, 1, 0, TRUE), c.detected) << c.product;
        EXPECT_EQ(driver.GetName(), c.name) << c.product;
        if (!c.detected) continue;
        MEDIAINFO info;
        int system = 5;
        EXPECT_EQ(driver.GetMediaInfo(&info, &system), c.code) << c.product << " " << int(c.paper);
        EXPECT_EQ(system, 0);
        // Lines across, pixels per line down.
        EXPECT_EQ(info.nWidthPixels, 1800);
        EXPECT_EQ(info.nHeightPixels, 1200);
    }
    m_aspi.Bus().Detach(0, 1, 0);
    // With nothing at the address the paper cannot be read, and the media stays undefined rather
    // than taking a default.
    CSonyUP gone;
    gone.OpenAddress(0, 1, 0, FALSE);
    EXPECT_EQ(gone.GetMediaInfo(nullptr, nullptr), kMediaUndefined);
    EXPECT_EQ(m_driver.GetType(), DWORD(kPrinterSonyUP));
}

TEST_F(SonyUPTest, StatusTextNamesEveryFlagThenAsks)
{
    std::string text = "kept";
    // The fault and the extra flags are reported together in one text, and what the string held
    // before is replaced.
    m_printer.SetFault(SimulatedPrinter::Fault::DoorOpen);
    m_printer.SetOtherErrorFlags(0x82);
    ASSERT_TRUE(m_driver.GetStatusText(text));
    EXPECT_EQ(text, "Carta inceppata, Sportello aperto, Errore in stampa" + kRetry);
    m_printer.SetFault(SimulatedPrinter::Fault::None);
    m_printer.SetOtherErrorFlags(0x3C);
    ASSERT_TRUE(m_driver.GetStatusText(text));
    EXPECT_EQ(text, "Ribbon terminato, Carta terminata, Ribbon non presente, Carta non presente, " + kRetry);

    m_aspi.Bus().Detach(0, kTarget, 0);
    // When the status cannot be read, the call fails and leaves the caller's text alone.
    EXPECT_FALSE(m_driver.GetStatusText(text));
    EXPECT_EQ(text, "Ribbon terminato, Carta terminata, Ribbon non presente, Carta non presente, " + kRetry);
}

TEST_F(SonyUPTest, ALandscapeSheetIsTurnedToAPortraitRasterAndAPortraitOneIsNot)
{
    // Both sheets must arrive on the same 1200 x 1800 raster; the landscape one has to be turned
    // for that, and neither needs scaling.
    for (const bool landscape : {true, false}) {
        CImage sheet;
        ASSERT_TRUE(sheet.Create(landscape ? 1800 : 1200, landscape ? 1200 : 1800));
        FillPattern(sheet);
        SetCopies(1);
        ASSERT_EQ(m_driver.Print(sheet, 1, 0, 0, 0), 1);
        ASSERT_TRUE(m_listener.reports.empty());
        const auto& printed = m_printer.Sheets().back();
        EXPECT_EQ(printed.width, 1200);
        EXPECT_EQ(printed.height, 1800);
        const int h = sheet.GetHeight();
        // Turned a quarter: the picture's row y holds the sheet's column y, read along its rows from the top.
        const auto pixel = [&](int x, int y) {
            // In the turned sheet, raster column 0 reads from GetRow(1199) and column 1199 from
            // GetRow(0), while the raster line picks the pixel within that row.
            return landscape ? sheet.GetRow(h - 1 - x) + y * 3 : sheet.GetRow(y) + x * 3;
        };
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would try to print vectors of 6480000
        // bytes on a failure.
        EXPECT_TRUE(printed.pixels == ExpectedRaster(1200, 1800, 0, 0, pixel)) << landscape;
    }
    EXPECT_FALSE(m_printer.IsReserved());
}

TEST_F(SonyUPTest, BorderlessModeFillsTheMarginsWithMirroredEdges)
{
    // The 1100 x 1800 picture, fitted already, leaves 50 pixels either side of a 1200 x 1800 raster.
    CImage sheet;
    ASSERT_TRUE(sheet.Create(1100, 1800));
    FillPattern(sheet);
    SetCopies(1);
    // Scale mode 5 is the one that fills the margins; the other jobs here use 1, which adds none.
    ASSERT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 1);
    const auto& printed = m_printer.Sheets().back();
    EXPECT_EQ(printed.width, 1200);
    EXPECT_EQ(printed.height, 1800);
    const auto pixel = [&](int x, int y) { return sheet.GetRow(y) + x * 3; };
    EXPECT_TRUE(printed.pixels == ExpectedRaster(1100, 1800, 50, 0, pixel));
    // The window of MODE SELECT.
    for (const auto& command : m_aspi.Bus().Log()) {
        if (command.cdb[0] != 0x15) continue;
        // The last four bytes are the window, high byte first: 0x04B0 = 1200 pixels by 0x0708 =
        // 1800 lines. It covers the whole raster, mirrored margins included.
        EXPECT_EQ(command.dataOut, (std::vector<BYTE>{0, 0, 0, 0, 0x27, 0, 0, 0, 0, 0x04, 0xB0, 0x07, 0x08}));
    }
}

TEST_F(SonyUPTest, SmallRastersMirrorBordersAndTheMirrorFlag)
{
    struct Case
    {
        int rasterWidth, rasterLines, sheetWidth, sheetHeight, scaleMode, mirror;
        int columns, rows; // the borders expected
    };
    // Rasters no narrower than tall and sheets that fit them unturned and at their own size.
    const Case cases[] = {
        {6, 6, 4, 6, 5, 0, 1, 0},
        {6, 6, 4, 6, 5, 1, 1, 0},
        {6, 6, 6, 2, 5, 0, 0, 2},
        // Borders wider than the picture hold its edge.
        {8, 8, 8, 2, 5, 1, 0, 3},
        {10, 10, 2, 10, 5, 0, 4, 0},
        {10, 10, 2, 10, 5, 1, 4, 0},
        // Fitting without borders.
        {6, 6, 4, 6, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_printer.SetRaster(c.rasterWidth, c.rasterLines);
        // Repeated after SetRaster so that the driver works with the new size and not that of the
        // case before.
        m_driver.GetMediaInfo(nullptr, nullptr);
        CImage sheet;
        ASSERT_TRUE(sheet.Create(c.sheetWidth, c.sheetHeight));
        FillPattern(sheet);
        SetCopies(1);
        ASSERT_EQ(m_driver.Print(sheet, c.scaleMode, 0, 0, c.mirror), 1);
        const int w = c.sheetWidth;
        // The flag flips the picture from left to right before the borders are taken from it, so
        // the borders continue the flipped picture.
        const auto pixel = [&](int x, int y) { return sheet.GetRow(y) + (c.mirror ? w - 1 - x : x) * 3; };
        EXPECT_EQ(m_printer.Sheets().back().pixels,
                  ExpectedRaster(w, c.sheetHeight, c.columns, c.rows, pixel))
            << c.rasterWidth << "x" << c.rasterLines << " mirror " << c.mirror;
        // The sheet itself is left as it came.
        CImage fresh;
        // The pattern depends on nothing but the sheet, so a second one of the same size shows
        // whether Print flipped or changed the caller's pixels in place.
        ASSERT_TRUE(fresh.Create(c.sheetWidth, c.sheetHeight));
        FillPattern(fresh);
        for (int y = 0; y < c.sheetHeight; ++y)
            EXPECT_TRUE(std::equal(fresh.GetRow(y), fresh.GetRow(y) + w * 3, sheet.GetRow(y)));
    }
}

TEST_F(SonyUPTest, TheBufferIsHalvedOnRefusalButNeverBelowALineOr4096)
{
    m_printer.SetRaster(1200, 100);
    m_driver.GetMediaInfo(nullptr, nullptr);
    CImage sheet;
    ASSERT_TRUE(sheet.Create(1200, 100));
    FillPattern(sheet);

    m_app.App().WriteProfileInt("SCSI", "Buffer Size", 100000);
    // The first request, 100000, is over this limit and is refused; half of it fits.
    m_aspi.Bus().SetBufferLimit(65536);
    SetCopies(1);
    ASSERT_EQ(m_driver.Print(sheet, 1, 0, 0, 0), 1);
    EXPECT_EQ(m_aspi.Bus().BufferRequests(), (std::vector<DWORD>{100000, 50000}));
    // Whole lines per WRITE(10): 13 lines of 3600 bytes fit in 50000.
    EXPECT_EQ(m_printer.Writes().front(), 13u * 3600);
    EXPECT_EQ(m_aspi.Bus().BuffersInUse(), 0);

    // A buffer smaller than one line (9000 bytes here) is never asked for: the job ends with a notice.
    m_printer.SetRaster(3000, 10);
    m_driver.GetMediaInfo(nullptr, nullptr);
    ASSERT_TRUE(sheet.Create(3000, 10));
    FillPattern(sheet);
    // The request list keeps growing over the whole test, so the ones made so far are cut off
    // before comparing.
    auto asked = m_aspi.Bus().BufferRequests().size();
    m_aspi.Bus().SetBufferLimit(5000);
    EXPECT_EQ(m_driver.Print(sheet, 1, 0, 0, 0), 0);
    auto requests = m_aspi.Bus().BufferRequests();
    requests.erase(requests.begin(), requests.begin() + long(asked));
    // 12500 still holds a line of 9000 bytes and is tried against the limit of 5000; the next
    // half, 6250, does not, so the driver gives up.
    EXPECT_EQ(requests, (std::vector<DWORD>{100000, 50000, 25000, 12500}));
    ASSERT_EQ(m_listener.reports.size(), 1u);
    // A notice and not a question, since the job ends here and no retry is offered.
    EXPECT_FALSE(m_listener.reports[0].question);
    EXPECT_EQ(m_listener.reports[0].code, -2);
    EXPECT_FALSE(m_listener.reports[0].text.empty());

    // Nor one below 4096, whatever the setting.
    asked = m_aspi.Bus().BufferRequests().size();
    m_app.App().WriteProfileInt("SCSI", "Buffer Size", 4000);
    m_aspi.Bus().SetBufferLimit(1 << 24);
    EXPECT_EQ(m_driver.Print(sheet, 1, 0, 0, 0), 0);
    // The limit is high again, so the unchanged count shows that the driver itself made no
    // request.
    EXPECT_EQ(m_aspi.Bus().BufferRequests().size(), asked);
    EXPECT_EQ(m_printer.Sheets().size(), 1u);
}

// Jobs on a raster of 60 x 40, whose 7200 bytes go out in a single WRITE(10). The number of writes
// therefore tells how often the picture was sent.
class SonyUPJobTest : public SonyUPTest
{
protected:
    SonyUPJobTest()
    {
        m_printer.SetRaster(60, 40);
        m_driver.GetMediaInfo(nullptr, nullptr);
        m_sheet.Create(60, 40);
        FillPattern(m_sheet);
    }
    // Counts over the whole log of the test, earlier jobs included.
    int CountOf(BYTE opcode)
    {
        const auto opcodes = Opcodes(m_aspi.Bus().Log());
        return int(std::count(opcodes.begin(), opcodes.end(), opcode));
    }

    CImage m_sheet;
};

TEST_F(SonyUPJobTest, AJamAfterTheFirstCopyAsksAndAYesPrintsTheRestWithoutTheLines)
{
    int sleeps = 0;
    m_driver.onSleep = [&] {
        // The jam is set before the second tick, so one copy is out and two are still owed when
        // the driver notices.
        if (++sleeps == 2) m_printer.SetFault(SimulatedPrinter::Fault::Jam);
        m_printer.Tick();
        return TRUE;
    };
    m_listener.answers = {true};
    // Clears the jam while the question is open, as an operator would before answering yes;
    // otherwise the retry would meet the same fault.
    m_listener.onAsk = [&] { m_printer.SetFault(SimulatedPrinter::Fault::None); };
    SetCopies(3);
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 0, 0, 0), 3);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, "Carta inceppata, " + kRetry, -5}}));
    // The second command asks for 3 - 1 = 2 copies, not for all three again.
    EXPECT_EQ(m_printer.CopiesCommands(), (std::vector<int>{3, 2}));
    // The count runs on over the retry instead of starting again at 1.
    EXPECT_EQ(m_driver.copiesReported, (std::vector<int>{1, 2, 3}));
    // The picture is still in the printer after the jam, so neither the lines nor the reservation
    // are repeated.
    EXPECT_EQ(CountOf(kWrite10), 1);
    EXPECT_EQ(CountOf(kReserve), 1);
    EXPECT_EQ(CountOf(kPrint), 2);
    // STOP PRINT right after the jam, before the question; the unit released at the end.
    const auto opcodes = Opcodes(m_aspi.Bus().Log());
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), kStopPrint), 1);
    EXPECT_EQ(opcodes.back(), kRelease);
    EXPECT_FALSE(m_printer.IsReserved());
    ASSERT_EQ(m_printer.Sheets().size(), 2u);
    // The retry shows up as a second sheet: one copy on the first and two on the second.
    EXPECT_EQ(m_printer.Sheets()[0].copiesPrinted + m_printer.Sheets()[1].copiesPrinted, 3);
}

TEST_F(SonyUPJobTest, ARefusedWriteStartsAgainAtTheReservation)
{
    // One write is refused, so the retry gets through. No status flag goes with it, which is why
    // the question below names no cause.
    m_printer.RefuseWrite(1);
    m_listener.answers = {true};
    SetCopies(2);
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 0, 0, 1), 2);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, kRetry, -5}}));
    // After a failed transfer the printer's lines cannot be relied on, so the whole sequence runs
    // again from RESERVE.
    EXPECT_EQ(CountOf(kReserve), 2);
    EXPECT_EQ(CountOf(kWrite10), 2);
    EXPECT_EQ(m_printer.Sheets().size(), 1u);
    // The buffer has to be given back on the retry path as well as on the refusal below.
    EXPECT_EQ(m_aspi.Bus().BuffersInUse(), 0);

    // A no gives up: stop, release, nothing printed.
    m_printer.RefuseWrite(1);
    m_listener.answers = {false};
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 0, 0, 0), 0);
    const auto opcodes = Opcodes(m_aspi.Bus().Log());
    // Giving up still stops the printer before releasing it, so that the unit is not left
    // reserved.
    EXPECT_EQ(std::vector<BYTE>(opcodes.end() - 2, opcodes.end()), (std::vector<BYTE>{kStopPrint, kRelease}));
    EXPECT_EQ(m_printer.Sheets().size(), 1u);
    EXPECT_EQ(m_aspi.Bus().BuffersInUse(), 0);
}

TEST_F(SonyUPJobTest, APrinterThatStopsAnsweringWhilePrintingIsAnErrorNotAnEndlessWait)
{
    int sleeps = 0;
    m_driver.onSleep = [&] {
        // The first wait lets one copy out; the second takes the printer off the bus.
        if (++sleeps == 1) m_printer.Tick();
        if (sleeps == 2) m_aspi.Bus().Detach(0, kTarget, 0);
        // A brake: if the driver took silence for printing still in progress, it would poll for
        // ever and hang the test.
        EXPECT_LT(sleeps, 10);
        return sleeps < 10;
    };
    SetCopies(3);
    // The copy that came out before the printer vanished is still counted.
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 0, 0, 0), 1);
    ASSERT_EQ(m_listener.reports.size(), 1u);
    EXPECT_TRUE(m_listener.reports[0].question);
    EXPECT_EQ(sleeps, 2);
}

TEST_F(SonyUPJobTest, AStoppedGateEndsTheJob)
{
    // The plain driver is needed here, because TestSony replaces the very wait that notices the
    // stopped gate.
    CSonyUP driver;
    driver.OpenAddress(0, kTarget, 0, FALSE);
    driver.SetListener(&m_listener);
    driver.GetMediaInfo(nullptr, nullptr);
    driver.SetupFromFile(2, 0, 0, 0, 0, nullptr);
    m_app.App().m_threadGate.Stop();
    EXPECT_EQ(driver.Print(m_sheet, 1, 0, 0, 0), 0);
    // A stop is not a printer error, so nobody is asked whether to retry.
    EXPECT_TRUE(m_listener.reports.empty());
    const auto opcodes = Opcodes(m_aspi.Bus().Log());
    EXPECT_EQ(std::vector<BYTE>(opcodes.end() - 2, opcodes.end()), (std::vector<BYTE>{kStopPrint, kRelease}));
    EXPECT_FALSE(m_printer.IsPrinting());
}

TEST_F(SonyUPJobTest, AStartThatFailsRetriesFromTheCopiesCommand)
{
    // Fails the print command once, after the lines have been accepted.
    m_printer.FailNext(kPrint, SimulatedScsiDevice::kNotReady);
    m_listener.answers = {true};
    SetCopies(1);
    EXPECT_EQ(m_driver.Print(m_sheet, 1, 0, 0, 0), 1);
    EXPECT_EQ(m_listener.reports.size(), 1u);
    EXPECT_EQ(CountOf(kWrite10), 1);
    // Both commands ask for one copy, as nothing had come out before the failure, and the single
    // write above shows that the lines were not sent again.
    EXPECT_EQ(m_printer.CopiesCommands(), (std::vector<int>{1, 1}));
}

} // namespace
