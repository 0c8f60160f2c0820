/*
 * Turns activity codes into short labels and report rows into quoted, padded text lines.
 * StoryCodeLabel supplies the text for the last cell, FormatReportLine lays out one row, and
 * FormatReport joins the lines in the order given. Nothing is kept between calls, and no rows give
 * an empty text.
 */
#include "station/dialogs/ReportFile.h"

#include "platform/win/TextFile.h"
#include "printing/MediaCode.h"

#include <cstdio>

namespace {

constexpr DWORD kSplitBit = 0x80000000u;
constexpr DWORD kSystemBit = 0x40000000u;
// Indexed by the distance from the first code of the range, so the order here must follow the
// order of the codes.
constexpr const char* kExportLabels[] = {"CP", "CG", "CPE", "CGE"};
constexpr const char* kMailLabels[] = {"EP", "EG", "EPE", "EGE"};

} // namespace

std::string StoryCodeLabel(StoryCode code, LONG printed)
{
    const DWORD bits = static_cast<DWORD>(code);
    const DWORD k = bits & ~(kSplitBit | kSystemBit);
    std::string label;
    if (k >= 1 && k < DWORD(kMediaCodeCount))
        label = PaperNames[k];
    else if (k >= DWORD(STORY_EXPORT_SMALL) && k <= DWORD(STORY_EXPORT_FULL_PROCESSED))
        label = kExportLabels[k - DWORD(STORY_EXPORT_SMALL)];
    else if (k >= DWORD(STORY_MAIL_SMALL) && k <= DWORD(STORY_MAIL_FULL_PROCESSED))
        label = kMailLabels[k - DWORD(STORY_MAIL_SMALL)];
    // The marks show only on rows that printed: 0x80000001 with 2 prints gives PaperNames[1] and "
    // Split", with 0 prints the bare name. Both marks can follow one another.
    if ((bits & kSplitBit) && printed != 0) label += " Split";
    if ((bits & kSystemBit) && printed != 0) label += " System";
    return label;
}

std::string FormatReportLine(const ReportCells& cells)
{
    ReportCells bytes;
    for (std::size_t i = 0; i < cells.size(); ++i)
        bytes[i] = fp::EncodeWindows1252(cells[i]);
    const char* const format = "\"%10s\",\"%6s\",%5s,%5s,\"%s\"\r\n";
    // The first call only measures. The widths are minimums: "5" is padded to five columns, while
    // a longer cell lengthens the line instead of being cut.
    const int length = std::snprintf(nullptr, 0, format, bytes[0].c_str(), bytes[1].c_str(), bytes[2].c_str(),
                                     bytes[3].c_str(), bytes[4].c_str());
    std::string line(std::size_t(length), '\0');
    // The extra byte is for the terminator, which lands on the string's own closing null and is
    // not part of the line.
    std::snprintf(line.data(), line.size() + 1, format, bytes[0].c_str(), bytes[1].c_str(), bytes[2].c_str(),
                  bytes[3].c_str(), bytes[4].c_str());
    return line;
}

std::string FormatReport(const std::vector<ReportCells>& rows)
{
    std::string report;
    for (const ReportCells& row : rows)
        report += FormatReportLine(row);
    return report;
}
