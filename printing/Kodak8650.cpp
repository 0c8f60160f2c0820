/*
 * Talks to the printer through two stores: the last status block, cut into five sections, and a
 * transfer buffer that gathers data into packets. RequestStatus fills the first, and the readings
 * of media, messages, copies and readiness come from it, so they are only as fresh as the last
 * successful status. AppendBytes and AppendPlane fill the second, and FlushBuffer announces its
 * length, waits until the status shows the printer ready, then sends it. The two Setup methods
 * prepare the job's text header beforehand.
 */
#include "printing/Kodak8650.h"

#include "platform/share/DrivePaths.h"
#include "platform/win/Strings.h"
#include "printing/KodakJobHeader.h"
#include "printing/KodakMediaTable.h"
#include "printing/ToneTable.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

constexpr BYTE kInquiry[6] = {0x12, 0x00, 0x00, 0x00, 0x30, 0x00};
constexpr DWORD kInquiryBytes = 48;
// Bytes 2 to 4 are the transfer length, high byte first: 0x000BC9 is 3017, the same as
// kStatusBytes, and the two must change together.
constexpr BYTE kReceive[6] = {0x08, 0x00, 0x00, 0x0B, 0xC9, 0x00};
constexpr BYTE kSendOpcode = 0x0A;
constexpr int kCommandData = 0;
constexpr int kCommandAnnounce = 5;
// Where the status block keeps its section lengths, and where section 0 starts.
constexpr int kSectionLengths = 9;
constexpr int kFirstSection = 17;
constexpr BYTE kReadyBit = 0x04;

// The inquiry pads its names with blanks or NULs.
constexpr std::string_view kInquiryBlanks(" \0", 2);

void PutPacketHeader(BYTE* packet, int command, DWORD value)
{
    packet[0] = 0x47;
    packet[1] = 0x06;
    packet[2] = BYTE(command);
    packet[3] = 0;
    packet[4] = BYTE(value >> 24);
    packet[5] = BYTE(value >> 16);
    packet[6] = BYTE(value >> 8);
    packet[7] = BYTE(value);
}

} // namespace

DWORD CKodak8650::GetType()
{
    return kPrinterKodak8650;
}

BOOL CKodak8650::Detect()
{
    BYTE inquiry[kInquiryBytes] = {};
    if (ExecuteScsiCommand(kInquiry, ScsiDirection::In, inquiry, sizeof inquiry) != SS_COMP) return FALSE;
    // The names start at byte 8 of the answer: 8 characters of vendor, then 16 of product. The
    // explicit length keeps NULs inside the text instead of ending it there.
    const std::string text(reinterpret_cast<const char*>(inquiry) + 8, kInquiryBytes - 8);
    if (text.find("Kodak   DS 86") == std::string::npos && text.find("Kodak   86") == std::string::npos)
        return FALSE;
    // "Kodak   " and "DS 8650" with its padding become "Kodak DS 8650".
    m_strName =
        fp::Trim(text.substr(0, 8), kInquiryBlanks) + " " + fp::TrimRight(text.substr(8, 16), kInquiryBlanks);
    return TRUE;
}

std::string CKodak8650::GetName()
{
    return m_strName;
}

BOOL CKodak8650::RequestStatus()
{
    // A short answer leaves zeros, never the bytes of an earlier status.
    std::array<BYTE, kStatusBytes> status{};
    if (ExecuteScsiCommand(kReceive, ScsiDirection::In, status.data(), kStatusBytes) != SS_COMP) return FALSE;
    // Replaced only after a successful command, so a failed one leaves the earlier status and its
    // sections readable.
    m_status = status;
    int offset = kFirstSection;
    for (int section = 0; section < 5; ++section) {
        m_pSection[section] = m_status.data() + offset;
        // Sections lie end to end: lengths of 10 and 20 put sections 0, 1 and 2 at 17, 27 and 47.
        // Each length is one byte, so the last section starts at 17 + 4 * 255 = 1037 at the
        // latest, well inside the block.
        if (section < 4) offset += m_status[kSectionLengths + section];
    }
    return TRUE;
}

MediaCode CKodak8650::GetMediaInfo(MEDIAINFO* info, int* systemPrinter)
{
    if (systemPrinter) *systemPrinter = 0;
    if (info) *info = {};
    // Null until a first status has been read; this method does not ask the printer itself.
    if (!m_pSection[1]) return kMediaUndefined;
    const int index = m_pSection[1][2];
    // The index comes from the printer and is checked before it reaches the table.
    if (index >= kKodakMediaRows) {
        m_nMediaCode = kMediaUndefined;
        return m_nMediaCode;
    }
    if (info) *info = KodakMediaRow(index);
    m_nMediaCode = index;
    return m_nMediaCode;
}

std::string CKodak8650::StatusText() const
{
    if (!m_pSection[2]) return {};
    return std::string(reinterpret_cast<const char*>(m_pSection[2]), m_status[kSectionLengths + 2]);
}

BOOL CKodak8650::HasStatusError(std::string* text) const
{
    const std::string status = StatusText();
    const std::string lowered = fp::AsciiLower(status);
    const bool error = lowered.find("error") != std::string::npos;
    if (text) {
        // The search runs on the lowered text but the message is cut from the original, so it
        // keeps its capitals: "Status: Paper Jam; ..." gives "Paper Jam". Without that label
        // `text` is left unchanged, whatever the result.
        const std::size_t found = lowered.find("status: ");
        if (found != std::string::npos) {
            const std::size_t start = found + 8;
            const std::size_t end = status.find(';', start);
            *text = status.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
    }
    return error;
}

int CKodak8650::CopiesPending() const
{
    if (!m_pSection[1]) return 0;
    // A count in the status byte wins; the text is searched only when that byte is zero.
    if (m_pSection[1][0]) return m_pSection[1][0];
    const std::string lowered = fp::AsciiLower(StatusText());
    const std::size_t found = lowered.find("copiestoprint:");
    if (found == std::string::npos) return 0;
    const std::size_t start = found + 14;
    // Without a semicolon the length is still larger than what is left, so the number runs to the
    // end of the text.
    const std::string number = lowered.substr(start, lowered.find(';', start) - start);
    int copies = 0;
    for (char c : number) {
        // Stops at the first character that is no digit, and after six significant digits, so the
        // value stays at or below 999999 and cannot overflow.
        if (c < '0' || c > '9' || copies > 99999) break;
        copies = copies * 10 + (c - '0');
    }
    return copies;
}

bool CKodak8650::SendPacket(const BYTE* packet, DWORD length)
{
    // The length takes three bytes, high byte first; a full buffer of 65536 goes out as 0x01,
    // 0x00, 0x00.
    const BYTE cdb[6] = {kSendOpcode, 0x00, BYTE(length >> 16), BYTE(length >> 8), BYTE(length), 0x00};
    return ExecuteScsiCommand(cdb, ScsiDirection::Out, const_cast<BYTE*>(packet), length) == SS_COMP;
}

BOOL CKodak8650::SendCommand(int command, DWORD value)
{
    BYTE packet[kPacketHeaderBytes];
    PutPacketHeader(packet, command, value);
    if (!SendPacket(packet, sizeof packet)) return FALSE;
    // For commands 1 to 4 FALSE can also mean that the command went out but the status after it
    // could not be read.
    return command >= 1 && command <= 4 ? RequestStatus() : TRUE;
}

BOOL CKodak8650::ReadyToReceive(DWORD length)
{
    if (!SendCommand(kCommandAnnounce, length) || !RequestStatus() || HasStatusError(nullptr)) return FALSE;
    const BYTE mask = m_pSection[0][0];
    // Without a bit in the mask the printer says nothing of readiness.
    if (!mask) return FALSE;
    // The lowest set bit picks the byte to look at: a mask of 0x0C gives 2, so byte 3 of section 0
    // is tested for the ready bit.
    int lowest = 0;
    while (!(mask & (1 << lowest)))
        ++lowest;
    return (m_pSection[0][1 + lowest] & kReadyBit) != 0;
}

BOOL CKodak8650::FlushBuffer(int tries)
{
    if (!m_pBuffer) return FALSE;
    for (int i = 0; i < tries; ++i) {
        if (ReadyToReceive(DWORD(m_nBufferLength))) {
            // The header counts the data alone while the announcement counts the whole packet:
            // 1008 bytes announced carry a value of 1000.
            PutPacketHeader(m_pBuffer, kCommandData, DWORD(m_nBufferLength) - kPacketHeaderBytes);
            // A packet the printer refused is not sent.
            if (!SendPacket(m_pBuffer, DWORD(m_nBufferLength))) return FALSE;
            // Filling restarts behind the space for the next header. On a failure the length
            // stays, and with it the gathered bytes.
            m_nBufferLength = kPacketHeaderBytes;
            return TRUE;
        }
        // A reported error ends the wait early; otherwise each failed try costs five seconds, so
        // 20 tries pause for 100.
        if (HasStatusError(nullptr)) return FALSE;
        Sleep(5000);
    }
    return FALSE;
}

BOOL CKodak8650::AppendBytes(const BYTE* bytes, DWORD count)
{
    return AppendPlane(bytes, count, 1);
}

BOOL CKodak8650::AppendPlane(const BYTE* first, DWORD count, DWORD step)
{
    if (count == 0) return TRUE;
    // The packet header shares the buffer, so that much less fits after a flush.
    if (!m_pBuffer || count > kBufferBytes - kPacketHeaderBytes) return FALSE;
    // With 65000 bytes held, 600 more would pass the limit, so the buffer is sent first and the
    // new bytes start at 8.
    if (count + DWORD(m_nBufferLength) > kBufferBytes - 1 && !FlushBuffer(20)) return FALSE;
    BYTE* to = m_pBuffer + m_nBufferLength;
    // With a step of 3 the bytes at 0, 3, 6 and so on are taken; the caller chooses the channel by
    // where `first` points.
    for (DWORD i = 0; i < count; ++i)
        to[i] = first[std::size_t(i) * step];
    m_nBufferLength += int(count);
    return TRUE;
}

BOOL CKodak8650::WaitReady()
{
    // Only the wait for an answer is repeated: once the status has been read, the result of
    // command 1 is final.
    for (int i = 0; i < 20; ++i)
        if (UnitReady() && RequestStatus()) return SendCommand(1, 0);
    return FALSE;
}

void CKodak8650::WriteJobHeader(const CToneTable* toneTable, int copies, int paperSize, int paperType,
                                int paperColor, int laminate)
{
    // An empty mapped path skips the media file; the header is built either way.
    if (const std::string path = fp::MapDrivePath("c:\\MediaSize.dat"); !path.empty())
        ReadKodakMediaFile(path);
    m_nCopies = copies;
    m_strJobHeader = KodakHeaderTemplate(paperSize, paperType, paperColor, laminate, toneTable);
}

void CKodak8650::SetupFromResource(int copies, int paperSize, int paperType, int paperColor, int laminate,
                                   int toneTableId)
{
    CToneTable table;
    table.LoadFromResource(toneTableId);
    WriteJobHeader(&table, copies, paperSize, paperType, paperColor, laminate);
}

void CKodak8650::SetupFromFile(int copies, int paperSize, int paperType, int paperColor, int laminate,
                               const char* toneTablePath)
{
    CToneTable table;
    // Without a path the header is built from the table as constructed.
    if (toneTablePath) table.LoadFromFile(toneTablePath);
    WriteJobHeader(&table, copies, paperSize, paperType, paperColor, laminate);
}

void CKodak8650::Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
