/*
 * Turns text into the forms a mail can carry: header words, MIME parameters, quoted-printable
 * bodies and dates. The two header forms first flatten their text with OneLine, so a value cannot
 * start a header line of its own, and then leave ASCII readable and encode the rest as UTF-8. The
 * functions keep no state and return new strings.
 */
#include "sharing/MailText.h"

#include "platform/win/WinTypes.h"
#include "sharing/Base64Coder.h"

#include <algorithm>
#include <cstdio>

namespace fp::mail {

namespace {

// Bytes of UTF-8 text per encoded word: 45 bytes make 60 base64 characters, 72 with the word's frame, within
// the 75 an encoded word may have.
constexpr size_t kWordBytes = 45;
constexpr size_t kMaxQuotedLine = 75; // and the '=' of a soft line break: 76

bool IsContinuationByte(unsigned char c)
{
    // UTF-8 bytes after a character's first have the form 10xxxxxx, 0x80 to 0xBF.
    return (c & 0xC0) == 0x80;
}

// The byte as `mark` and two hexadecimal digits.
std::string Escaped(char mark, unsigned char c)
{
    // Room for the mark, two digits and the closing NUL; an unsigned char never needs a third
    // digit.
    char text[4];
    std::snprintf(text, sizeof text, "%c%02X", mark, c);
    return text;
}

bool IsToken(std::string_view value)
{
    static constexpr std::string_view kSpecials = "()<>@,;:\\\"/[]?=";
    if (value.empty()) return false;
    // Bytes above 0x7F fail whether char is signed or not: as negative values they fall under the
    // first test, otherwise under the second.
    for (const char c : value)
        if (c <= ' ' || c >= 0x7F || kSpecials.find(c) != std::string_view::npos) return false;
    return true;
}

} // namespace

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string OneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    bool inBreak = false;
    for (const char c : text) {
        const bool breaks = c == '\r' || c == '\n' || c == '\0';
        // A run of breaks becomes one blank: "a\r\n\r\nb" gives "a b".
        if (breaks && !inBreak) line += ' ';
        if (!breaks) line += c;
        inBreak = breaks;
    }
    return line;
}

std::string HeaderWord(std::string_view text)
{
    const std::string line = OneLine(text);
    if (IsAscii(line)) return line;
    CBase64Coder coder;
    std::string words;
    for (size_t at = 0; at < line.size();) {
        // With 44 letters and then a two-byte character, the cut at 45 would fall inside it and
        // moves back to 44. At least one byte is always taken, so the loop moves on even through
        // malformed text.
        size_t end = std::min(at + kWordBytes, line.size());
        // A word holds whole characters.
        while (end < line.size() && end > at + 1 && IsContinuationByte(static_cast<unsigned char>(line[end])))
            --end;
        // Readers drop the blank between neighbouring encoded words, so the text joins up again
        // without a gap.
        if (!words.empty()) words += ' ';
        words += "=?UTF-8?B?" +
                 coder.Encode(reinterpret_cast<const BYTE*>(line.data() + at), static_cast<int>(end - at)) +
                 "?=";
        at = end;
    }
    return words;
}

std::string MimeParameter(std::string_view name, std::string_view value)
{
    const std::string line = OneLine(value);
    std::string parameter = "; " + std::string(name);
    if (!IsAscii(line)) {
        static constexpr std::string_view kAttributeMarks = "!#$&+-.^_`|~";
        // The extended form names the character set, leaves the language between the quotes empty
        // and escapes byte by byte: "é.jpg" becomes %C3%A9.jpg.
        parameter += "*=UTF-8''";
        for (const char c : line) {
            const unsigned char u = static_cast<unsigned char>(c);
            const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                               kAttributeMarks.find(c) != std::string_view::npos;
            parameter += plain ? std::string(1, c) : Escaped('%', u);
        }
        return parameter;
    }
    // A name like photo.jpg stands bare; one with a blank, or an empty value, goes in quotes.
    if (IsToken(line)) return parameter + "=" + line;
    parameter += "=\"";
    for (const char c : line) {
        if (c == '"' || c == '\\') parameter += '\\';
        parameter += c;
    }
    return parameter + "\"";
}

std::string QuotedPrintable(std::string_view text)
{
    std::string out;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        // Only CR LF counts as a line break; a lone CR or LF is escaped as =0D or =0A.
        size_t lineEnd = text.find("\r\n", lineStart);
        const bool lastLine = lineEnd == std::string_view::npos;
        if (lastLine) lineEnd = text.size();
        size_t width = 0;
        for (size_t i = lineStart; i < lineEnd; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const bool blank = c == ' ' || c == '\t';
            // A blank at the end of a line would be taken off by the transport.
            const bool plain = (c >= 33 && c <= 126 && c != '=') || (blank && i + 1 < lineEnd);
            const std::string piece = plain ? std::string(1, static_cast<char>(c)) : Escaped('=', c);
            // Pieces move to the next line whole, so an escape is never split: at width 73, a
            // three-character escape would make 76 and goes after the soft break.
            if (width + piece.size() > kMaxQuotedLine) {
                out += "=\r\n";
                width = 0;
            }
            out += piece;
            width += piece.size();
        }
        if (lastLine) break;
        out += "\r\n";
        lineStart = lineEnd + 2;
    }
    return out;
}

std::string MailDate(std::time_t when)
{
    // Fixed English names, whatever the locale; tm_wday counts from Sunday as 0.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    ::localtime_r(&when, &local);
    // Seconds east of UTC, taken to minutes. The sign is split off before the division so that it
    // is written once: -12600 gives -210 and prints as -0330.
    const long offset = local.tm_gmtoff / 60;
    const long absolute = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday],
                  local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offset < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

} // namespace fp::mail
