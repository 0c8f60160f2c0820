/*
 * Builds the printer's job header as lines of text in two passes. KodakHeaderTemplate writes the
 * paper words and tone curves and leaves nine placeholders, and FillKodakHeader later swaps in the
 * print's values from left to right. The string between them is their only link, as neither keeps
 * state. Only the number of values is checked, and %d and %s are treated alike, so a changed line
 * order here needs the same change in the print's list.
 */
#include "printing/KodakJobHeader.h"

#include "printing/ToneTable.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int kToneRows = 4;
constexpr int kMaxToneValue = 4095;

constexpr std::array<const char*, 10> kPaperSizes = {
    "CURRENT", "A_PAPER", "A4_PAPER", "A_SPECIAL", "A4_SPECIAL",
    "CID",     "A_XLONG", "A4_XLONG", "CID_XLONG", "FIVE_BY_SEVEN",
};
constexpr std::array<const char*, 4> kPaperTypes = {"DEFAULT", "REFLECTIVE", "TRANSPARENCY",
                                                    "DRAFT_TRANSPARENCY"};
constexpr std::array<const char*, 4> kPaperColors = {"DEFAULT", "COMMERCIAL", "PUBLICATION",
                                                     "STANDARD_WHITE"};
constexpr std::array<const char*, 3> kLaminates = {"CURRENT", "YES", "NO"};

template <std::size_t N> std::string Keyword(const std::array<const char*, N>& table, int argument)
{
    return argument >= 0 && argument < int(N) ? table[argument] : "";
}

// One curve as the printer takes it: upper-case hexadecimal values joined by ",".
std::string ToneRow(const CToneTable& table, int row)
{
    std::string text;
    for (int column = 0; column < table.GetColumns(); ++column) {
        char value[16];
        // Values above 4095 are cut to FFF, and each column after the first brings its own comma:
        // 0, 255, 5000 becomes "0,FF,FFF".
        std::snprintf(value, sizeof value, column ? ",%X" : "%X",
                      unsigned(std::min(table.GetValue(row, column), kMaxToneValue)));
        text += value;
    }
    return text;
}

} // namespace

std::string KodakHeaderTemplate(int paperSize, int paperType, int paperColor, int laminate,
                                const CToneTable* toneTable)
{
    const bool tones = toneTable && toneTable->IsLoaded();
    // Without a loaded table the rows stay empty, so the header still has its four curve lines, as
    // IST0() to IST3(), beside IST NO.
    std::array<std::string, kToneRows> rows;
    if (tones)
        for (int row = 0; row < kToneRows; ++row)
            rows[row] = ToneRow(*toneTable, row);
    std::string header;
    for (const std::string& line : {
             // No printf reads this string, so both percent signs stay in the template;
             // FillKodakHeader turns the pair into one.
             std::string("%%KDKRasterImage Version C"),
             std::string("MODE PLANAR_PROCESS"),
             std::string("NUMBER_OF_COPIES %d"),
             "PAPER_SIZE " + Keyword(kPaperSizes, paperSize),
             "PAPER_TYPE " + Keyword(kPaperTypes, paperType),
             "PAPER_COLOR " + Keyword(kPaperColors, paperColor),
             "LAMINATE " + Keyword(kLaminates, laminate),
             std::string("FORMAT %s"),
             std::string("DIMENSIONS %d %d"),
             std::string("BEGIN_PROLOG VERSION 2.0"),
             std::string("ROTATE90 %s"),
             std::string("MIRROR_IMAGE %s"),
             std::string("SCALE_X %s"),
             std::string("SCALE_Y %s"),
             std::string(tones ? "IST YES" : "IST NO"),
             "IST0(" + rows[0] + ")",
             "IST1(" + rows[1] + ")",
             "IST2(" + rows[2] + ")",
             "IST3(" + rows[3] + ")",
             std::string("SHARPEN NORMAL"),
             std::string("CENTER %s"),
             std::string("END_PROLOG"),
         })
        header += line + '\n';
    return header;
}

// Inserted values are not scanned again, so a percent sign inside one stays as it is.
std::optional<std::string> FillKodakHeader(const std::string& jobHeader,
                                           const std::vector<std::string>& values)
{
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < jobHeader.size(); ++i) {
        if (jobHeader[i] != '%') {
            text += jobHeader[i];
            continue;
        }
        // A percent sign at the very end yields '\0' here and fails the fill, like an unknown
        // letter or a placeholder with no value left.
        const char kind = i + 1 < jobHeader.size() ? jobHeader[i + 1] : '\0';
        ++i;
        if (kind == '%') {
            text += '%';
        } else if ((kind == 'd' || kind == 's') && next < values.size()) {
            text += values[next++];
        } else {
            return std::nullopt;
        }
    }
    // An empty header ends here too, since none of its values found a place.
    if (next != values.size()) return std::nullopt;
    return text;
}
