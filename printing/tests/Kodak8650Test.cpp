// The Kodak 8650 driver against the simulated printer: detection, paper, the job header, the picture and the
// copies, and the ways a job fails.
#include "printing/Kodak8650.h"

#include "imaging/Image.h"
#include "printing/KodakMediaTable.h"
#include "printing/ToneTable.h"
#include "testing/PrinterTestSheets.h"
#include "testing/RecordingPrinterListener.h"
#include "testing/SimulatedAspi.h"
#include "testing/SimulatedKodak8650.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {

// The simulated printer sits at target 4 of adapter 0. The detection test attaches other devices
// at target 1 and expects target 2 to be empty, so this address must stay clear of both.
constexpr int kTarget = 4;

// The driver with its waiting taken out: no test spends real time in a sleep, and each wait
// becomes a point where the test can move the simulated printer on or change its fault.
class TestKodak : public CKodak8650
{
public:
    void OnCopiesPrinted(int copiesPrinted) override { copiesReported.push_back(copiesPrinted); }

    // Runs inside the driver's wait, and the length tells which wait it is: 2000 while copies come
    // out, 5000 while the printer is busy, 10000 after the operator agreed to retry. When left
    // empty, the simulated printer stands still.
    std::function<void(DWORD)> onSleep;
    std::vector<DWORD> sleeps;
    std::vector<int> copiesReported;

protected:
    // The wait is recorded before the hook runs, so the list is complete even for a wait in which
    // the hook changes the printer's state.
    void Sleep(DWORD milliseconds) override
    {
        sleeps.push_back(milliseconds);
        if (onSleep) onSleep(milliseconds);
    }
};

using Report = RecordingPrinterListener::Report;

// Text that ends in a newline gives no empty last line, so the line counts below are counts of
// real header lines. A carriage return would stay in its line and make the comparisons fail.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// One row for each media index from 0 to 9: width and height in millimetres, then in pixels. All
// ten must be here, because reading a file replaces only the rows it holds. The same numbers stand
// in MediaComesFromTheStatusBlock, so the two change together.
const char* const kBuiltInRows =
    "0 0 0 0\n203 227 2400 2680\n203 245 2400 2890\n203 254 2000 3000\n"
    "203 254 2000 3000\n216 254 2550 3000\n203 305 2400 3600\n203 305 2400 3600\n"
    "216 305 2550 3600\n203 127 2400 1500\n";

class Kodak8650Test : public ::testing::Test
{
protected:
    // The driver is opened with FALSE, which sends nothing to the bus;
    // NoTransferBufferPrintsNothingSilently relies on this when it expects an empty log. The drive
    // mapping is written first, so that a later setup finds the media file in the test's own
    // folder.
    Kodak8650Test() : m_printer(m_aspi.Bus().Attach<SimulatedKodak8650>(0, kTarget, 0))
    {
        m_app.App().WriteProfileString("Drives", "C", m_app.Folder() + "drive-c");
        std::filesystem::create_directories(m_app.Folder() + "drive-c");
        m_driver.OpenAddress(0, kTarget, 0, FALSE);
        m_driver.SetListener(&m_listener);
        // One tick lets one copy come out, so by default each 2000 ms wait is followed by one more
        // printed copy. A test that sets its own hook replaces this one and has to tick by itself.
        m_driver.onSleep = [this](DWORD ms) {
            if (ms == 2000) m_printer.Tick();
        };
        // These are the curves of the resource number that the tests pass to SetupFromResource, so
        // expected pixels go through the same curves as the printed ones.
        m_tones.LoadFromResource(9200);
    }
    ~Kodak8650Test() override
    {
        // The media table lives as long as the process: the next test finds it as built in.
        WriteMediaFile(kBuiltInRows);
        // Written and read back in the destructor body, while m_app and its folder still exist.
        ReadKodakMediaFile(MediaFile());
    }

    std::string MediaFile() const { return m_app.Folder() + "drive-c/MediaSize.dat"; }
    void WriteMediaFile(const std::string& text) const
    {
        // Binary mode keeps the line ends as the test wrote them. The temporary stream closes at
        // the end of the statement, so the file is complete before the driver reads it.
        std::ofstream(MediaFile(), std::ios::binary) << text;
    }
    std::vector<int> Commands() const { return m_printer.Commands(); }

    // The declaration order counts: m_printer refers to a device attached to the bus in m_aspi, so
    // the bus has to be built before it and outlive it.
    TestApp m_app;
    SimulatedAspi m_aspi;
    SimulatedKodak8650& m_printer;
    TestKodak m_driver;
    RecordingPrinterListener m_listener;
    CToneTable m_tones;
};

TEST_F(Kodak8650Test, DetectedByItsInquiryAndNamedFromIt)
{
    struct Case
    {
        std::string vendor, product;
        bool detected;
        std::string name;
    };
    // The vendor must match in case, as the KODAK row shows, and 8650 must be in the product, with
    // or without other words around it. The name is vendor, space, product, and stays empty when
    // nothing is detected.
    const Case cases[] = {
        {"Kodak", "DS 8650 PS", true, "Kodak DS 8650 PS"},
        {"Kodak", "8650", true, "Kodak 8650"},
        {"KODAK", "DS 8650", false, ""},
        {"Kodak", "DS 8800", false, ""},
        {"SONY", "UP-DR100", false, ""},
    };
    for (const Case& c : cases) {
        // Each pass attaches a device at the same address, and a new driver object is used so that
        // no name is left over from the pass before.
        m_aspi.Bus().Attach<SimulatedScsiDevice>(
            0, 1, 0, SimulatedScsiDevice::Identity{0x02, c.vendor, c.product, "1.0"});
        CKodak8650 driver;
        EXPECT_EQ(driver.OpenAddress(0, 1, 0, TRUE), c.detected) << c.product;
        EXPECT_EQ(driver.GetName(), c.name);
    }
    const auto last = m_aspi.Bus().Log().back();
    // SCSI INQUIRY, opcode 0x12, with the allocation length in its fifth byte: 0x30 is the 48
    // bytes checked on the next line.
    EXPECT_EQ(last.cdb, (std::vector<BYTE>{0x12, 0x00, 0x00, 0x00, 0x30, 0x00}));
    EXPECT_EQ(last.dataLength, 48u);

    CKodak8650 absent;
    EXPECT_FALSE(absent.OpenAddress(0, 2, 0, TRUE));
    // The fixture opened this driver without detection, so the inquiry is made here on request.
    EXPECT_TRUE(m_driver.Detect());
    EXPECT_EQ(m_driver.GetType(), DWORD(kPrinterKodak8650));
}

TEST_F(Kodak8650Test, MediaComesFromTheStatusBlock)
{
    // Filled with ones, and the system with 5, so that the zeros expected below prove that the
    // call wrote them.
    MEDIAINFO info{1, 1, 1, 1};
    int system = 5;
    EXPECT_EQ(m_driver.GetMediaInfo(&info, &system), kMediaUndefined); // no status read yet
    EXPECT_EQ(system, 0);
    EXPECT_EQ(info.nWidthPixels, 0);

    const MEDIAINFO rows[] = {{0, 0, 0, 0},           {203, 227, 2400, 2680}, {203, 245, 2400, 2890},
                              {203, 254, 2000, 3000}, {203, 254, 2000, 3000}, {216, 254, 2550, 3000},
                              {203, 305, 2400, 3600}, {203, 305, 2400, 3600}, {216, 305, 2550, 3600},
                              {203, 127, 2400, 1500}};
    // Some neighbouring rows are equal, such as 3 and 4, so the returned index is checked as well
    // as the sizes. Each new index needs a status read before GetMediaInfo can see it.
    for (int index = 0; index < 10; ++index) {
        m_printer.SetMediaIndex(BYTE(index));
        ASSERT_TRUE(m_driver.RequestStatus());
        EXPECT_EQ(m_driver.GetMediaInfo(&info, nullptr), index);
        EXPECT_EQ(info.nWidthMM, rows[index].nWidthMM);
        EXPECT_EQ(info.nHeightMM, rows[index].nHeightMM);
        EXPECT_EQ(info.nWidthPixels, rows[index].nWidthPixels);
        EXPECT_EQ(info.nHeightPixels, rows[index].nHeightPixels);
    }
    // Index 10 is one past the last row: the status read itself succeeds, but the media is
    // undefined and the sizes are zeroed instead of keeping those of row 9.
    m_printer.SetMediaIndex(10);
    ASSERT_TRUE(m_driver.RequestStatus());
    EXPECT_EQ(m_driver.GetMediaInfo(&info, nullptr), kMediaUndefined);
    EXPECT_EQ(info.nWidthPixels, 0);
    // The status is fetched with opcode 0x08 and a length in three bytes, high byte first:
    // 0x000BC9 is 3017 bytes.
    EXPECT_EQ(m_aspi.Bus().Log().back().cdb, (std::vector<BYTE>{0x08, 0x00, 0x00, 0x0B, 0xC9, 0x00}));
}

TEST_F(Kodak8650Test, PrintsTheSheetThroughTheToneCurves)
{
    CImage sheet;
    ASSERT_TRUE(sheet.Create(7, 5));
    FillPattern(sheet);
    m_driver.SetupFromResource(2, 0, 0, 0, 2, 9200);
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 1), 2);
    EXPECT_TRUE(m_listener.reports.empty());
    // The counts reported are running totals, not the copies since the last report: two copies
    // give 1, then 2. Both belong to one sheet, since the picture is sent once and the printer
    // repeats it.
    EXPECT_EQ(m_driver.copiesReported, (std::vector<int>{1, 2}));

    ASSERT_EQ(m_printer.Sheets().size(), 1u);
    const auto& printed = m_printer.Sheets()[0];
    EXPECT_EQ(printed.width, 7);
    EXPECT_EQ(printed.height, 5);
    EXPECT_EQ(printed.copiesPrinted, 2);
    EXPECT_EQ(printed.pixels, KodakPrintedPixels(sheet, {0, 0, 7, 5}, &m_tones));

    // Start, the header, three planes, the end.
    EXPECT_EQ(Commands(), (std::vector<int>{1, 5, 0, 5, 0, 5, 0, 5, 0, 2}));
    // In the list above, 5 announces a packet and 0 is the packet itself. The header and three
    // planes make four such pairs, which with the opening 1 and the closing 2 give ten commands.
    const auto lines = Lines(m_printer.Jobs()[0].headerText);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "%KDKRasterImage Version C");
    EXPECT_EQ(lines[2], "NUMBER_OF_COPIES 2");
    EXPECT_EQ(lines[3], "PAPER_SIZE CURRENT");
    EXPECT_EQ(lines[4], "PAPER_TYPE DEFAULT");
    EXPECT_EQ(lines[5], "PAPER_COLOR DEFAULT");
    EXPECT_EQ(lines[6], "LAMINATE NO");
    EXPECT_EQ(lines[7], "FORMAT BGR_PLANAR");
    EXPECT_EQ(lines[8], "DIMENSIONS 7 5");
    // The word is the reverse of Print's last argument: 1 gives NO here, and 0 gives YES in the
    // four-channel and gray test.
    EXPECT_EQ(lines[11], "MIRROR_IMAGE NO"); // mirrored
    EXPECT_EQ(lines[14], "IST YES");
    // The curve values are written in hexadecimal, so A after 8 is 10. Only the first twelve are
    // compared as text; the size check then makes sure that each of the four curves has its full
    // 256 entries.
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(lines[15 + row].starts_with("IST" + std::to_string(row) + "(0,0,0,1,1,2,3,4,5,7,8,A,"));
        EXPECT_EQ(m_printer.Jobs()[0].curves[row].size(), 256u);
    }
}

TEST_F(Kodak8650Test, FourChannelAndGraySheetsSendTheirPlanes)
{
    CImage bgra;
    ASSERT_TRUE(bgra.Create(3, 4, TRUE));
    FillPattern(bgra);
    // With no tone file the job carries no curves: the header says IST NO with an empty IST0, and
    // the expected pixels are computed without a tone table.
    m_driver.SetupFromFile(1, 1, 1, 1, 1, nullptr);
    EXPECT_EQ(m_driver.Print(bgra, 5, 0, 0, 0), 1);

    CImage gray;
    ASSERT_TRUE(gray.CreateEx(4, 2, "GRAY", "GRAY", 1, 0, IPL_ORIGIN_BL, IPL_DEPTH_8U));
    FillPattern(gray);
    // Each job is set up anew: the copies printed are gone from the copies field.
    m_driver.SetupFromFile(1, 1, 1, 1, 1, nullptr);
    EXPECT_EQ(m_driver.Print(gray, 5, 0, 0, 0), 1);

    ASSERT_EQ(m_printer.Sheets().size(), 2u);
    EXPECT_EQ(m_printer.Sheets()[0].pixels, KodakPrintedPixels(bgra, {0, 0, 3, 4}, nullptr));
    EXPECT_EQ(m_printer.Sheets()[1].pixels, KodakPrintedPixels(gray, {0, 0, 4, 2}, nullptr));
    // Job 1 is the gray one. The setup values of 1 show up here as A_PAPER and LAMINATE YES, where
    // the zeros of the previous test gave CURRENT and NO.
    const auto lines = Lines(m_printer.Jobs()[1].headerText);
    EXPECT_EQ(lines[3], "PAPER_SIZE A_PAPER");
    EXPECT_EQ(lines[6], "LAMINATE YES");
    EXPECT_EQ(lines[7], "FORMAT GRAYSCALE");
    EXPECT_EQ(lines[11], "MIRROR_IMAGE YES"); // not mirrored
    EXPECT_EQ(lines[14], "IST NO");
    EXPECT_EQ(lines[15], "IST0()");
}

// Pages of a few pixels from the media file keep the sheets small.
struct PlaceCase
{
    const char* name;
    int width, height;
    // Row of the media table that the printer reports as loaded, which decides the page size.
    int mediaIndex;
    // Scale modes as the cases use them: 0 crops to the page, 1 fits, 2 fits only a sheet larger
    // than the page, 3 stretches, 5 keeps the sheet's own size. Orientation 0 leaves the sheet as
    // it is, 1 turns it, and 2 turns it only when that suits the page better.
    int scaleMode, orientation, center;
    // The part of the sheet expected on paper, in sheet pixels before turning or scaling, with
    // right and bottom exclusive: {1, 1, 5, 4} is 4 x 3 pixels.
    RECT window;
    const char* rotate;
    // The whole value of the header line: NO, or YES followed by the target size in pixels.
    const char* scaleX;
    const char* scaleY;
};

// GoogleTest finds this overload by the argument's type and uses it to show the case's name in
// messages, in place of a dump of the struct's bytes.
void PrintTo(const PlaceCase& place, std::ostream* out)
{
    *out << place.name;
}

class Kodak8650PlaceTest : public Kodak8650Test, public ::testing::WithParamInterface<PlaceCase>
{
};

// The header only tells the printer how to turn and scale; cropping is done by the driver before
// sending. So turning and scaling are checked in the text, and the window in the pixels.
TEST_P(Kodak8650PlaceTest, SheetIsPlacedOnThePage)
{
    const PlaceCase& c = GetParam();
    // Row 1: a page 4 x 3 pixels; row 2: 4 x 2; row 9: 24 x 15; row 5: 24 x 26.
    WriteMediaFile("0 0 0 0\n10 10 4 3\n10 10 4 2\n\n\n10 10 24 26\n\n\n\n10 10 24 15\n");
    m_printer.SetMediaIndex(BYTE(c.mediaIndex));
    CImage sheet;
    ASSERT_TRUE(sheet.Create(c.width, c.height));
    FillPattern(sheet);
    // Setup reads the media file, so it must come after the file is written. The empty lines in
    // that file keep rows 5 and 9 at their places.
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);
    ASSERT_EQ(m_driver.Print(sheet, c.scaleMode, c.orientation, c.center, 0), 1);

    const auto& job = m_printer.Jobs().back();
    const auto lines = Lines(job.headerText);
    EXPECT_EQ(lines[10], std::string("ROTATE90 ") + c.rotate);
    EXPECT_EQ(lines[12], std::string("SCALE_X ") + c.scaleX);
    EXPECT_EQ(lines[13], std::string("SCALE_Y ") + c.scaleY);
    EXPECT_EQ(lines[20], c.center ? "CENTER YES" : "CENTER NO");
    EXPECT_EQ(m_printer.Sheets().back().pixels, KodakPrintedPixels(sheet, c.window, &m_tones));
}

// Fitting 6 x 5 on a 4 x 3 page by width gives a height of 5*4/6 = 3, which fits. On 4 x 2 that
// height is too large, so the height leads: 6*2/5 = 2, giving 2 x 2. Centred cropping skips
// (6-4)/2 = 1 and (5-3)/2 = 1 pixels. A turned sheet sees the page with its sides swapped, so the
// 24 x 26 page becomes 26 x 24. The names become test names, so they must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Kodak8650PlaceTest,
    ::testing::Values(
        PlaceCase{"CropFromTheBottomLeft", 6, 5, 1, 0, 0, 0, {0, 0, 4, 3}, "NO", "NO", "NO"},
        PlaceCase{"CropCentred", 6, 5, 1, 0, 0, 1, {1, 1, 5, 4}, "NO", "NO", "NO"},
        PlaceCase{"CropTurned", 6, 5, 1, 0, 1, 0, {0, 0, 3, 4}, "YES", "NO", "NO"},
        PlaceCase{"CropSmallerSheetWhole", 3, 2, 1, 0, 0, 0, {0, 0, 3, 2}, "NO", "NO", "NO"},
        PlaceCase{"FitByWidth", 6, 5, 1, 1, 0, 0, {0, 0, 6, 5}, "NO", "YES 4", "YES 3"},
        PlaceCase{"FitByHeight", 6, 5, 2, 1, 0, 0, {0, 0, 6, 5}, "NO", "YES 2", "YES 2"},
        PlaceCase{"FitOnlyLargerSheet", 3, 2, 1, 2, 0, 0, {0, 0, 3, 2}, "NO", "NO", "NO"},
        PlaceCase{"FitLargerSheet", 6, 5, 1, 2, 0, 0, {0, 0, 6, 5}, "NO", "YES 4", "YES 3"},
        PlaceCase{"Stretch", 6, 5, 1, 3, 0, 0, {0, 0, 6, 5}, "NO", "YES 4", "YES 3"},
        PlaceCase{"OwnSize", 6, 5, 1, 5, 1, 1, {0, 0, 6, 5}, "YES", "NO", "NO"},
        PlaceCase{"WidePictureOnWidePageKept", 24, 15, 9, 3, 2, 0, {0, 0, 24, 15}, "NO", "YES 24", "YES 15"},
        PlaceCase{
            "WidePictureOnTallPageTurned", 24, 15, 5, 3, 2, 0, {0, 0, 24, 15}, "YES", "YES 26", "YES 24"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Kodak8650Test, UnsupportedPictureIsAbandonedWithANotice)
{
    CImage sheet;
    // Three channels are supported, but not in this order: RBG is neither of the layouts that the
    // driver can split into planes.
    ASSERT_TRUE(sheet.CreateEx(4, 4, "RGB", "RBG", 3, 0, IPL_ORIGIN_BL, IPL_DEPTH_8U));
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 0);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{false, "Formato immagine non supportato", -2}}));
    // The job is already open when the picture is rejected, so it has to be given up with 3. The
    // report is a notice, not a question, as a retry would meet the same picture.
    EXPECT_EQ(Commands(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(m_printer.Sheets().empty());

    CImage empty;
    EXPECT_EQ(m_driver.Print(empty, 5, 0, 0, 0), 0);
    // An image without pixels is turned away before the job opens, so no command is added to the
    // two above.
    EXPECT_EQ(Commands().size(), 2u);

    // A printer never set up has no header to send: abandoned once, not retried.
    TestKodak unset;
    unset.OpenAddress(0, kTarget, 0, FALSE);
    unset.SetListener(&m_listener);
    CImage picture;
    ASSERT_TRUE(picture.Create(2, 2));
    EXPECT_EQ(unset.Print(picture, 5, 0, 0, 0), 0);
    EXPECT_EQ(Commands(), (std::vector<int>{1, 3, 1, 3}));
    EXPECT_FALSE(m_listener.reports.back().question);
}

TEST_F(Kodak8650Test, PaperOutAsksToRetryAndTheRetryPrints)
{
    CImage sheet;
    ASSERT_TRUE(sheet.Create(3, 3));
    FillPattern(sheet);
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);
    m_printer.SetFault(SimulatedPrinter::Fault::PaperOut);
    // One yes for one question; the second attempt has to succeed without asking again.
    m_listener.answers = {true};
    // The fault clears only in the wait that follows the yes. If the driver retried without that
    // wait, it would meet the empty tray again.
    m_driver.onSleep = [this](DWORD ms) {
        if (ms == 10000) m_printer.SetFault(SimulatedPrinter::Fault::None); // paper loaded
        if (ms == 2000) m_printer.Tick();
    };
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 1);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, "Paper out\nSi vuole ritentare", -5}}));
    // The first attempt is abandoned at the header's announcement.
    EXPECT_EQ(Commands(), (std::vector<int>{1, 5, 3, 1, 5, 0, 5, 0, 5, 0, 5, 0, 2}));
    EXPECT_EQ(m_printer.Sheets().size(), 1u);
}

TEST_F(Kodak8650Test, RibbonOutBetweenCopiesRetriesTheCopiesLeft)
{
    CImage sheet;
    ASSERT_TRUE(sheet.Create(3, 3));
    m_driver.SetupFromResource(3, 0, 0, 0, 0, 9200);
    m_listener.answers = {true};
    m_driver.onSleep = [this](DWORD ms) {
        if (ms == 10000) m_printer.SetFault(SimulatedPrinter::Fault::None);
        if (ms != 2000) return;
        m_printer.Tick();
        // True only after the first copy of the first job. The retry opens a second sheet, so the
        // size is then 2 and the fault is not set again.
        if (m_printer.Sheets().size() == 1 && m_printer.Sheets()[0].copiesPrinted == 1)
            m_printer.SetFault(SimulatedPrinter::Fault::RibbonOut);
    };
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 3);
    EXPECT_EQ(m_listener.reports, (std::vector<Report>{{true, "Ribbon out\nSi vuole ritentare", -5}}));
    // The running total carries on across the retry: copy 1 from the first job, copies 2 and 3
    // from the second.
    EXPECT_EQ(m_driver.copiesReported, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(m_printer.Jobs().size(), 2u);
    // The second job asks for only the two copies still owed, so the copy already printed is not
    // made twice.
    EXPECT_EQ(m_printer.Jobs()[0].copies, 3);
    EXPECT_EQ(m_printer.Jobs()[1].copies, 2);

    // Declined, the question ends the job with what was printed.
    m_listener.answers = {false};
    m_driver.SetupFromResource(3, 0, 0, 0, 0, 9200);
    // The jam comes right after the first copy, so Print returns 1 of the 3 copies asked for once
    // the operator says no.
    m_driver.onSleep = [this](DWORD ms) {
        if (ms != 2000) return;
        m_printer.Tick();
        m_printer.SetFault(SimulatedPrinter::Fault::Jam);
    };
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 1);
    EXPECT_EQ(m_listener.reports.back(), (Report{true, "Paper jam\nSi vuole ritentare", -5}));
}

TEST_F(Kodak8650Test, CopiesReportedInTheTextCountEveryCopyThatCameOut)
{
    CImage sheet;
    ASSERT_TRUE(sheet.Create(2, 2));
    m_printer.SetCopiesReport(SimulatedKodak8650::CopiesReport::Text);
    // Two copies come out between two reads.
    m_driver.onSleep = [this](DWORD ms) {
        if (ms == 2000) m_printer.Tick(2);
    };
    m_driver.SetupFromResource(3, 0, 0, 0, 0, 9200);
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 3);
    EXPECT_EQ(m_driver.copiesReported, (std::vector<int>{2, 3}));
    EXPECT_EQ(m_driver.CopiesPending(), 0);
    std::string message;
    // The status text is handed over even when there is no error, so the return value alone tells
    // whether something is wrong.
    EXPECT_FALSE(m_driver.HasStatusError(&message));
    EXPECT_EQ(message, "Ready");

    // Paper out before the first copy: "copiestoprint:3;status: Paper out;error;".
    m_driver.onSleep = [this](DWORD) { m_printer.SetFault(SimulatedPrinter::Fault::PaperOut); };
    m_driver.SetupFromResource(3, 0, 0, 0, 0, 9200);
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 0);
    EXPECT_EQ(m_driver.CopiesPending(), 3);
    EXPECT_TRUE(m_driver.HasStatusError(&message));
    EXPECT_EQ(message, "Paper out");
}

TEST_F(Kodak8650Test, SimulatedPrinterRefusesPacketsOutOfOrder)
{
    struct Step
    {
        int command;
        DWORD value;
        bool taken;
        const char* refusal;
    };
    // The steps share one printer and each depends on the state left by those before it, so they
    // can't be reordered. For example, the refused 3 with value 5 leaves the job in error, and it
    // takes the 3 with value 0 to make a new start possible.
    const Step steps[] = {
        {5, 100, false, "announcement outside a job"},
        {2, 0, false, "end outside a job"},
        {1, 0, true, ""},
        {1, 0, false, "job already open"},
        {3, 5, false, "command value"},
        {7, 0, false, "unknown command"},
        // A refused packet holds the job in error until the host abandons it.
        {5, 100, false, "announcement outside a job"},
        {3, 0, true, ""},
        {1, 0, true, ""},
        {5, 100, true, ""}, // no status read follows an announcement of its own
        {4, 0, false, "command before the status read"},
    };
    for (const Step& step : steps) {
        // The count taken before the command is also the index of the first new refusal. One
        // command may add more than one, hence the check for growth and not for exactly one.
        const std::size_t refusals = m_printer.Refusals().size();
        EXPECT_EQ(m_driver.SendCommand(step.command, step.value), step.taken) << step.command;
        if (!step.taken) {
            ASSERT_GT(m_printer.Refusals().size(), refusals);
            EXPECT_EQ(m_printer.Refusals()[refusals], step.refusal);
        }
    }
}

TEST_F(Kodak8650Test, RefusedPacketEndsTheJobWithFailure)
{
    CImage sheet;
    ASSERT_TRUE(sheet.Create(3, 3));
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);
    // The header is data packet 1, so 2 is the first plane. A refused packet does not show up
    // among the commands: the list ends with its announcement 5 and the abandoning 3.
    m_printer.RefuseDataPacket(2); // the first plane
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 0);
    ASSERT_EQ(m_listener.reports.size(), 1u);
    EXPECT_TRUE(m_listener.reports[0].question);
    EXPECT_EQ(m_listener.reports[0].code, -5);
    EXPECT_EQ(Commands(), (std::vector<int>{1, 5, 0, 5, 3}));
    EXPECT_EQ(m_printer.Refusals(), (std::vector<std::string>{"refused as scripted"}));
    EXPECT_TRUE(m_printer.Sheets().empty());

    // A paper size outside the table leaves its word empty, and the printer refuses that header.
    m_driver.SetupFromResource(1, 12, 0, 0, 0, 9200);
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 0);
    EXPECT_EQ(m_printer.Refusals().back(), "job header");
    EXPECT_TRUE(m_printer.Sheets().empty());
    // Both failed jobs must have given their transfer buffer back.
    EXPECT_EQ(m_aspi.Bus().BuffersInUse(), 0);
}

TEST_F(Kodak8650Test, BusyPrinterIsWaitedForBetweenPackets)
{
    CImage sheet;
    ASSERT_TRUE(sheet.Create(3, 3));
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);
    m_printer.SetBusyReads(2, 1); // after the header
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 1);
    // Two busy reads cost two waits of 5000. In the commands the second packet is announced three
    // times, once for each busy read and once more when the printer is free, before its data goes
    // out.
    EXPECT_EQ(std::count(m_driver.sleeps.begin(), m_driver.sleeps.end(), 5000), 2);
    EXPECT_EQ(Commands(), (std::vector<int>{1, 5, 0, 5, 5, 5, 0, 5, 0, 5, 0, 2}));
    EXPECT_TRUE(m_listener.reports.empty());
}

TEST_F(Kodak8650Test, PrinterThatStopsAnsweringEndsTheAttempt)
{
    CImage sheet;
    ASSERT_TRUE(sheet.Create(2, 2));
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);

    // Copies that never come out: 60 reads without change.
    m_driver.onSleep = {};
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 0);
    EXPECT_EQ(std::count(m_driver.sleeps.begin(), m_driver.sleeps.end(), 2000), 60);
    ASSERT_EQ(m_listener.reports.size(), 1u);
    EXPECT_EQ(m_listener.reports[0].code, -5);

    // Not ready at all: twenty tries, then the question.
    m_printer.SetReady(false);
    // The log keeps growing through the test, so only the difference belongs to this Print: 40
    // commands are two for each of the twenty tries. No new setup is needed, as no copy came out
    // before.
    const std::size_t before = m_aspi.Bus().Log().size();
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 0);
    EXPECT_EQ(m_aspi.Bus().Log().size() - before, 40u);
    EXPECT_EQ(m_listener.reports.back(),
              (Report{true, "Stampante non disponibile o impossibile connettersi\nSi vuole ritentare", -5}));
}

TEST_F(Kodak8650Test, NoTransferBufferPrintsNothingSilently)
{
    CImage sheet;
    ASSERT_TRUE(sheet.Create(2, 2));
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);
    // Too little for the transfer buffer. The buffer is taken before any command is sent, so the
    // log stays empty and the printer is never left with an open job.
    m_aspi.Bus().SetBufferLimit(1024);
    EXPECT_EQ(m_driver.Print(sheet, 5, 0, 0, 0), 0);
    EXPECT_TRUE(m_listener.reports.empty());
    EXPECT_TRUE(m_aspi.Bus().Log().empty());
}

TEST_F(Kodak8650Test, AppendsKeepEveryPacketInsideTheBuffer)
{
    // Outside a print there is no buffer to append to.
    const std::vector<BYTE> bytes(65529, 1);
    EXPECT_FALSE(m_driver.AppendBytes(bytes.data(), 10));
    // An append with a size of zero has nothing to copy and succeeds even without a buffer, unlike
    // the ten bytes above.
    EXPECT_TRUE(m_driver.AppendPlane(bytes.data(), 0, 3));
    EXPECT_FALSE(m_driver.FlushBuffer(1));

    // A wide sheet: rows of 30000 bytes, so packets fill up and are flushed before a row would not fit.
    CImage sheet;
    // Two rows are 60000 bytes and fit in a packet of 65535; three would be 90000. So each plane
    // has to be split over packets, and the pixels below prove that no row is lost or doubled at
    // the split.
    ASSERT_TRUE(sheet.Create(30000, 3));
    FillPattern(sheet);
    // The page is as large as the sheet, so crop mode 0 keeps all of it.
    WriteMediaFile("0 0 0 0\n10 10 30000 3\n");
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);
    EXPECT_EQ(m_driver.Print(sheet, 0, 0, 0, 0), 1);
    EXPECT_EQ(m_printer.Sheets()[0].pixels, KodakPrintedPixels(sheet, {0, 0, 30000, 3}, &m_tones));
    for (const auto& command : m_aspi.Bus().Log())
        EXPECT_LE(command.dataLength, 65535u);
}

TEST_F(Kodak8650Test, MediaFileReplacesOnlyTheRowsItHolds)
{
    WriteMediaFile("1 2 3 4\r\n5 6 7 8\n");
    m_driver.SetupFromResource(1, 0, 0, 0, 0, 9200);
    // Both line ends are accepted. Rows 0 and 1 come from the file, row 2 is still the built-in
    // one, and row 10 lies outside the table and reads as zeros.
    EXPECT_EQ(KodakMediaRow(0).nHeightPixels, 4);
    EXPECT_EQ(KodakMediaRow(1).nWidthMM, 5);
    EXPECT_EQ(KodakMediaRow(1).nHeightPixels, 8);
    EXPECT_EQ(KodakMediaRow(2).nHeightPixels, 2890);
    EXPECT_EQ(KodakMediaRow(10).nWidthMM, 0);

    // Malformed lines leave their rows: letters, three numbers, a negative or too large number, an empty
    // line.
    WriteMediaFile("a b c d\n9 9 9\n-1 245 2400 2890\n203 254 70000 3000\n\n21 22 23 24 and more\n");
    // A line's position is its row number even when the line is bad, so the sixth line lands in
    // row 5; text after its four numbers is ignored. Row 0 keeps the 4 from the previous read, not
    // the built-in 0.
    ReadKodakMediaFile(MediaFile());
    EXPECT_EQ(KodakMediaRow(0).nHeightPixels, 4);
    EXPECT_EQ(KodakMediaRow(1).nHeightPixels, 8);
    EXPECT_EQ(KodakMediaRow(2).nHeightPixels, 2890);
    EXPECT_EQ(KodakMediaRow(3).nWidthPixels, 2000);
    EXPECT_EQ(KodakMediaRow(5).nWidthMM, 21);

    // A huge file is read only at its start; a line cut by the limit is no row.
    WriteMediaFile("31 32 33 34\n" + std::string(100000, '7') + "\n41 42 43 44\n");
    // The long line of sevens runs past the read limit, so rows 1 and 2 keep their values and the
    // good line after it is never reached.
    ReadKodakMediaFile(MediaFile());
    EXPECT_EQ(KodakMediaRow(0).nWidthMM, 31);
    EXPECT_EQ(KodakMediaRow(1).nWidthMM, 5);
    EXPECT_EQ(KodakMediaRow(2).nWidthMM, 203);

    // Something that is not a plain file is not read: a folder, a pipe nobody writes to.
    std::filesystem::remove(MediaFile());
    std::filesystem::create_directory(MediaFile());
    ReadKodakMediaFile(MediaFile());
    std::filesystem::remove(MediaFile());
    // Opening a pipe for reading normally blocks until someone writes to it, so a reader that did
    // not check the file type would hang here instead of failing.
    ASSERT_EQ(mkfifo(MediaFile().c_str(), 0600), 0);
    ReadKodakMediaFile(MediaFile());
    // The path must be free again, because the fixture's destructor writes a plain file there.
    std::filesystem::remove(MediaFile());
    EXPECT_EQ(KodakMediaRow(0).nWidthMM, 31);
}

} // namespace
