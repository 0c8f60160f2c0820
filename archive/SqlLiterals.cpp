/*
 * Builds text for SQL filters from dates and strings. The date forms only print numbers, while
 * SqlQuote passes its text through SqlEscapeQuotes before adding the outer apostrophes.
 */
#include "archive/SqlLiterals.h"

#include <cstdio>

std::string SqlDateLiteral(const COleDateTime& date)
{
    return SqlDateLiteralDMY(date.GetDay(), date.GetMonth(), date.GetYear());
}

std::string SqlDateLiteralDMY(int nDay, int nMonth, int nYear)
{
    char text[64];
    // 5 March 2004 gives ' 5/3/2004 '. Three ints of any size fit the buffer.
    std::snprintf(text, sizeof text, "%c %d/%d/%d %c", '\'', nDay, nMonth, nYear, '\'');
    return text;
}

std::string SqlDateTimeLiteral(const COleDateTime& date)
{
    char text[96];
    std::snprintf(text, sizeof text, "%c %d/%d/%d %d:%d:%d %c", '\'', date.GetDay(), date.GetMonth(),
                  date.GetYear(), date.GetHour(), date.GetMinute(), date.GetSecond(), '\'');
    return text;
}

std::string SqlQuote(const std::string& text)
{
    return "' " + SqlEscapeQuotes(text) + " '";
}

std::string SqlEscapeQuotes(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        // D'Angelo becomes D''Angelo, so the apostrophe does not end the literal.
        if (c == '\'') out += '\'';
    }
    return out;
}
