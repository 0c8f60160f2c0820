/*
 * Plays the printer's end of a packet protocol: outgoing SCSI packets reach Send, which runs the
 * job commands and passes picture data to Data, while status reads are answered by FillStatus. In
 * an open job each data packet needs its own announcement and then a status read that reports
 * ready; m_announced and m_cleared carry that state between the three steps. The first data packet
 * is the text header, the later ones fill the colour planes in turn, and the end command turns
 * them into a printed sheet. Refusals made here go through Refuse, which spoils an open job until
 * the host abandons it.
 */
#include "testing/SimulatedKodak8650.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {

constexpr BYTE kSend = 0x0A;
constexpr BYTE kReceive = 0x08;
// Counts the whole packet, header included, so one packet carries at most 65528 data bytes.
constexpr DWORD kMaxPacket = 65536;
// Two fixed bytes, the command, a zero byte and a 32-bit big-endian value.
constexpr DWORD kPacketHeader = 8;
constexpr int kCurveLength = 256;
// Curve entries may be wider than the 8-bit output; PrintedPixels does the limiting.
constexpr int kMaxCurveValue = 0xFFF;

const char* const kPaperSizes[] = {"CURRENT", "A_PAPER", "A4_PAPER", "A_SPECIAL", "A4_SPECIAL",
                                   "CID",     "A_XLONG", "A4_XLONG", "CID_XLONG", "FIVE_BY_SEVEN"};
const char* const kPaperTypes[] = {"DEFAULT", "REFLECTIVE", "TRANSPARENCY", "DRAFT_TRANSPARENCY"};
const char* const kPaperColors[] = {"DEFAULT", "COMMERCIAL", "PUBLICATION", "STANDARD_WHITE"};
const char* const kLaminates[] = {"CURRENT", "YES", "NO"};

template <std::size_t N> bool OneOf(const std::string& word, const char* const (&words)[N])
{
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// The whole text must be the number: from_chars stops at the first foreign character, so "12a"
// leaves `end` short of the text's end and fails. Overflow comes back as an error. `value` may
// already be changed when the answer is false.
bool Number(const std::string& text, int& value, int base = 10)
{
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

bool YesNo(const std::string& text, bool& value)
{
    value = text == "YES";
    return text == "YES" || text == "NO";
}

// Takes "NO" or "YES n" with n above zero; "YES" alone and "YES 0" fail.
bool Scale(const std::string& text)
{
    int size = 0;
    return text == "NO" || (text.starts_with("YES ") && Number(text.substr(4), size) && size > 0);
}

// Upper-case hexadecimal without leading zeros, as the printer reads its curves.
bool Curve(const std::string& text, std::vector<int>& values)
{
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        int value = 0;
        // A lone "0" passes but "0A" does not. Lower-case digits need their own test because
        // from_chars would accept them.
        if (item.empty() || (item.size() > 1 && item[0] == '0') ||
            std::any_of(item.begin(), item.end(), [](char c) { return c >= 'a' && c <= 'f'; }) ||
            !Number(item, value, 16) || value > kMaxCurveValue)
            return false;
        values.push_back(value);
    }
    // getline yields no empty item after a final comma, so 256 values and a trailing comma would
    // still count as 256 without the last test. Empty text fails on the count before back() is
    // reached.
    return int(values.size()) == kCurveLength && text.back() != ',';
}

DWORD BigEndian(const BYTE* bytes)
{
    return DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
}

} // namespace

SimulatedKodak8650::SimulatedKodak8650(std::string product)
    : SimulatedPrinter({0x02, "Kodak", std::move(product), "1.0"})
{
    // Bytes 2 to 4 of the CDB hold the transfer length. With no fieldsValid, the base class
    // requires the other bytes after the opcode to be zero.
    Accept(kSend,
           {.cdbLength = 6,
            .direction = ScsiDirection::Out,
            .lengthOffset = 2,
            .lengthBytes = 3,
            .fieldsValid = {},
            .run = [this](const BYTE*, BYTE* data, DWORD length, DWORD&) { return Send(data, length); }});
    // The length bytes must read 0x000BC9, which is 3017, the size of the status block. FillStatus
    // relies on this and does not check the buffer's length.
    Accept(kReceive, {.cdbLength = 6,
                      .direction = ScsiDirection::In,
                      .lengthOffset = 2,
                      .lengthBytes = 3,
                      .fieldsValid =
                          [](const BYTE* cdb) {
                              return !cdb[1] && cdb[2] == 0x00 && cdb[3] == 0x0B && cdb[4] == 0xC9 && !cdb[5];
                          },
                      .run =
                          [this](const BYTE*, BYTE* data, DWORD, DWORD&) {
                              FillStatus(data);
                              return Answer{};
                          }});
}

// Only an open job is marked, so a refusal outside a job leaves no error in the status. m_expect
// stays as it was, so a refused command does not itself call for a status read.
SimulatedScsiDevice::Answer SimulatedKodak8650::Refuse(const std::string& why)
{
    m_refusals.push_back(why);
    if (m_jobOpen) m_jobError = true;
    return kInvalidField;
}

SimulatedScsiDevice::Answer SimulatedKodak8650::Send(const BYTE* packet, DWORD length)
{
    // Checked first, because the eight header bytes are read next.
    if (length < kPacketHeader || length > kMaxPacket) return Refuse("packet length");
    if (packet[0] != 0x47 || packet[1] != 0x06 || packet[3] != 0) return Refuse("packet header");
    // Holds for data packets as well: an announcement has to be followed by a status read before
    // its data may come.
    if (m_expect == Expect::Status) return Refuse("command before the status read");
    const int command = packet[2];
    const DWORD value = BigEndian(packet + 4);
    if (command == 0) {
        // A data packet gives its length without the header, while an announcement gives it with
        // the header: 1024 data bytes are announced as 1032 and sent with the value 1024.
        if (value != length - kPacketHeader) return Refuse("data length");
        const Answer answer = Data(packet + kPacketHeader, value);
        // An empty answer means success. Only packets that were taken, the job header among them,
        // count down the wait before the scripted busy reads.
        if (!answer) {
            m_commands.push_back(command);
            if (m_busyAfter > 0) --m_busyAfter;
        }
        return answer;
    }
    if (length != kPacketHeader) return Refuse("command with data");
    if (command == 5) {
        if (!m_jobOpen || m_jobError) return Refuse("announcement outside a job");
        if (value <= kPacketHeader || value > kMaxPacket) return Refuse("announced length");
        m_announced = value;
        // A ready answer given for an earlier announcement does not carry over to this one.
        m_cleared = false;
    } else if (value != 0) {
        return Refuse("command value");
    } else if (command == 1) {
        if (m_jobOpen) return Refuse("job already open");
        CancelSheet();
        m_jobOpen = true;
        m_jobError = false;
        // Without a stored header, Data reads the job's first packet as one.
        m_job.reset();
        m_planes.clear();
        m_announced = 0;
    } else if (command == 2) {
        // A refused end returns here, so it is neither logged nor followed by an expected status
        // read.
        if (const Answer answer = EndJob()) return answer;
    } else if (command == 3) {
        // Taken whether or not a job is open, and the only way out of a failed one: opening is
        // refused while m_jobOpen is set, and ending while m_jobError is.
        m_jobOpen = false;
        m_jobError = false;
        m_announced = 0;
    } else if (command != 4) {
        // Command 4 falls through the whole chain: it changes no job state, but is logged and must
        // be followed by a status read like the others.
        return Refuse("unknown command");
    }
    m_commands.push_back(command);
    m_expect = Expect::Status;
    return {};
}

SimulatedScsiDevice::Answer SimulatedKodak8650::Data(const BYTE* data, DWORD length)
{
    if (!m_jobOpen || m_jobError) return Refuse("data outside a job");
    if (m_announced != length + kPacketHeader || !m_cleared) return Refuse("data not announced");
    // The announcement is used up before the contents are looked at, so each packet needs a new
    // one.
    m_announced = 0;
    m_cleared = false;
    // Zero means no refusal is scripted. A packet counts only if it was announced and cleared, and
    // the job header counts too.
    if (m_refuseIn > 0 && --m_refuseIn == 0) return Refuse("refused as scripted");
    if (!m_job) {
        Job job;
        std::string why;
        if (!ParseHeader(std::string(reinterpret_cast<const char*>(data), length), job, why))
            return Refuse(why);
        m_planes.assign(job.format == "GRAYSCALE" ? 1 : 3, {});
        m_job = std::move(job);
        return {};
    }
    const std::size_t planeBytes = std::size_t(m_job->width) * m_job->height;
    // Goes to the first plane that is not yet full. A packet may end a plane exactly but not run
    // into the next: with 100-byte planes and 60 bytes present, 40 more are taken and 50 are
    // refused.
    for (std::vector<BYTE>& plane : m_planes) {
        if (plane.size() == planeBytes) continue;
        if (plane.size() + length > planeBytes) return Refuse("packet across planes");
        plane.insert(plane.end(), data, data + length);
        return {};
    }
    return Refuse("data after the picture");
}

// Checks a fixed layout of 22 lines, each keyword at its own index, so a reordered header fails.
// On failure `job` may be partly filled; Data then drops it and keeps no header.
bool SimulatedKodak8650::ParseHeader(const std::string& text, Job& job, std::string& why) const
{
    job.headerText = text;
    why = "job header";
    // getline gives the same last line with or without its newline, so the ending has to be
    // checked here.
    if (text.empty() || text.back() != '\n') return false;
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    if (lines.size() != 22) return false;
    // Each line is its keyword, a blank and its value.
    const auto value = [&](int index, const std::string& keyword, std::string& out) {
        if (!lines[index].starts_with(keyword + " ")) return false;
        out = lines[index].substr(keyword.size() + 1);
        return true;
    };
    std::string copies, dimensions, rotate, mirror, tones, center;
    if (lines[0] != "%KDKRasterImage Version C" || lines[1] != "MODE PLANAR_PROCESS" ||
        lines[9] != "BEGIN_PROLOG VERSION 2.0" || lines[19] != "SHARPEN NORMAL" || lines[21] != "END_PROLOG")
        return false;
    if (!value(2, "NUMBER_OF_COPIES", copies) || !Number(copies, job.copies) || job.copies < 1) return false;
    if (!value(3, "PAPER_SIZE", job.paperSize) || !OneOf(job.paperSize, kPaperSizes)) return false;
    if (!value(4, "PAPER_TYPE", job.paperType) || !OneOf(job.paperType, kPaperTypes)) return false;
    if (!value(5, "PAPER_COLOR", job.paperColor) || !OneOf(job.paperColor, kPaperColors)) return false;
    if (!value(6, "LAMINATE", job.laminate) || !OneOf(job.laminate, kLaminates)) return false;
    if (!value(7, "FORMAT", job.format) || (job.format != "GRAYSCALE" && job.format != "BGR_PLANAR"))
        return false;
    if (!value(8, "DIMENSIONS", dimensions)) return false;
    // Splits at the first blank, so "1024 1280" gives width 1024 and height 1280. A second blank
    // would end up in the height and make Number fail.
    const std::size_t blank = dimensions.find(' ');
    if (blank == std::string::npos || !Number(dimensions.substr(0, blank), job.width) ||
        !Number(dimensions.substr(blank + 1), job.height) || job.width < 1 || job.height < 1)
        return false;
    if (!value(10, "ROTATE90", rotate) || !YesNo(rotate, job.rotate90)) return false;
    if (!value(11, "MIRROR_IMAGE", mirror) || !YesNo(mirror, job.mirror)) return false;
    if (!value(12, "SCALE_X", job.scaleX) || !Scale(job.scaleX)) return false;
    if (!value(13, "SCALE_Y", job.scaleY) || !Scale(job.scaleY)) return false;
    if (!value(14, "IST", tones) || !YesNo(tones, job.toneCurves)) return false;
    for (int row = 0; row < 4; ++row) {
        const std::string& line = lines[15 + row];
        const std::string open = "IST" + std::to_string(row) + "(";
        // A line of only "IST0(" fails the closing bracket test, so the length computed next
        // cannot go below zero.
        if (!line.starts_with(open) || line.back() != ')') return false;
        const std::string curve = line.substr(open.size(), line.size() - open.size() - 1);
        if (job.toneCurves ? !Curve(curve, job.curves[row]) : !curve.empty()) return false;
    }
    if (!value(20, "CENTER", center) || !YesNo(center, job.center)) return false;
    return true;
}

SimulatedScsiDevice::Answer SimulatedKodak8650::EndJob()
{
    if (!m_jobOpen || m_jobError || !m_job) return Refuse("end outside a job");
    const std::size_t planeBytes = std::size_t(m_job->width) * m_job->height;
    for (const std::vector<BYTE>& plane : m_planes)
        if (plane.size() != planeBytes) return Refuse("end before the whole picture");
    // Fails while copies are pending or a fault is set. The job is recorded only after this
    // succeeds, so Jobs() lists printed jobs alone.
    if (!StartSheet({m_job->width, m_job->height, PrintedPixels(), m_job->copies, 0}))
        return Refuse("printer cannot print");
    m_jobs.push_back(*m_job);
    m_jobOpen = false;
    return {};
}

// Needs the header and full planes, which EndJob checks before calling.
std::vector<BYTE> SimulatedKodak8650::PrintedPixels() const
{
    const int width = m_job->width, height = m_job->height;
    std::vector<BYTE> pixels(std::size_t(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const std::size_t from = std::size_t(row) * width + x;
            // The first row that arrived is the picture's bottom row.
            BYTE* to = pixels.data() + (std::size_t(height - 1 - row) * width + x) * 3;
            for (int plane = 0; plane < 3; ++plane) {
                int level = m_planes[m_planes.size() == 1 ? 0 : plane][from];
                // The curve has 256 entries, so an 8-bit level always finds one; an entry of 0x3FF
                // (1023) prints as 255. The fourth curve is parsed but not applied.
                if (m_job->toneCurves) level = std::min(m_job->curves[plane][level], 255);
                // Planes come blue, green, red; the sheet keeps red, green, blue.
                to[2 - plane] = BYTE(level);
            }
        }
    return pixels;
}

void SimulatedKodak8650::FillStatus(BYTE* status)
{
    if (m_expect == Expect::Status) m_expect = Expect::Anything;
    // Ready means that the announced packet may be sent, not that the printer is idle: with
    // nothing announced the answer is not ready.
    bool ready = m_jobOpen && !m_jobError && m_announced && GetFault() == Fault::None;
    // A busy read is spent only when the answer would otherwise have been ready.
    if (ready && m_busyAfter == 0 && m_busyReads > 0) {
        --m_busyReads;
        ready = false;
    }
    // Set anew on each read, so a later read that is not ready takes the clearance back.
    m_cleared = ready;

    std::string text;
    const int pending = CopiesPending();
    if (m_copiesReport == CopiesReport::Text && pending > 0)
        text += "copiestoprint:" + std::to_string(pending) + ";";
    // A printer fault hides the job error in the text.
    switch (GetFault()) {
    case Fault::None:
        text += m_jobError ? "status: Job refused;error;" : "status: Ready;";
        break;
    case Fault::PaperOut:
        text += "status: Paper out;error;";
        break;
    case Fault::RibbonOut:
        text += "status: Ribbon out;error;";
        break;
    case Fault::Jam:
        text += "status: Paper jam;error;";
        break;
    case Fault::DoorOpen:
        text += "status: Door open;error;";
        break;
    }

    // Lengths of the four sections, which start at offset 17: section 0 at 17, section 1 at 21 and
    // the text at 27. The texts built above stay far below 255 bytes. What is not written here
    // stays zero, because the base class clears the buffer first.
    const BYTE lengths[4] = {4, 6, BYTE(text.size()), 4};
    std::copy(lengths, lengths + 4, status + 9);
    BYTE* section0 = status + 17;
    // The mask's lowest bit is bit 1, so readiness is in byte 2; byte 1 holds the bit for something else.
    section0[0] = 0x06;
    section0[1] = 0x04;
    section0[2] = ready ? 0x04 : 0x00;
    BYTE* section1 = section0 + lengths[0];
    // One byte holds the count, so 300 pending copies read as 255.
    section1[0] = m_copiesReport == CopiesReport::StatusByte ? BYTE(std::min(pending, 255)) : 0;
    section1[2] = m_mediaIndex;
    std::copy(text.begin(), text.end(), section1 + lengths[1]);
}
