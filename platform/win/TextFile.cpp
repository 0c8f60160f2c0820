/*
 * Turns file bytes into UTF-8 and UTF-8 back into Windows-1252. Both directions first ask
 * IsValidUtf8 which encoding they were given, and both use one table for the bytes 0x80 to 0x9F,
 * by index when decoding and by search when encoding. ReadTextLines decodes the whole file before
 * it splits it, so the choice of encoding is made once per file and not line by line.
 */
#include "platform/win/TextFile.h"

#include "platform/win/Files.h"

namespace fp {

namespace {

bool IsValidUtf8(const std::string& s)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text is refused here, before the loop below could
        // read past it.
        if (i + length > n) return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // The least code point that needs each length, indexed by that length. 0xC0 0xAF gives
        // 0x2F, which is below the 0x80 of two bytes, so the overlong form is refused.
        static constexpr unsigned kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Writes at most three bytes, which is enough for code points up to 0xFFFF; the largest that
// DecodeText passes is 0x2122, from the table. 0x20AC becomes 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// 0x80 to 0x9F of Windows-1252; the five bytes it leaves undefined keep their own code point.
constexpr unsigned short kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

std::string DecodeText(const std::string& bytes)
{
    if (IsValidUtf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
    }
    return out;
}

std::string EncodeWindows1252(const std::string& text)
{
    if (!IsValidUtf8(text)) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. The check at the top guarantees that the continuation bytes read next are
        // there.
        unsigned cp = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += size_t(length);
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
            out += static_cast<char>(cp);
            continue;
        }
        // Code points 0x80 to 0x9F are looked up as well: 0x81 is in the table and goes back to
        // byte 0x81, while 0x80 is not and becomes '?'.
        char mapped = '?';
        for (unsigned b = 0; b < 32; ++b)
            if (kCp1252High[b] == cp) mapped = static_cast<char>(0x80 + b);
        out += mapped;
    }
    return out;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path)
{
    const auto data = ReadWholeFile(path);
    if (!data) return std::nullopt;
    const std::string text = DecodeText(*data);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        // Also drops a '\r' that ends the file without a '\n'. The test end > start keeps an empty
        // line from looking at the byte before its own start.
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

} // namespace fp
