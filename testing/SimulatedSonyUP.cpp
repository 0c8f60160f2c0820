/*
 * Registers each command of the printer with the base class, as a rule for its command block and a
 * function to run on its data. State builds up across commands: a reservation, a window, the
 * picture appended write by write, the print window and the copies count. The print command starts
 * a sheet only when window, picture, print window and copies are all there. A new window drops the
 * picture and the print window but keeps the copies count. Refusals go through one helper that
 * records the reason for the test and returns the sense.
 */
#include "testing/SimulatedSonyUP.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kStatus = 0x01;
constexpr BYTE kCopies = 0x0D;
constexpr BYTE kPrintWindow = 0x11;
constexpr BYTE kModeSelect = 0x15;
constexpr BYTE kReserve = 0x16;
constexpr BYTE kRelease = 0x17;
constexpr BYTE kPrint = 0x0A;
constexpr BYTE kStopPrint = 0x1B;
constexpr BYTE kWrite10 = 0x2A;

// A command out of the printer's order.
constexpr SimulatedScsiDevice::Sense kSequenceError{kSenseIllegalRequest, 0x2C, 0x00};

// A six-byte block whose only non-zero byte is its length in byte 4, exactly `length`.
auto LengthIs(BYTE length)
{
    // Byte 0 is left out because it holds the opcode. LengthIs(13) takes a block whose bytes 1 to
    // 5 are 00 00 00 0D 00.
    return [length](const BYTE* cdb) { return !cdb[1] && !cdb[2] && !cdb[3] && cdb[4] == length && !cdb[5]; };
}

// Big-endian: 04 B0 gives 0x04B0, which is 1200.
int Word(const BYTE* bytes)
{
    return bytes[0] << 8 | bytes[1];
}

// A fault that the switch does not name still shows as an error, through 0x80.
BYTE FaultFlags(SimulatedPrinter::Fault fault)
{
    switch (fault) {
    case SimulatedPrinter::Fault::None:
        return 0;
    case SimulatedPrinter::Fault::Jam:
        return 0x02;
    case SimulatedPrinter::Fault::RibbonOut:
        return 0x04;
    case SimulatedPrinter::Fault::PaperOut:
        return 0x08;
    case SimulatedPrinter::Fault::DoorOpen:
        return 0x40;
    }
    return 0x80;
}

} // namespace

SimulatedSonyUP::SimulatedSonyUP(std::string product, int pixelsPerLine, int lines)
    : SimulatedPrinter({0x02, "SONY", std::move(product), "1.00"}), m_pixelsPerLine(pixelsPerLine),
      m_lines(lines)
{
    // With fieldsValid empty, the base class's default holds: every byte after the opcode must be
    // 0.
    const auto noData = [this](std::function<Answer()> run) {
        return Command{.cdbLength = 6,
                       .direction = ScsiDirection::None,
                       .lengthOffset = 0,
                       .lengthBytes = 0,
                       .fieldsValid = {},
                       .run = [run](const BYTE*, BYTE*, DWORD, DWORD&) { return run(); }};
    };
    const auto dataOut = [](BYTE length, std::function<Answer(const BYTE*)> run) {
        return Command{.cdbLength = 6,
                       .direction = ScsiDirection::Out,
                       .lengthOffset = 4,
                       .lengthBytes = 1,
                       .fieldsValid = LengthIs(length),
                       .run = [run](const BYTE*, BYTE* data, DWORD, DWORD&) { return run(data); }};
    };
    // The 16 bytes are zeroed before run, so FillStatus writes only the ones that carry something.
    Accept(kStatus, {.cdbLength = 6,
                     .direction = ScsiDirection::In,
                     .lengthOffset = 4,
                     .lengthBytes = 1,
                     .fieldsValid = LengthIs(16),
                     .run = [this](const BYTE*, BYTE* data, DWORD, DWORD&) {
                         FillStatus(data);
                         return Answer{};
                     }});
    Accept(kReserve, noData([this] {
               m_reserved = true;
               return Answer{};
           }));
    // Only the flag goes. Window, picture and print window stay, so a print after the release
    // still finds them.
    Accept(kRelease, noData([this] {
               m_reserved = false;
               return Answer{};
           }));
    Accept(kPrint, noData([this] { return StartPrint(); }));
    Accept(kStopPrint, noData([this] {
               CancelSheet();
               return Answer{};
           }));
    Accept(kModeSelect, dataOut(13, [this](const BYTE* block) { return ModeSelect(block); }));
    Accept(kPrintWindow, dataOut(11, [this](const BYTE* block) { return PrintWindow(block); }));
    // The count is two bytes with the high one held at 0, so 1 to 255 copies can be asked for. A
    // refused count leaves the earlier one in force and is not listed.
    Accept(kCopies, dataOut(2, [this](const BYTE* data) {
               if (data[0] != 0 || data[1] == 0) return Refuse("copies");
               m_copies = data[1];
               m_copiesCommands.push_back(m_copies);
               return Answer{};
           }));
    // WRITE(10) with its byte count in bytes 5 to 8; every other byte zero.
    Accept(kWrite10,
           {.cdbLength = 10,
            .direction = ScsiDirection::Out,
            .lengthOffset = 5,
            .lengthBytes = 4,
            .fieldsValid = {},
            .run = [this](const BYTE*, BYTE* data, DWORD length, DWORD&) { return Write(data, length); }});
}

SimulatedScsiDevice::Answer SimulatedSonyUP::Refuse(const std::string& why, Sense sense)
{
    m_refusals.push_back(why);
    return sense;
}

// Bytes 0 to 3 and 5 to 8 must be 0 and byte 4 must be 0x27. Width and height follow as big-endian
// words: 04 B0 07 08 is 1200 x 1800. The checks all come before the first assignment, so a refused
// block leaves the old window and its picture as they were.
SimulatedScsiDevice::Answer SimulatedSonyUP::ModeSelect(const BYTE* block)
{
    if (!m_reserved) return Refuse("not reserved", kSequenceError);
    const bool zeros = std::all_of(block, block + 4, [](BYTE b) { return b == 0; }) &&
                       std::all_of(block + 5, block + 9, [](BYTE b) { return b == 0; });
    const int width = Word(block + 9), height = Word(block + 11);
    if (!zeros || block[4] != 0x27) return Refuse("window block");
    if (width < 1 || height < 1 || width > m_pixelsPerLine || height > m_lines) return Refuse("window size");
    m_windowWidth = width;
    m_windowHeight = height;
    m_frame.clear();
    m_printWindow = false;
    return {};
}

SimulatedScsiDevice::Answer SimulatedSonyUP::Write(const BYTE* data, DWORD length)
{
    if (!m_reserved) return Refuse("not reserved", kSequenceError);
    if (!m_windowWidth) return Refuse("no window", kSequenceError);
    // Counts only writes that got past the two checks above. After RefuseWrite(2) the next one
    // passes (2 to 1) and the one after is refused (1 to 0); at 0 the count rests.
    if (m_refuseWriteIn > 0 && --m_refuseWriteIn == 0) return Refuse("refused as scripted");
    const std::size_t whole = std::size_t(m_windowWidth) * m_windowHeight * 3;
    // A write that would run past the window is refused whole and leaves the picture unchanged.
    // For 1200 x 1800 the limit is 6480000 bytes.
    if (m_frame.size() + length > whole) return Refuse("lines beyond the window");
    m_frame.insert(m_frame.end(), data, data + length);
    m_writes.push_back(length);
    return {};
}

SimulatedScsiDevice::Answer SimulatedSonyUP::PrintWindow(const BYTE* block)
{
    if (!m_windowWidth) return Refuse("no window", kSequenceError);
    // Width and height stand in bytes 7 to 10, high byte first, and must be those of the last MODE
    // SELECT.
    const BYTE expected[11] = {0x00,
                               0x80,
                               0x00,
                               0x00,
                               0x00,
                               0x00,
                               0x00,
                               BYTE(m_windowWidth >> 8),
                               BYTE(m_windowWidth),
                               BYTE(m_windowHeight >> 8),
                               BYTE(m_windowHeight)};
    if (std::memcmp(block, expected, sizeof expected) != 0) return Refuse("print window");
    m_printWindow = true;
    return {};
}

SimulatedScsiDevice::Answer SimulatedSonyUP::StartPrint()
{
    // The sizes must be equal: a picture one byte short is refused like an empty one.
    if (!m_windowWidth || m_frame.size() != std::size_t(m_windowWidth) * m_windowHeight * 3)
        return Refuse("picture not whole", kSequenceError);
    if (!m_printWindow || !m_copies) return Refuse("no window", kSequenceError);
    if (!StartSheet({m_windowWidth, m_windowHeight, m_frame, m_copies, 0}))
        return Refuse("printer cannot print");
    return {};
}

void SimulatedSonyUP::FillStatus(BYTE* status) const
{
    // The field is one byte, so 300 pending copies read as 255 instead of wrapping to 44.
    status[3] = BYTE(std::min(CopiesPending(), 255));
    status[4] = FaultFlags(GetFault()) | m_otherFlags;
    status[5] = IsPrinting() ? 0x80 : 0x00;
    status[9] = m_paper;
    status[10] = BYTE(m_pixelsPerLine >> 8);
    status[11] = BYTE(m_pixelsPerLine);
    status[12] = BYTE(m_lines >> 8);
    status[13] = BYTE(m_lines);
}
