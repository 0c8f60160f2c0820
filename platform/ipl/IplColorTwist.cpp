// The colour twist in fixed point: per output channel an exact 64-bit sum of entry x value (255 x an entry of
// 2^24 already passes 2^31), floored by the power of two and saturated, then the channel's table if any.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplAvx2.h"
#include "platform/ipl/IplRegion.h"
#include "platform/ipl/IplStretchTables.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <new>

using ipl_detail::GetRegion;
using ipl_detail::ParallelRows;
using ipl_detail::Region;

namespace {

struct TwistTerms
{
    std::int64_t entry[4][4];    // [output channel][input channel]
    std::int64_t offset[4];      // rounding, and a three-channel source's opaque alpha
    int shift;                   // scalingValue
    const unsigned char* lut[4]; // each output channel's table afterwards, or null
    // For the vector rows: entry = high x 2^16 + low and offset = offsetHigh x 2^16 + offsetLow, with low in
    // -2^15..2^15 - 1 and offsetLow in 0..2^16 - 1. split is false when a high part passes 16 bits.
    std::int16_t high[4][4], low[4][4];
    std::int32_t offsetHigh[4], offsetLow[4];
    bool split;
};

// In and Out channels a pixel; with Lut each result goes through its channel's table.
template <int In, int Out, bool Lut>
void TwistRow(const TwistTerms& t, const unsigned char* in, unsigned char* out, int width)
{
    for (int x = 0; x < width; ++x, in += In, out += Out)
        for (int k = 0; k < Out; ++k) {
            std::int64_t sum =
                t.offset[k] + t.entry[k][0] * in[0] + t.entry[k][1] * in[1] + t.entry[k][2] * in[2];
            if constexpr (In == 4) sum += t.entry[k][3] * in[3];
            const int level = int(std::clamp<std::int64_t>(sum >> t.shift, 0, 255));
            out[k] = Lut ? t.lut[k][level] : static_cast<unsigned char>(level);
        }
}

#define FP_AVX2 __attribute__((target("avx2"), always_inline)) inline

// The terms of TwistRowAvx2 in 32-bit lanes: high and low entry pairs for the lanes' (B, G) and (R, A).
struct TwistVectors
{
    __m256i highBg[4], highRa[4], lowBg[4], lowRa[4], offsetHigh[4], offsetLow[4];
    __m128i highShift, lowShift;
    bool wide; // a shift of 16 or more
};

FP_AVX2 __m256i Pair(std::int16_t first, std::int16_t second)
{
    return _mm256_set1_epi32(int(std::uint16_t(first) | std::uint32_t(std::uint16_t(second)) << 16));
}

template <int In, int Out> FP_AVX2 void MakeVectors(const TwistTerms& t, TwistVectors& v)
{
    for (int k = 0; k < Out; ++k) {
        v.highBg[k] = Pair(t.high[k][0], t.high[k][1]);
        v.highRa[k] = Pair(t.high[k][2], In == 4 ? t.high[k][3] : 0);
        v.lowBg[k] = Pair(t.low[k][0], t.low[k][1]);
        v.lowRa[k] = Pair(t.low[k][2], In == 4 ? t.low[k][3] : 0);
        v.offsetHigh[k] = _mm256_set1_epi32(t.offsetHigh[k]);
        v.offsetLow[k] = _mm256_set1_epi32(t.offsetLow[k]);
    }
    v.wide = t.shift >= 16;
    v.highShift = _mm_cvtsi32_si128(v.wide ? t.shift - 16 : 16 - t.shift);
    v.lowShift = _mm_cvtsi32_si128(t.shift);
}

// Channel k's levels of eight pixels. With A = sum(high x value) + offsetHigh and B = sum(low x value) +
// offsetLow the sum is A x 2^16 + B; carrying B's upper bits into A leaves B in 0..2^16 - 1, and then the
// floor by 2^shift is A >> (shift - 16) for a shift of 16 or more, and A x 2^(16 - shift) + (B >> shift)
// below, A first saturated to -1..256, which keeps the clamp's result.
FP_AVX2 __m256i Levels(const TwistVectors& v, __m256i bg, __m256i ra, int k)
{
    const __m256i b = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(bg, v.lowBg[k]), _mm256_madd_epi16(ra, v.lowRa[k])),
        v.offsetLow[k]);
    __m256i a = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(bg, v.highBg[k]), _mm256_madd_epi16(ra, v.highRa[k])),
        v.offsetHigh[k]);
    a = _mm256_add_epi32(a, _mm256_srai_epi32(b, 16));
    __m256i level;
    if (v.wide) {
        level = _mm256_sra_epi32(a, v.highShift);
    } else {
        a = _mm256_min_epi32(_mm256_max_epi32(a, _mm256_set1_epi32(-1)), _mm256_set1_epi32(256));
        level =
            _mm256_add_epi32(_mm256_sll_epi32(a, v.highShift),
                             _mm256_srl_epi32(_mm256_and_si256(b, _mm256_set1_epi32(0xFFFF)), v.lowShift));
    }
    return _mm256_min_epi32(_mm256_max_epi32(level, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

// TwistRow eight pixels at a time, in 32-bit lanes from the split terms.
template <int In, int Out, bool Lut>
__attribute__((target("avx2"))) void TwistRowAvx2(const TwistTerms& t, const unsigned char* in,
                                                  unsigned char* out, int width)
{
    // Each 32-bit lane gets one pixel's B, G and R, A (0 without alpha) as pairs of 16 bits.
    const __m256i bgOrder = _mm256_broadcastsi128_si256(
        In == 4 ? _mm_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1)
                : _mm_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1));
    const __m256i raOrder = _mm256_broadcastsi128_si256(
        In == 4 ? _mm_setr_epi8(2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1)
                : _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1));
    TwistVectors v;
    MakeVectors<In, Out>(t, v);
    // Held apart from t, so that the byte writes need not reload them.
    const unsigned char* const lut[4] = {t.lut[0], t.lut[1], t.lut[2], t.lut[3]};
    // Three-channel pixels are read 16 bytes at a time for four: the last read passes the eighth by 4 bytes.
    constexpr int kSpare = In == 3 ? 2 : 0;
    int x = 0;
    for (; x + 8 + kSpare <= width; x += 8, in += 8 * In, out += 8 * Out) {
        __m256i pixels;
        if constexpr (In == 4)
            pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        else
            pixels = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12)), 1);
        const __m256i bg = _mm256_shuffle_epi8(pixels, bgOrder);
        const __m256i ra = _mm256_shuffle_epi8(pixels, raOrder);
        // The levels of a pixel as the bytes of its lane, channel k in byte k.
        __m256i levels = _mm256_or_si256(Levels(v, bg, ra, 0), _mm256_slli_epi32(Levels(v, bg, ra, 1), 8));
        levels = _mm256_or_si256(levels, _mm256_slli_epi32(Levels(v, bg, ra, 2), 16));
        if constexpr (Out == 4) levels = _mm256_or_si256(levels, _mm256_slli_epi32(Levels(v, bg, ra, 3), 24));
        if constexpr (Lut) {
            alignas(32) unsigned char bytes[32];
            _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), levels);
            for (int i = 0; i < 8; ++i)
                for (int k = 0; k < Out; ++k)
                    out[Out * i + k] = lut[k][bytes[4 * i + k]];
        } else {
            // The target may be the source.
            ipl_detail::WriteEightPixels<Out>(levels, out);
        }
    }
    TwistRow<In, Out, Lut>(t, in, out, width - x);
}

#undef FP_AVX2

using TwistRowFunction = void (*)(const TwistTerms&, const unsigned char*, unsigned char*, int);

template <bool Lut> TwistRowFunction PickTwistRow(int in, int out, bool vector)
{
    if (vector) {
        if (in == 4) return out == 4 ? TwistRowAvx2<4, 4, Lut> : TwistRowAvx2<4, 3, Lut>;
        return out == 4 ? TwistRowAvx2<3, 4, Lut> : TwistRowAvx2<3, 3, Lut>;
    }
    if (in == 4) return out == 4 ? TwistRow<4, 4, Lut> : TwistRow<4, 3, Lut>;
    return out == 4 ? TwistRow<3, 4, Lut> : TwistRow<3, 3, Lut>;
}

// Fills the split terms of t from its entries and offsets.
void Split(TwistTerms& t)
{
    t.split = true;
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 4; ++c) {
            const std::int64_t high = (t.entry[k][c] + (1 << 15)) >> 16;
            t.split = t.split && high <= INT16_MAX;
            t.high[k][c] = std::int16_t(std::min<std::int64_t>(high, INT16_MAX));
            t.low[k][c] = std::int16_t(t.entry[k][c] - high * 65536);
        }
        t.offsetHigh[k] = std::int32_t(t.offset[k] >> 16);
        t.offsetLow[k] = std::int32_t(t.offset[k] & 0xFFFF);
    }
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
        t.offset[k] = half + (sourceAlpha ? 0 : std::int64_t(m[4 * k + 3]) * 255);
        t.lut[k] = tables ? tables[k] : nullptr;
    }
    t.shift = shift;
    Split(t);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool vector = avx2 && t.split;
    const int width = std::min(s.width, d.width);
    const int height = std::min(s.height, d.height);
    const TwistRowFunction row = tables ? PickTwistRow<true>(s.channels, d.channels, vector)
                                        : PickTwistRow<false>(s.channels, d.channels, vector);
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
