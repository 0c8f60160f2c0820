// Fill, copy and mirror: exact pixel moves.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplRegion.h"

#include <algorithm>
#include <cstring>

using ipl_detail::GetRegion;
using ipl_detail::ParallelRows;
using ipl_detail::Region;

namespace {

// How many times more samples a memset writes in the time of one step of the other row loops.
constexpr int kMemsetSpeedup = 16;

// Fills the region with value, in samples of T. Without a channel of interest a row is one run of
// width x channels samples; with one, it is width samples spaced a pixel apart. For channel 2 of a
// three-channel image, first is 1 and stride 3, so samples 1, 4, 7 and so on are written and the
// neighbours keep their values.
template <typename T> void SetRegion(const Region& r, T value)
{
    const int first = r.coi ? r.coi - 1 : 0;
    const int stride = r.coi ? r.channels : 1;
    const int count = r.coi ? r.width : r.width * r.channels;
    // Every byte of a row the same value: a memset, which the row loop below is many times slower than.
    if constexpr (sizeof(T) == 1) {
        // A stride of 1 also covers a one-channel image with its channel of interest set, since
        // its samples are contiguous too.
        if (stride == 1) {
            ParallelRows(r.height, std::int64_t(r.width) * r.channels / kMemsetSpeedup,
                         [&](int begin, int end) {
                             for (int y = begin; y < end; ++y)
                                 std::memset(r.Row(y) + first, value, std::size_t(count));
                         });
            return;
        }
    }
    ParallelRows(r.height, std::int64_t(r.width) * r.channels, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            // The offset is added after the cast, so it counts samples and not bytes: channel 2 of
            // a float image starts 4 bytes into the row.
            T* p = reinterpret_cast<T*>(r.Row(y)) + first;
            for (int i = 0; i < count; ++i)
                p[i * stride] = value;
        }
    });
}

} // namespace

void iplSet(IplImage* image, int fillValue)
{
    Region r;
    // The cast keeps the low eight bits and does not saturate: 256 fills with 0 and -1 with 255.
    if (GetRegion(image, r, "iplSet")) SetRegion(r, static_cast<unsigned char>(fillValue));
}

void iplSetFP(IplImage* image, float fillValue)
{
    Region r;
    if (!GetRegion(image, r, "iplSetFP", false)) return;
    // SetRegion takes the rows as floats, so any other depth has to be turned away before it.
    if (image->depth != IPL_DEPTH_32F) {
        IPL_ERROR(IPL_StsBadArg, "iplSetFP", "not a float image");
        return;
    }
    SetRegion(r, fillValue);
}

void iplCopy(const IplImage* src, IplImage* dst)
{
    Region s, d;
    if (!GetRegion(src, s, "iplCopy", false) || !GetRegion(dst, d, "iplCopy", false)) return;
    if (src->depth != dst->depth || (!s.coi && !d.coi && s.channels != d.channels)) {
        IPL_ERROR(IPL_StsBadArg, "iplCopy", "layouts differ");
        return;
    }
    // Zero-based channels, a side without its own channel of interest borrowing the other's
    // number: source 0 and target 2 give 1 for both. With neither set both are -1, which selects
    // the whole-row copy below.
    const int sc = (s.coi ? s.coi : d.coi) - 1;
    const int dc = (d.coi ? d.coi : s.coi) - 1;
    // A borrowed number may not exist on the other side: channel 4 of the source with none set on
    // a one-channel target gives dc = 3 and ends here.
    if (sc >= s.channels || dc >= d.channels) {
        IPL_ERROR(IPL_StsBadArg, "iplCopy", "no such channel");
        return;
    }
    const int bpc = iplBytesPerChannel(src);
    const int width = std::min(s.width, d.width);
    const int height = std::min(s.height, d.height);
    ParallelRows(height, std::int64_t(width) * s.channels, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            if (sc < 0) {
                // Whole pixels of equal layout move as one block per row; memmove permits the two
                // rows to overlap.
                std::memmove(d.Row(y), s.Row(y), std::size_t(width) * s.channels * bpc);
                continue;
            }
            const unsigned char* in = s.Row(y) + sc * bpc;
            unsigned char* out = d.Row(y) + dc * bpc;
            for (int x = 0; x < width; ++x)
                std::memcpy(out + x * d.channels * bpc, in + x * s.channels * bpc, bpc);
        }
    });
}

void iplMirror(const IplImage* src, IplImage* dst, int flipAxis)
{
    Region s, d;
    if (!GetRegion(src, s, "iplMirror") || !GetRegion(dst, d, "iplMirror")) return;
    if (flipAxis < -1 || flipAxis > 1) {
        IPL_ERROR(IPL_StsBadArg, "iplMirror", "bad axis");
        return;
    }
    const int width = std::min(s.width, d.width);
    const int height = std::min(s.height, d.height);
    // With differing channel counts the first common channels move, and a target's further
    // channels keep their values.
    const int channels = std::min(s.channels, d.channels);
    const bool flipRows = flipAxis != 1;
    const bool flipColumns = flipAxis != 0;
    // Source and target regions are the same here, so the pairs are swapped through s alone.
    if (src == dst) {
        // In place: each thread swaps pairs, so a row or pixel is only touched by the pair it belongs to.
        const int rows = flipRows ? height / 2 : height;
        ParallelRows(rows, std::int64_t(width) * channels * 2, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                unsigned char* a = s.Row(y);
                unsigned char* b = s.Row(flipRows ? height - 1 - y : y);
                if (flipRows && !flipColumns) {
                    std::swap_ranges(a, a + width * channels, b);
                    continue;
                }
                // Mirroring columns alone makes a and b the same row, so the loop stops at half
                // the width; going on would swap each pair back. With both flips the rows differ
                // and every pixel of a has its partner in b.
                const int pixels = flipRows ? width : width / 2;
                for (int x = 0; x < pixels; ++x)
                    std::swap_ranges(a + x * channels, a + (x + 1) * channels,
                                     b + (width - 1 - x) * channels);
            }
        });
        // For a half turn of odd height the middle row is its own partner and was left out above:
        // with 5 rows the pairs are 0-4 and 1-3, and row 2 is reversed here.
        if (flipRows && flipColumns && height % 2) {
            unsigned char* middle = s.Row(height / 2);
            for (int x = 0; x < width / 2; ++x)
                std::swap_ranges(middle + x * channels, middle + (x + 1) * channels,
                                 middle + (width - 1 - x) * channels);
        }
        return;
    }
    ParallelRows(height, std::int64_t(width) * channels, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const unsigned char* in = s.Row(flipRows ? height - 1 - y : y);
            unsigned char* out = d.Row(y);
            for (int x = 0; x < width; ++x) {
                // Pixels are read from the far end when columns flip: at width 4, target pixel 0
                // takes source pixel 3. Each side steps by its own channel count.
                const unsigned char* p = in + (flipColumns ? width - 1 - x : x) * s.channels;
                std::copy(p, p + channels, out + x * d.channels);
            }
        }
    });
}
