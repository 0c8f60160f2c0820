// The colour twist in fixed point. The sums are those of 64-bit integers (255 x an entry of 2^24 already
// passes 2^31), worked in doubles: every product and sum is an integer below 2^42, which a double holds
// exactly, and so is the division by the power of two, so the result is the integer one.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplRegion.h"
#include "platform/ipl/IplStretchTables.h"

#include <algorithm>
#include <cmath>
#include <new>

using ipl_detail::GetRegion;
using ipl_detail::ParallelRows;
using ipl_detail::Region;

namespace {

struct TwistTerms
{
    double entry[4][4];          // [output channel][input channel]
    double offset[4];            // rounding, and a three-channel source's opaque alpha
    double scale;                // 2^-scalingValue
    const unsigned char* lut[4]; // each output channel's table afterwards, or null
};

// In and Out channels a pixel; with Lut each result goes through its channel's table. Rounded down and
// saturated: clamping to 0..255 before the truncation gives the floor's clamp, as 0 and 255 are integers.
template <int In, int Out, bool Lut>
__attribute__((target_clones("avx2", "default"))) void TwistRow(const TwistTerms& t, const unsigned char* in,
                                                                unsigned char* out, int width)
{
    for (int x = 0; x < width; ++x, in += In, out += Out) {
        const double b = in[0], g = in[1], r = in[2];
        const double a = In == 4 ? in[3] : 0;
        for (int k = 0; k < Out; ++k) {
            double sum = t.entry[k][0] * b + t.entry[k][1] * g + t.entry[k][2] * r + t.offset[k];
            if constexpr (In == 4) sum += t.entry[k][3] * a;
            const int level = static_cast<int>(std::min(std::max(sum * t.scale, 0.0), 255.0));
            if constexpr (Lut)
                out[k] = t.lut[k][level];
            else
                out[k] = static_cast<unsigned char>(level);
        }
    }
}

using TwistRowFunction = void (*)(const TwistTerms&, const unsigned char*, unsigned char*, int);

template <bool Lut> TwistRowFunction PickTwistRow(int in, int out)
{
    if (in == 4) return out == 4 ? TwistRow<4, 4, Lut> : TwistRow<4, 3, Lut>;
    return out == 4 ? TwistRow<3, 4, Lut> : TwistRow<3, 3, Lut>;
}

void ApplyTwist(const IplImage* src, IplImage* dst, const IplColorTwist* twist,
                const unsigned char (*tables)[256], const char* func)
{
    Region s, d;
    if (!GetRegion(src, s, func) || !GetRegion(dst, d, func)) return;
    if (!twist || s.channels < 3 || d.channels < 3) {
        IPL_ERROR(IPL_StsBadArg, func, "needs a twist and three or four channels");
        return;
    }
    const int shift = twist->scalingValue;
    const std::int64_t half = shift > 0 ? std::int64_t(1) << (shift - 1) : 0;
    const bool sourceAlpha = s.channels >= 4;
    const int* m = twist->data;
    TwistTerms t{};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 4; ++c)
            t.entry[k][c] = m[4 * k + c];
        // A source without alpha counts as opaque: its fourth column becomes a constant, rounding included.
        t.offset[k] = double(half + (sourceAlpha ? 0 : std::int64_t(m[4 * k + 3]) * 255));
        t.lut[k] = tables ? tables[k] : nullptr;
    }
    t.scale = std::ldexp(1.0, -shift);
    const int width = std::min(s.width, d.width);
    const int height = std::min(s.height, d.height);
    const TwistRowFunction row =
        tables ? PickTwistRow<true>(s.channels, d.channels) : PickTwistRow<false>(s.channels, d.channels);
    ParallelRows(height, std::int64_t(width) * 4, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            row(t, s.Row(y), d.Row(y), width);
    });
}

} // namespace

IplColorTwist* iplCreateColorTwist(const int data[16], int scalingValue)
{
    if (!data || scalingValue < 0 || scalingValue > 30) {
        IPL_ERROR(IPL_StsBadArg, "iplCreateColorTwist", "bad twist");
        return nullptr;
    }
    IplColorTwist* twist = new (std::nothrow) IplColorTwist;
    if (!twist) {
        IPL_ERROR(IPL_StsNoMem, "iplCreateColorTwist", "out of memory");
        return nullptr;
    }
    std::copy(data, data + 16, twist->data);
    twist->scalingValue = scalingValue;
    return twist;
}

void iplDeleteColorTwist(IplColorTwist* twist)
{
    delete twist;
}

void iplApplyColorTwist(const IplImage* src, IplImage* dst, const IplColorTwist* twist)
{
    ApplyTwist(src, dst, twist, nullptr, "iplApplyColorTwist");
}

void iplApplyColorTwistStretch(const IplImage* src, IplImage* dst, const IplColorTwist* twist, IplLUT** lut)
{
    unsigned char tables[4][256];
    if (!dst || !ipl_detail::StretchTables(lut, std::min(dst->nChannels, 4), tables)) {
        IPL_ERROR(IPL_StsNullPtr, "iplApplyColorTwistStretch", "a channel without a table");
        return;
    }
    ApplyTwist(src, dst, twist, tables, "iplApplyColorTwistStretch");
}
