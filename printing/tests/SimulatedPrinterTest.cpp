// The simulated printer's common part, through the smallest model a driver could talk to.
#include "printing/SCSIPrt.h"

#include "testing/SimulatedAspi.h"
#include "testing/SimulatedPrinter.h"

#include <gtest/gtest.h>

namespace {

// Takes R,G,B lines with WRITE(10) and prints them with a six-byte command that carries the copies in byte 4.
class LinePrinter : public SimulatedPrinter
{
public:
    LinePrinter(int width, int height)
        : SimulatedPrinter({0x02, "TEST", "LINES", "1.0"}), m_width(width), m_height(height)
    {
        // The transfer length is read from CDB bytes 5 to 8, where LineDriver::Write puts it. The
        // lines are simply appended; whether they make up a whole sheet is judged when printing is
        // asked for.
        Accept(0x2A, {.cdbLength = 10,
                      .direction = ScsiDirection::Out,
                      .lengthOffset = 5,
                      .lengthBytes = 4,
                      .fieldsValid = {},
                      .run = [this](const BYTE*, BYTE* data, DWORD length, DWORD&) {
                          m_raster.insert(m_raster.end(), data, data + length);
                          return Answer{};
                      }});
        // Carries no data. Bytes 1, 2, 3 and 5 must be zero, and byte 4 goes to the sheet as its
        // number of copies.
        Accept(0x0A, {.cdbLength = 6,
                      .direction = ScsiDirection::None,
                      .lengthOffset = 0,
                      .lengthBytes = 0,
                      .fieldsValid = [](const BYTE* cdb) { return !cdb[1] && !cdb[2] && !cdb[3] && !cdb[5]; },
                      .run =
                          [this](const BYTE* cdb, BYTE*, DWORD, DWORD&) {
                              const bool started = StartSheet({m_width, m_height, m_raster, cdb[4], 0});
                              // Cleared whether or not the sheet started, so after a refusal the
                              // driver has to send all the lines again.
                              m_raster.clear();
                              // Key 5 with code 0x2C is the standard's command sequence error.
                              return started ? Answer{} : Answer{Sense{0x05, 0x2C, 0x00}};
                          }});
    }

private:
    const int m_width, m_height;
    std::vector<BYTE> m_raster;
};

class LineDriver : public CSCSIPrt
{
public:
    ScsiStatus Write(std::vector<BYTE> lines)
    {
        const DWORD n = static_cast<DWORD>(lines.size());
        // The length goes out with its high byte first: 6 bytes become 0, 0, 0, 6.
        const BYTE cdb[] = {0x2A, 0, 0, 0, 0, BYTE(n >> 24), BYTE(n >> 16), BYTE(n >> 8), BYTE(n), 0};
        return ExecuteScsiCommand(cdb, ScsiDirection::Out, lines.data(), n);
    }
    ScsiStatus PrintCopies(BYTE copies)
    {
        const BYTE cdb[] = {0x0A, 0, 0, 0, copies, 0};
        return ExecuteScsiCommand(cdb, ScsiDirection::None, nullptr, 0);
    }
};

TEST(SimulatedPrinterTest, PrintsOnlyAWholeSheetAndBringsCopiesOutWhileItHasNoFault)
{
    SimulatedAspi aspi;
    LinePrinter& printer = aspi.Bus().Attach<LinePrinter>(0, 1, 0, 2, 2);
    LineDriver driver;
    driver.OpenAddress(0, 1, 0, FALSE);

    const std::vector<BYTE> line0 = {1, 2, 3, 4, 5, 6}, line1 = {7, 8, 9, 10, 11, 12};
    ASSERT_EQ(driver.Write(line0), SS_COMP);
    // The sheet is 2 x 2 pixels of 3 bytes, 12 in all, and one line brings 6.
    EXPECT_EQ(driver.PrintCopies(2), SS_ERR);
    EXPECT_TRUE(printer.Sheets().empty());

    // Both lines are sent, as the refusal dropped the first; had it been kept, 18 bytes would be
    // waiting now.
    ASSERT_EQ(driver.Write(line0), SS_COMP);
    ASSERT_EQ(driver.Write(line1), SS_COMP);
    printer.SetFault(SimulatedPrinter::Fault::PaperOut);
    EXPECT_EQ(driver.PrintCopies(2), SS_ERR);
    printer.SetFault(SimulatedPrinter::Fault::None);
    // The refusal for the missing paper dropped the lines too, so clearing the fault is not
    // enough.
    ASSERT_EQ(driver.Write(line0), SS_COMP);
    ASSERT_EQ(driver.Write(line1), SS_COMP);
    ASSERT_EQ(driver.PrintCopies(2), SS_COMP);
    ASSERT_EQ(printer.Sheets().size(), 1u);
    EXPECT_EQ(printer.Sheets()[0].pixels, (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The sheet is recorded as soon as the command is accepted, while its copies come out later,
    // one for each tick.
    EXPECT_EQ(printer.CopiesPending(), 2);

    printer.Tick();
    EXPECT_EQ(printer.CopiesPending(), 1);
    printer.SetFault(SimulatedPrinter::Fault::Jam);
    // Time passes, but under a jam no copy comes out, however many ticks go by.
    printer.Tick(5);
    EXPECT_EQ(printer.CopiesPending(), 1);
    // A second sheet waits for the first.
    ASSERT_EQ(driver.Write(line0), SS_COMP);
    ASSERT_EQ(driver.Write(line1), SS_COMP);
    EXPECT_EQ(driver.PrintCopies(1), SS_ERR);
    printer.SetFault(SimulatedPrinter::Fault::None);
    // One copy is left, so the spare ticks must not push the count past 2. The refused second
    // sheet must not turn up either.
    printer.Tick(5);
    EXPECT_FALSE(printer.IsPrinting());
    EXPECT_EQ(printer.Sheets()[0].copiesPrinted, 2);
    EXPECT_EQ(printer.Sheets().size(), 1u);
}

} // namespace
