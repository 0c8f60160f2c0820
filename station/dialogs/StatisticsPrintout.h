#pragma once
// The statistics on paper: the tree's lines in Courier New, a header on every page, as many lines a page as
// fit below it.
#include <string>
#include <vector>

struct StatisticsLine
{
    std::string text; // the item text
    int level = 0;    // 0 an event, 1 an operator under it
};

// The printer's measures, in its pixels.
struct StatisticsMetrics
{
    int lineHeight = 0; // character height and external leading of the print font
    int lineWidth = 0;  // the width of the 81-character ruler
    int pageWidth = 0;
    int pageHeight = 0;
};

struct PrintedText
{
    int x = 0, y = 0; // the top left of the text
    std::string text;
};

struct PrintedRule
{
    int x1 = 0, x2 = 0, y = 0;
};

struct PrintedPage
{
    std::vector<PrintedText> texts;
    std::vector<PrintedRule> rules;
};

// The ruler whose width is the line width.
extern const char kStatisticsRuler[];

// The lines on pages: start and end are the range's dates as they were written in the last filter.
std::vector<PrintedPage> LayoutStatisticsPages(const std::vector<StatisticsLine>& lines,
                                               const StatisticsMetrics& metrics, const std::string& start,
                                               const std::string& end);
