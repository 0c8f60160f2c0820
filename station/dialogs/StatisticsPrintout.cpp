/*
 * Turns the flat list of tree lines into pages of positioned text and rules, without touching a
 * printer. Each line is split into four columns and placed on a grid whose unit is the line
 * height, and a header opens each page. The caller draws the result as it stands, so the positions
 * must already be in the printer's pixels.
 */
#include "station/dialogs/StatisticsPrintout.h"

#include "station/controls/ColumnTreeView.h"

#include <algorithm>
#include <cstdio>

const char kStatisticsRuler[] =
    "---------1---------2---------3---------4---------5---------6---------7---------8-";

namespace {

// The array size counts the terminating null, hence the minus one: 81 characters.
constexpr std::size_t kLineChars = sizeof kStatisticsRuler - 1;
// Both formats give the name 30 characters, the operator's as 4 blanks plus 26, so the number
// columns line up in the fixed-width font.
constexpr char kEventFormat[] = "%-30s %-12s %-8s %-6s";
constexpr char kOperatorFormat[] = "    %-26s %-12s %-8s %-6s";

std::string Columns(const char* format, const std::string& name, const std::string& photos,
                    const std::string& prints, const std::string& percent)
{
    // The first call only measures, so a name wider than its column lengthens the line instead of
    // being cut. A formatting error gives -1 and so an empty line.
    const int length =
        std::snprintf(nullptr, 0, format, name.c_str(), photos.c_str(), prints.c_str(), percent.c_str());
    std::string line(std::size_t(std::max(length, 0)), '\0');
    std::snprintf(line.data(), line.size() + 1, format, name.c_str(), photos.c_str(), prints.c_str(),
                  percent.c_str());
    return line;
}

// 6. The page's title, rules and heading.
void PageHeader(PrintedPage& page, int number, int x, int L, int W, const std::string& start,
                const std::string& end)
{
    const std::string title = "STATISTICHE dal " + start + " al " + end;
    const std::string pageText = "Pag. " + std::to_string(number);
    const std::size_t used = title.size() + pageText.size();
    // Pushes the page number to the ruler's right edge: 47 characters used leave 34 blanks. The
    // test keeps the unsigned subtraction from wrapping when the title is too long.
    const std::string blanks(used < kLineChars ? kLineChars - used : 0, ' ');
    page.texts.push_back({x, 2 * L, title + blanks + pageText});
    page.rules.push_back({x, x + W, 4 * L});
    page.texts.push_back(
        {x, 4 * L + L / 2, Columns(kEventFormat, "Evento/Operatore", "Scatti", "Stampe", "%")});
    // With a line height of 10 the rules lie at 40 and 60, the heading at 45, and the first line
    // at 70.
    page.rules.push_back({x, x + W, 4 * L + L / 2 + (3 * L) / 2});
}

} // namespace

std::vector<PrintedPage> LayoutStatisticsPages(const std::vector<StatisticsLine>& lines,
                                               const StatisticsMetrics& metrics, const std::string& start,
                                               const std::string& end)
{
    const int L = std::max(metrics.lineHeight, 1);
    const int W = metrics.lineWidth;
    // A page too small for the header still takes one line, or no line would ever be printed.
    const int perPage = std::max((metrics.pageHeight - 9 * L) / L, 1);
    const int x = (metrics.pageWidth - W) / 2;

    std::vector<PrintedPage> pages;
    int k = 0;
    for (const StatisticsLine& line : lines) {
        // 5. The first line of a page starts it with its header.
        if (k == 0) {
            pages.emplace_back();
            PageHeader(pages.back(), int(pages.size()), x, L, W, start, end);
        }
        std::vector<std::string> parts = SplitItemText(line.text);
        // Four columns are read below whatever the item holds, so missing ones become empty
        // strings.
        parts.resize(std::max<std::size_t>(parts.size(), 4));
        pages.back().texts.push_back({x, (k + 7) * L,
                                      Columns(line.level == 0 ? kEventFormat : kOperatorFormat, parts[0],
                                              parts[1], parts[2], parts[3])});
        // k is the line's place on the page; back at 0, the next line, if there is one, opens a
        // new page.
        if (++k == perPage) k = 0;
    }
    return pages;
}
