/*
 * Expands date and time codes in a caption by one left-to-right scan over its text, appending to a
 * single output string. FormatCaptionText trims the text and starts the scan; AppendFormatted
 * copies plain characters and hands each code to AppendCode, which writes from the name tables or
 * through AppendNumber. The composite codes call AppendFormatted again with a fixed pattern of
 * numeric codes, so the nesting goes one level deep. Output is not scanned again, and no state is
 * kept between calls.
 */
#include "imaging/CaptionFormat.h"

#include <cstdio>

namespace {

// Indexed by tm_wday, so Sunday comes first; the accented i is written as its two UTF-8 bytes.
const char* const kDayNames[7] = {"domenica",       "luned\xC3\xAC",  "marted\xC3\xAC", "mercoled\xC3\xAC",
                                  "gioved\xC3\xAC", "venerd\xC3\xAC", "sabato"};
const char* const kDayAbbreviations[7] = {"dom", "lun", "mar", "mer", "gio", "ven", "sab"};
const char* const kMonthNames[12] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                     "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
const char* const kMonthAbbreviations[12] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                             "lug", "ago", "set", "ott", "nov", "dic"};

// A name from a table; a field out of range (a hand-made time) gives "?".
const char* Name(const char* const* table, int count, int index)
{
    return index >= 0 && index < count ? table[index] : "?";
}

void AppendNumber(std::string& out, long value, int width, bool noLeadingZero)
{
    // A 64-bit long takes at most 20 characters with its sign, and the widths here go up to 4, so
    // 24 bytes hold the number and its end.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*ld", noLeadingZero ? 1 : width, value);
    out += buf;
}

// Week of the year with weeks starting on firstDay (0 Sunday, 1 Monday): days before the first such day are
// week 0.
int WeekOfYear(const std::tm& t, int firstDay)
{
    // The remainder is the number of days since the last firstDay. With 1 January a Wednesday and
    // Monday weeks, that day gives (0 + 7 - 2) / 7 = 0, and Monday the 6th gives (5 + 7 - 0) / 7 =
    // 1.
    return (t.tm_yday + 7 - (t.tm_wday - firstDay + 7) % 7) / 7;
}

// Declared ahead because AppendCode and AppendFormatted call each other.
void AppendFormatted(std::string& out, const std::string& text, const std::tm& t);

// Appends the value of code `c`; false when the code is unknown.
bool AppendCode(std::string& out, char c, bool alt, const std::tm& t)
{
    switch (c) {
    case 'a':
        out += Name(kDayAbbreviations, 7, t.tm_wday);
        return true;
    case 'A':
        out += Name(kDayNames, 7, t.tm_wday);
        return true;
    case 'b':
        out += Name(kMonthAbbreviations, 12, t.tm_mon);
        return true;
    case 'B':
        out += Name(kMonthNames, 12, t.tm_mon);
        return true;
    case 'c':
        // The '#' flag is not passed on: %#c prints the same as %c.
        AppendFormatted(out, "%d/%m/%Y %H:%M:%S", t);
        return true;
    case 'x':
        AppendFormatted(out, "%d/%m/%Y", t);
        return true;
    case 'X':
        AppendFormatted(out, "%H:%M:%S", t);
        return true;
    case 'd':
        AppendNumber(out, t.tm_mday, 2, alt);
        return true;
    case 'H':
        AppendNumber(out, t.tm_hour, 2, alt);
        return true;
    case 'I':
        // Hours 0 and 12 both give 12, and 13 gives 1.
        AppendNumber(out, (t.tm_hour + 11) % 12 + 1, 2, alt);
        return true;
    case 'j':
        AppendNumber(out, t.tm_yday + 1, 3, alt);
        return true;
    case 'm':
        AppendNumber(out, t.tm_mon + 1, 2, alt);
        return true;
    case 'M':
        AppendNumber(out, t.tm_min, 2, alt);
        return true;
    case 'S':
        AppendNumber(out, t.tm_sec, 2, alt);
        return true;
    case 'p':
        out += t.tm_hour < 12 ? "AM" : "PM";
        return true;
    case 'U':
        AppendNumber(out, WeekOfYear(t, 0), 2, alt);
        return true;
    case 'W':
        AppendNumber(out, WeekOfYear(t, 1), 2, alt);
        return true;
    case 'w':
        AppendNumber(out, t.tm_wday, 1, alt);
        return true;
    case 'y':
        AppendNumber(out, (t.tm_year + 1900L) % 100, 2, alt);
        return true;
    case 'Y':
        AppendNumber(out, t.tm_year + 1900L, 4, alt);
        return true;
    case '%':
        out += '%';
        return true;
    default:
        return false;
    }
}

void AppendFormatted(std::string& out, const std::string& text, const std::tm& t)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] != '%' || i + 1 == n) {
            out += text[i];
            continue;
        }
        // '#' counts as a flag only when a character follows it. In a final "%#" it is itself the
        // code, which is unknown, so both characters stay.
        const bool alt = text[i + 1] == '#' && i + 2 < n;
        const char code = text[alt ? i + 2 : i + 1];
        if (AppendCode(out, code, alt, t))
            i += alt ? 2 : 1;
        else
            out += '%'; // the code's characters follow as plain text
    }
}

} // namespace

std::string FormatCaptionText(const std::string& text, const std::tm& when)
{
    std::string pattern = text;
    const size_t n = pattern.size();
    // "50%" becomes "50", while "50%%" keeps both signs here and prints "50%".
    if (n > 1 && pattern[n - 1] == '%' && pattern[n - 2] != '%') pattern.pop_back();
    std::string out;
    out.reserve(pattern.size() + 16);
    AppendFormatted(out, pattern, when);
    return out;
}

std::tm CurrentLocalTime()
{
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this struct and not a buffer shared between threads.
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}
