// The labels of the activity codes and the report file's lines, byte for byte.
#include "station/dialogs/ReportFile.h"

#include <gtest/gtest.h>

namespace {

// The size label comes from the code alone, and the Split and System words are added when the
// printed count is above zero. The same split code 14 therefore reads "10x15 Split" with 3 prints
// and "10x15" with 0. Codes without a known label, such as 17 and 1004, give an empty text and no
// error.
TEST(ReportFileTest, EachCodeHasItsLabelAndTheSplitAndSystemMarksOnlyWhenItPrinted)
{
    const struct
    {
        StoryCode code;
        LONG printed;
        const char* label;
    } cases[] = {
        {STORY_IMPORT, 0, ""},
        {0, 4, ""},
        {14, 2, "10x15"},
        {PrintStoryCode(14, false, true), 3, "10x15 Split"},
        {PrintStoryCode(14, false, true), 0, "10x15"},
        {PrintStoryCode(2, true, false), 1, "A4 System"},
        {PrintStoryCode(16, true, true), 5, "A0 XL Split System"},
        {17, 1, ""},
        {STORY_EXPORT_SMALL, 1, "CP"},
        {STORY_EXPORT_FULL_PROCESSED, 1, "CGE"},
        {STORY_MAIL_FULL, 1, "EG"},
        {STORY_MAIL_SMALL_PROCESSED, 1, "EPE"},
        {1004, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoryCodeLabel(c.code, c.printed), c.label) << c.code << " " << c.printed;
}

TEST(ReportFileTest, LinesAreQuotedAndRightAlignedInWindows1252WithCrLf)
{
    // Operators shorter than six characters are padded on the left inside the quotes, and numbers
    // are padded to five columns outside them. Longer values are not cut: ALESSANDRO and 123456
    // widen their line.
    const std::pair<ReportCells, std::string> cases[] = {
        {{"17-12-2026", "OP1", "12", "0", ""}, "\"17-12-2026\",\"   OP1\",   12,    0,\"\"\r\n"},
        {{"01-12-2026", "MARCO1", "0", "3", "10x15 Split"},
         "\"01-12-2026\",\"MARCO1\",    0,    3,\"10x15 Split\"\r\n"},
        {{"01-12-2026", "ALESSANDRO", "0", "123456", "CP"},
         "\"01-12-2026\",\"ALESSANDRO\",    0,123456,\"CP\"\r\n"},
        // Inner quotes stay as they are; an accented name takes one byte and one column.
        {{"02-12-2026", "NICOL\xC3\x92", "0", "1", "5\"x7\""},
         "\"02-12-2026\",\"NICOL\xD2\",    0,    1,\"5\"x7\"\"\r\n"},
        {{"02-12-2026", "L\xC3\x92", "0", "1", "A4"}, "\"02-12-2026\",\"    L\xD2\",    0,    1,\"A4\"\r\n"},
    };
    std::string whole;
    for (const auto& [cells, line] : cases) {
        EXPECT_EQ(FormatReportLine(cells), line);
        whole += line;
    }
    // 12 for the quoted date, 8 for the quoted operator, 5 and 5 for the numbers, 2 for the empty
    // quotes, 4 commas and CR LF make 38 bytes.
    EXPECT_EQ(FormatReportLine(cases[0].first).size(), 38u);
    std::vector<ReportCells> rows;
    for (const auto& c : cases)
        rows.push_back(c.first);
    // A report is its lines joined, with no heading or closing line, so no rows give an empty
    // text.
    EXPECT_EQ(FormatReport(rows), whole);
    EXPECT_EQ(FormatReport({}), "");
}

} // namespace
