// The statistics printout's pages: every text and rule in place, and the page break after the last line that
// fits.
#include "station/dialogs/StatisticsPrintout.h"

#include <gtest/gtest.h>

namespace {

// L 50, the ruler 4000 wide on a page 4800 x 6600: 123 lines a page from x 400.
const StatisticsMetrics kMetrics{50, 4000, 4800, 6600};
// The quotes and blanks belong to the text: the title has to repeat both strings exactly as
// passed.
const std::string kStart = "' 1/12/2026 '", kEnd = "' 31/12/2026 '";

// Numbering starts at 0, so the 124th line is OP123; each is an operator line of level 1, printed
// behind four blanks.
std::vector<StatisticsLine> Lines(int count)
{
    std::vector<StatisticsLine> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({"OP" + std::to_string(i) + "\t1\t0\t  0.00", 1});
    return lines;
}

TEST(StatisticsPrintoutTest, APageHasItsTitleRulesHeadingAndLinesInTheirColumns)
{
    const std::vector<PrintedPage> pages = LayoutStatisticsPages(
        {{"TUTTI GLI EVENTI\t0/0\t0", 0}, {"GARA\t3\t3\t100.00", 0}, {"OP1\t2\t2\t100.00", 1}}, kMetrics,
        kStart, kEnd);
    ASSERT_EQ(pages.size(), 1u);
    const std::string title = "STATISTICHE dal ' 1/12/2026 ' al ' 31/12/2026 '";
    // Heights follow from the line height of 50: title at 2 lines (100), heading centred between
    // the rules at 200 and 300, first item at 7 lines (350), then 50 more for each. The item
    // columns are 31, 13, 9 and 6 characters wide; an item without a percentage gets blanks there.
    const std::vector<std::pair<int, std::string>> texts = {
        {100, title + std::string(81 - title.size() - 6, ' ') + "Pag. 1"},
        {225, "Evento/Operatore               Scatti       Stampe   %     "},
        {350, "TUTTI GLI EVENTI               0/0          0              "},
        {400, "GARA                           3            3        100.00"},
        {450, "    OP1                        2            2        100.00"},
    };
    ASSERT_EQ(pages[0].texts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(pages[0].texts[i].x, 400);
        EXPECT_EQ(pages[0].texts[i].y, texts[i].first);
        EXPECT_EQ(pages[0].texts[i].text, texts[i].second);
    }
    // The title is padded so that the page number ends at character 81, whatever the length of the
    // dates here.
    EXPECT_EQ(pages[0].texts[0].text.size(), 81u);
    ASSERT_EQ(pages[0].rules.size(), 2u);
    EXPECT_EQ(pages[0].rules[0].y, 200);
    EXPECT_EQ(pages[0].rules[1].y, 300);
    for (const PrintedRule& rule : pages[0].rules) {
        // The ruler is centred: (4800 - 4000) / 2 = 400, and 400 + 4000 = 4400.
        EXPECT_EQ(rule.x1, 400);
        EXPECT_EQ(rule.x2, 4400);
    }
}

TEST(StatisticsPrintoutTest, ThePageThatIsFullEndsAndTheNextLineStartsOneWithItsOwnHeader)
{
    // No lines give no page at all, not even one with a bare header.
    EXPECT_TRUE(LayoutStatisticsPages({}, kMetrics, kStart, kEnd).empty());
    // (6600 - 9 * 50) / 50 = 123 lines fill a page exactly, and must not open an empty second one.
    const std::vector<PrintedPage> full = LayoutStatisticsPages(Lines(123), kMetrics, kStart, kEnd);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].texts.back().y, (122 + 7) * 50);

    const std::vector<PrintedPage> two = LayoutStatisticsPages(Lines(124), kMetrics, kStart, kEnd);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(two[1].texts.size(), 3u); // title, heading, one line
    EXPECT_TRUE(two[1].texts[0].text.ends_with("Pag. 2"));
    // The line position starts again below the new header instead of running on from page 1.
    EXPECT_EQ(two[1].texts[2].y, 7 * 50);
    EXPECT_EQ(two[1].texts[2].text.substr(0, 9), "    OP123");
    EXPECT_EQ(two[1].rules.size(), 2u);

    // A page too small for its header still takes a line each.
    EXPECT_EQ(LayoutStatisticsPages(Lines(3), {50, 4000, 4800, 400}, kStart, kEnd).size(), 3u);
}

} // namespace
