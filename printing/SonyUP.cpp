/*
 * Recognises the Sony model and turns the printer's vendor status into a paper code and error
 * texts. Detect sets the model that GetName and GetMediaInfo rely on; until it succeeds they work
 * with model 0, the unknown one. RequestStatus alone writes the status bytes and words, and the
 * print job takes its raster size and progress from these same fields.
 */
#include "printing/SonyUP.h"

#include "printing/GateSleep.h"
#include "resources/StringTable.h"

namespace {

constexpr BYTE kInquiry[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
constexpr DWORD kInquiryBytes = 36;
constexpr BYTE kPrinterDevice = 2;
// Byte 4 is the length asked for, 0x10 = 16, and must agree with the status array in
// RequestStatus.
constexpr BYTE kStatus[6] = {0x01, 0x00, 0x00, 0x00, 0x10, 0x00};
constexpr BYTE kPaperBits = 0x38;

// Found by the product text; a later entry wins over an earlier one.
struct Model
{
    const char* product;
    const char* name;
};
// The index is the model number. kModelDR100 is 12, the position of "UP-DR100", so an entry
// inserted before it would break the paper decoding.
constexpr Model kModels[] = {
    {"", "SONY_UNKNOWN"},          {"UP-D7000", "SONY_UP_D7000"},
    {"UP-D8800", "SONY_UP_D8800"}, {"UP-D6600", "SONY_UP_D6600"},
    {"UP-D6500", "SONY_UP_D6500"}, {"UP-5500", "SONY_UP_5500"},
    {"UP-D5500", "SONY_UP_D5500"}, {"YP-D9000", "SONY_YP_D9000"},
    {"UP-D70A", "SONY_UP_D70A"},   {"UP-D2600S", "SONY_UP_D2600S"},
    {"UP-D70XR", "SONY_UP_D70XR"}, {"UP-D50", "SONY_UP_D50"},
    {"UP-DR100", "SONY_UP_DR100"},
};

// The error flags of status byte 4 in the order they are named, with their texts.
struct FlagText
{
    BYTE flag;
    UINT text;
};
constexpr FlagText kFlagTexts[] = {
    {CSonyUP::kPaperJam, 9140},   {CSonyUP::kRibbonEnd, 9139}, {CSonyUP::kPaperEnd, 9138},
    {CSonyUP::kNoRibbon, 9137},   {CSonyUP::kNoPaper, 9136},   {CSonyUP::kDoorOpen, 9135},
    {CSonyUP::kOtherError, 9142},
};
constexpr UINT kRetryQuestion = 9141;

} // namespace

DWORD CSonyUP::GetType()
{
    return kPrinterSonyUP;
}

BOOL CSonyUP::Detect()
{
    m_nModel = 0;
    BYTE inquiry[kInquiryBytes] = {};
    if (ExecuteScsiCommand(kInquiry, ScsiDirection::In, inquiry, sizeof inquiry) != SS_COMP) return FALSE;
    // The vendor name fills eight characters from byte 8 and the product follows it, so the search
    // texts below span the end of one field and the start of the next.
    const std::string text(reinterpret_cast<const char*>(inquiry) + 8, kInquiryBytes - 8);
    if (inquiry[0] != kPrinterDevice ||
        (text.find("SONY    UP") == std::string::npos && text.find("SONY    YP") == std::string::npos))
        return FALSE;
    const std::string product = text.substr(8);
    // A Sony printer that matches no entry keeps model 0 and is still accepted.
    for (int model = 1; model < int(std::size(kModels)); ++model)
        if (product.find(kModels[model].product) != std::string::npos) m_nModel = model;
    return TRUE;
}

std::string CSonyUP::GetName()
{
    return kModels[m_nModel].name;
}

BOOL CSonyUP::RequestStatus()
{
    // A short answer leaves zeros, never the bytes of an earlier status.
    std::array<BYTE, 16> status{};
    if (ExecuteScsiCommand(kStatus, ScsiDirection::In, status.data(), DWORD(status.size())) != SS_COMP)
        return FALSE;
    // Copied only after success, so a failed read leaves the previous status in place.
    m_status = status;
    // The high byte comes first: 0x08 and 0x00 in bytes 10 and 11 make 0x0800 = 2048.
    for (int word = 0; word < 3; ++word)
        m_statusWords[word] = WORD(m_status[10 + 2 * word] << 8 | m_status[11 + 2 * word]);
    return TRUE;
}

MediaCode CSonyUP::GetMediaInfo(MEDIAINFO* info, int* systemPrinter)
{
    if (systemPrinter) *systemPrinter = 0;
    // When the status cannot be read, `info` is left as the caller passed it.
    if (!RequestStatus()) {
        m_nMediaCode = kMediaUndefined;
        return m_nMediaCode;
    }
    // Only bits 3 to 5 tell the paper: 0x4A gives 0x08, which is code 13 on model 12 and code 9 on
    // the others.
    const BYTE paper = m_status[9] & kPaperBits;
    MediaCode code = kMediaUndefined;
    if (m_nModel == kModelDR100) {
        switch (paper) {
        case 0x00:
            code = 12;
            break;
        case 0x08:
            code = 13;
            break;
        case 0x20:
            code = 14;
            break;
        case 0x28:
            code = 15;
            break;
        default:
            break;
        }
    } else if (!(paper & 0x20)) {
        switch (paper) {
        case 0x00:
            code = 11;
            break;
        case 0x08:
            code = 9;
            break;
        case 0x10:
            code = 2;
            break;
        case 0x18:
            code = 10;
            break;
        default:
            break;
        }
    }
    // Lines across and pixels per line down, as the spooler has always read them: it only compares the two.
    if (info) {
        info->nWidthPixels = m_statusWords[1];
        info->nHeightPixels = m_statusWords[0];
    }
    // Stored once, after decoding, so a thread that calls GetLastMediaCode meanwhile sees the
    // earlier paper or the new one, never a passing kMediaUndefined.
    m_nMediaCode = code;
    return m_nMediaCode;
}

BOOL CSonyUP::GetStatusText(std::string& text)
{
    if (!RequestStatus()) return FALSE;
    text.clear();
    // Several flags may be set at once: 0x42 gives text 9140, then 9135, then the retry question.
    // With no flag set the question stands alone.
    for (const FlagText& flag : kFlagTexts)
        if (m_status[4] & flag.flag) text += LoadStringResource(flag.text);
    text += LoadStringResource(kRetryQuestion);
    return TRUE;
}

BOOL CSonyUP::Sleep(DWORD milliseconds)
{
    // FALSE makes Stage3 give up, and Print then stops the printer and releases the unit without
    // asking for a retry.
    return GateSleep(milliseconds);
}
