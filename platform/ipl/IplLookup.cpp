// Per-channel lookup tables: the contrast stretch and the histogram.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplRegion.h"
#include "platform/ipl/IplStretchTables.h"

#include <algorithm>
#include <array>

using ipl_detail::GetRegion;
using ipl_detail::ParallelRows;
using ipl_detail::Region;

namespace {

// At least two keys are needed because num keys bound num - 1 bins. The order of the keys is not
// checked, though BinOf's binary search relies on them ascending.
bool ValidLut(const IplLUT* lut)
{
    return lut && lut->num >= 2 && lut->key && lut->value;
}

// Index of the bin that holds x, or -1 outside the keys.
int BinOf(const IplLUT& lut, int x)
{
    const int* keys = lut.key;
    const int* end = keys + lut.num;
    // Finds the first key above x; the bin starts at the key before it. With keys 0, 100, 200, x =
    // 100 gives index 2 and so bin 1, while x = 200 gives -1: the last key is an exclusive end.
    const int* upper = std::upper_bound(keys, end, x);
    if (upper == keys || upper == end) return -1;
    return int(upper - keys) - 1;
}

} // namespace

namespace ipl_detail {

bool StretchTables(IplLUT** lut, int channels, unsigned char (*table)[256])
{
    // Every channel is checked before the table is written, so a failure leaves it untouched. lut
    // must have at least `channels` entries.
    if (!lut || !std::all_of(lut, lut + channels, ValidLut)) return false;
    for (int c = 0; c < channels; ++c)
        for (int x = 0; x < 256; ++x) {
            const int bin = BinOf(*lut[c], x);
            // A sample outside the keys maps to itself; a value outside a byte is clamped, so 300
            // becomes 255.
            table[c][x] = static_cast<unsigned char>(bin < 0 ? x : std::clamp(lut[c]->value[bin], 0, 255));
        }
    return true;
}

} // namespace ipl_detail

namespace {

// Channels per pixel fixed for the usual images (both sides alike), else as given.
template <int C>
void StretchRow(const unsigned char (*table)[256], const unsigned char* in, int inChannels,
                unsigned char* out, int outChannels, int channels, int width)
{
    // Both pointers advance by C here, so this branch fits only when source and target have the
    // same channel count.
    if constexpr (C > 0) {
        for (int x = 0; x < width; ++x, in += C, out += C)
            for (int c = 0; c < C; ++c)
                out[c] = table[c][in[c]];
    } else {
        for (int x = 0; x < width; ++x, in += inChannels, out += outChannels)
            for (int c = 0; c < channels; ++c)
                out[c] = table[c][in[c]];
    }
}

} // namespace

void iplContrastStretch(const IplImage* src, IplImage* dst, IplLUT** lut)
{
    Region s, d;
    if (!GetRegion(src, s, "iplContrastStretch") || !GetRegion(dst, d, "iplContrastStretch")) return;
    const int channels = std::min(s.channels, d.channels);
    unsigned char table[4][256];
    if (!ipl_detail::StretchTables(lut, channels, table)) {
        IPL_ERROR(IPL_StsNullPtr, "iplContrastStretch", "a channel without a table");
        return;
    }
    const int width = std::min(s.width, d.width);
    const int height = std::min(s.height, d.height);
    const bool alike = s.channels == d.channels;
    const auto row = alike && channels == 3   ? StretchRow<3>
                     : alike && channels == 4 ? StretchRow<4>
                                              : StretchRow<0>;
    // A lookup counts as half a unit of work: 1000 pixels of 3 channels make 1500 per row, so
    // threads come in from 350 rows. They share the table read-only and write separate rows.
    ParallelRows(height, std::int64_t(width) * channels / 2, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            row(table, s.Row(y), s.channels, d.Row(y), d.channels, channels, width);
    });
}

void iplComputeHisto(const IplImage* src, IplLUT** lut)
{
    Region s;
    if (!GetRegion(src, s, "iplComputeHisto")) return;
    if (!lut) {
        IPL_ERROR(IPL_StsNullPtr, "iplComputeHisto", "no tables");
        return;
    }
    // Counting by sample value first means the bin search runs 256 times per channel instead of
    // once per sample.
    std::array<std::array<std::int64_t, 256>, 4> counts{};
    for (int y = 0; y < s.height; ++y) {
        const unsigned char* p = s.Row(y);
        for (int x = 0; x < s.width; ++x, p += s.channels)
            for (int c = 0; c < s.channels; ++c)
                ++counts[c][p[c]];
    }
    for (int c = 0; c < s.channels; ++c) {
        // A channel without a usable table is skipped without an error, and the others are still
        // filled.
        if (!ValidLut(lut[c])) continue;
        // Clears the num - 1 bins, so counts do not add up over calls; samples outside the keys
        // are then left out.
        std::fill(lut[c]->value, lut[c]->value + lut[c]->num - 1, 0);
        for (int x = 0; x < 256; ++x)
            if (const int bin = BinOf(*lut[c], x); bin >= 0) lut[c]->value[bin] += int(counts[c][x]);
    }
}
