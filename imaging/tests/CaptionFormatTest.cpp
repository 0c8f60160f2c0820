#include "imaging/CaptionFormat.h"

#include <gtest/gtest.h>

namespace {

// Tuesday 5 March 2024, 09:07:04, the 65th day of the year.
std::tm FixedTime()
{
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 4;
    t.tm_wday = 2;
    t.tm_yday = 64;
    return t;
}

TEST(CaptionFormatTest, CodesAreFormattedWithItalianNames)
{
    const std::pair<std::string, std::string> cases[] = {
        {"%d/%m/%Y", "05/03/2024"},
        {"%H:%M:%S", "09:07:04"},
        {"%#d/%#m %#H", "5/3 9"},
        {"%A %d %B %Y", "marted\xC3\xAC 05 marzo 2024"},
        {"%a %b", "mar mar"},
        {"%y %j %w %I%p", "24 065 2 09AM"},
        {"%U %W", "09 10"},
        {"%c", "05/03/2024 09:07:04"},
        {"%x - %X", "05/03/2024 - 09:07:04"},
        {"Festa di Carnevale", "Festa di Carnevale"},
        {"riga uno\r\nriga due %Y", "riga uno\r\nriga due 2024"},
    };
    for (const auto& [text, printed] : cases)
        EXPECT_EQ(FormatCaptionText(text, FixedTime()), printed) << text;
}

TEST(CaptionFormatTest, PercentSignsAtTheEndAndUnknownCodes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"%d/%m/%Y%", "05/03/2024"}, // a single trailing '%' is dropped before formatting
        {"100%%", "100%"},           // a doubled one is formatted as one
        {"50%", "50"},
        {"%", "%"}, // a text of one character keeps it
        {"%%%", "%%"},
        {"sconto 20% oggi", "sconto 20% oggi"}, // "% " is no code: copied as it stands
        {"%q %Z %n %s %#", "%q %Z %n %s %#"},
        {"%#q", "%#q"},
        {"%%d", "%d"},
    };
    for (const auto& [text, printed] : cases)
        EXPECT_EQ(FormatCaptionText(text, FixedTime()), printed) << text;
}

TEST(CaptionFormatTest, LongCaptionsAreNotCut)
{
    std::string text;
    std::string printed;
    for (int i = 0; i < 200; ++i) {
        text += "%Y ";
        printed += "2024 ";
    }
    EXPECT_EQ(FormatCaptionText(text, FixedTime()), printed);
}

} // namespace
