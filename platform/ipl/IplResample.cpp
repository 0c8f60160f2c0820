// Resize and decimation: a separable filter with pixel centres aligned, edges repeated. The horizontal pass
// keeps 7 fraction bits in 16-bit samples, weights carry 14 bits.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#endif

using ipl_detail::GetRegion;
using ipl_detail::ParallelRows;
using ipl_detail::Region;

namespace {

constexpr int kWeightBits = 14;
constexpr int kMidBits = 7;
constexpr int kMidMax = 255 << kMidBits;

double Kernel(int interpolate, double t)
{
    t = std::fabs(t);
    if (interpolate == IPL_INTER_LINEAR) return t < 1 ? 1 - t : 0;
    // Keys' cubic with a = -0.5.
    if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

// For each target index: the first source index and its weights (a fixed number of taps, trailing ones 0).
// The weights also come in pairs of 16-bit halves, neighbouring taps side by side (a last odd tap with a zero
// partner), for the vector loops; `pairs` is 0 when a weight does not fit 16 bits.
struct Taps
{
    int size = 0;
    std::vector<int> first;
    std::vector<int> weights;
    int pairs = 0;
    std::vector<std::int32_t> paired;

    const int* Of(int i) const { return weights.data() + std::size_t(i) * size; }
    const std::int32_t* PairsOf(int i) const { return paired.data() + std::size_t(i) * pairs; }
};

// Two 16-bit weights in one 32-bit word, the first in the low half: the order the vector multiply-add takes
// two neighbouring samples in.
std::int32_t PairOf(int low, int high)
{
    return std::int32_t(std::uint32_t(std::uint16_t(low)) | std::uint32_t(std::uint16_t(high)) << 16);
}

void PairWeights(Taps& taps, int count)
{
    const bool fits = std::all_of(taps.weights.begin(), taps.weights.end(), [](int w) {
        return w >= std::numeric_limits<std::int16_t>::min() && w <= std::numeric_limits<std::int16_t>::max();
    });
    if (!fits) return;
    taps.pairs = (taps.size + 1) / 2;
    taps.paired.resize(std::size_t(count) * taps.pairs);
    for (int i = 0; i < count; ++i) {
        const int* w = taps.Of(i);
        for (int k = 0; k < taps.pairs; ++k)
            taps.paired[std::size_t(i) * taps.pairs + k] =
                PairOf(w[2 * k], 2 * k + 1 < taps.size ? w[2 * k + 1] : 0);
    }
}

Taps BuildTaps(int srcSize, int dstSize, int interpolate, bool widen)
{
    const double scale = double(srcSize) / dstSize;
    const double stretch = widen ? std::max(scale, 1.0) : 1.0;
    const double support = (interpolate == IPL_INTER_CUBIC ? 2.0 : 1.0) * stretch;
    Taps taps;
    taps.size = std::min(int(std::ceil(2 * support)) + 1, srcSize);
    taps.first.resize(dstSize);
    taps.weights.assign(std::size_t(dstSize) * taps.size, 0);
    std::vector<double> w(taps.size);
    for (int i = 0; i < dstSize; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = int(std::floor(centre - support)) + 1;
        const int hi = int(std::ceil(centre + support)) - 1;
        // Taps past an edge fall on the edge pixel.
        const int first = std::clamp(lo, 0, srcSize - taps.size);
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double k = Kernel(interpolate, (j - centre) / stretch);
            w[std::clamp(j, 0, srcSize - 1) - first] += k;
            sum += k;
        }
        int* out = taps.weights.data() + std::size_t(i) * taps.size;
        int total = 0, largest = 0;
        for (int t = 0; t < taps.size; ++t) {
            out[t] = int(std::lround(w[t] / sum * (1 << kWeightBits)));
            total += out[t];
            if (std::abs(out[t]) > std::abs(out[largest])) largest = t;
        }
        out[largest] += (1 << kWeightBits) - total;
        taps.first[i] = first;
    }
    PairWeights(taps, dstSize);
    return taps;
}

// Source row filtered horizontally into 16-bit samples with kMidBits of fraction, target pixels [begin,
// width); C channels when C > 0.
template <int C>
void FilterRow(const Taps& taps, const unsigned char* in, int inChannels, short* out, int begin, int width,
               int channels)
{
    const int n = C > 0 ? C : channels;
    for (int x = begin; x < width; ++x) {
        const int* w = taps.Of(x);
        const unsigned char* p = in + std::size_t(taps.first[x]) * inChannels;
        int sum[4] = {};
        for (int t = 0; t < taps.size; ++t, p += inChannels)
            for (int c = 0; c < n; ++c)
                sum[c] += w[t] * p[c];
        for (int c = 0; c < n; ++c) {
            const int v = (sum[c] + (1 << (kWeightBits - kMidBits - 1))) >> (kWeightBits - kMidBits);
            out[x * n + c] = short(std::clamp(v, 0, kMidMax));
        }
    }
}

constexpr int kShift = kWeightBits + kMidBits;
constexpr int kStripSamples = 4096;
// Target rows filtered from one run of source rows, whose horizontal samples stay in the cache for the
// vertical pass; a band's first target row filters the rows it shares with the band before once more.
constexpr int kBandRows = 16;

// Target samples [begin, count) of one row from the filter's rows of horizontal samples (rows[t] for tap t,
// from sample `at` on); a strip at a time, so the sums run over contiguous memory.
void FilterColumns(const int* w, int size, const short* const* rows, std::size_t at, int begin, int count,
                   unsigned char* out)
{
    int sum[kStripSamples];
    for (int i0 = begin; i0 < count; i0 += kStripSamples) {
        const int samples = std::min(kStripSamples, count - i0);
        std::fill(sum, sum + samples, 1 << (kShift - 1));
        for (int t = 0; t < size; ++t) {
            const int weight = w[t];
            const short* in = rows[t] + at + i0;
            for (int i = 0; i < samples; ++i)
                sum[i] += weight * in[i];
        }
        for (int i = 0; i < samples; ++i)
            out[i0 + i] = static_cast<unsigned char>(std::clamp(sum[i] >> kShift, 0, 255));
    }
}

#if defined(__SSE2__)
// The vector loops do the integer sums of the plain ones, two taps to a multiply-add: every sum is exact, so
// the samples are the same to the bit.

// A pixel's first four bytes as 16-bit lanes.
__m128i LoadPixel(const unsigned char* p)
{
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return _mm_cvtsi32_si128(v);
}

// Adds the taps from pair k on, p at the first pixel of the pair, two to a multiply-add and a last odd one on
// its own.
__m128i AddPairs(__m128i sum, const Taps& taps, const std::int32_t* w, int k, const unsigned char* p,
                 int inChannels)
{
    const __m128i zero = _mm_setzero_si128();
    const int whole = taps.size / 2;
    for (; k < whole; ++k, p += 2 * inChannels) {
        const __m128i ab = _mm_unpacklo_epi8(LoadPixel(p), LoadPixel(p + inChannels));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(ab, zero), _mm_set1_epi32(w[k])));
    }
    if (whole < taps.pairs) {
        const __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi8(LoadPixel(p), zero), zero);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(a, _mm_set1_epi32(w[whole])));
    }
    return sum;
}

// The sums as four samples with kMidBits of fraction.
void StoreSamples(__m128i sum, short* out)
{
    __m128i v = _mm_srai_epi32(sum, kWeightBits - kMidBits);
    v = _mm_packs_epi32(v, v);
    v = _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(kMidMax));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
}

constexpr int kRoundMid = 1 << (kWeightBits - kMidBits - 1);

// Target pixels [begin, end) of FilterRow<C>, C 3 or 4; each reads four bytes of each source pixel of its
// taps and writes four samples, so the caller keeps `end` off a row's last byte and last target pixel.
template <int C>
void FilterRowPaired(const Taps& taps, const unsigned char* in, int inChannels, short* out, int begin,
                     int end)
{
    for (int x = begin; x < end; ++x) {
        const unsigned char* p = in + std::size_t(taps.first[x]) * inChannels;
        StoreSamples(AddPairs(_mm_set1_epi32(kRoundMid), taps, taps.PairsOf(x), 0, p, inChannels),
                     out + std::size_t(x) * C);
    }
}

// Target pixels [begin, end) of FilterRowPaired<3> from three-byte pixels, four taps to a 16-byte load
// shuffled into two pairs, for processors with the byte shuffle; the caller keeps each pixel's loads inside
// the row.
__attribute__((target("ssse3"))) void FilterRowQuads(const Taps& taps, const unsigned char* in, short* out,
                                                     int begin, int end)
{
    // Taps 0 and 1, then 2 and 3, of a load as the pairs of 16-bit samples the multiply-add takes.
    const __m128i firstPair = _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    const __m128i secondPair = _mm_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const int quads = taps.size / 4;
    for (int x = begin; x < end; ++x) {
        const std::int32_t* w = taps.PairsOf(x);
        const unsigned char* p = in + std::size_t(taps.first[x]) * 3;
        __m128i sum = _mm_set1_epi32(kRoundMid);
        for (int q = 0; q < quads; ++q, p += 12) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i first = _mm_madd_epi16(_mm_shuffle_epi8(v, firstPair), _mm_set1_epi32(w[2 * q]));
            const __m128i second =
                _mm_madd_epi16(_mm_shuffle_epi8(v, secondPair), _mm_set1_epi32(w[2 * q + 1]));
            sum = _mm_add_epi32(sum, _mm_add_epi32(first, second));
        }
        StoreSamples(AddPairs(sum, taps, w, 2 * quads, p, 3), out + std::size_t(x) * 3);
    }
}

// The 256-bit loops take two target pixels to a vector, one in each 128-bit half, as the byte shuffles work
// on each half apart: x and x + 2 in one vector, x + 1 and x + 3 in the other, so that packing the two
// gives the four pixels' samples in order. Their weights lie ready as the multiply-add takes them: for each
// four target pixels and each pair of taps, the pair of x four times and of x + 2 four times, then those of
// x + 1 and x + 3.
std::vector<std::int32_t> WideWeights(const Taps& taps, int pixels)
{
    std::vector<std::int32_t> lanes(std::size_t(pixels) * taps.pairs * 4);
    auto out = lanes.begin();
    for (int x = 0; x + 4 <= pixels; x += 4)
        for (int k = 0; k < taps.pairs; ++k)
            for (const int pixel : {x, x + 2, x + 1, x + 3})
                out = std::fill_n(out, 4, taps.PairsOf(pixel)[k]);
    return lanes;
}

// Bytes read from a target pixel's first source pixel by FilterRowWide: a 16-byte load for every two pairs
// of taps, each four source pixels on from the one before.
std::int64_t WideReach(const Taps& taps, int inChannels)
{
    return std::int64_t((taps.pairs + 1) / 2 - 1) * 4 * inChannels + 16;
}

// The 16 bytes at a and b, as the low and high half.
__attribute__((target("avx2"), always_inline)) inline __m256i LoadHalves(const unsigned char* a,
                                                                         const unsigned char* b)
{
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b), reinterpret_cast<const __m128i*>(a));
}

// Target pixels [0, end) of FilterRowPaired<C>, four at a time (end a multiple of four), from In-byte source
// pixels: each 16-byte load holds four taps, shuffled into two pairs for two multiply-adds. As with
// FilterRowPaired, a three-channel target's last pixel writes a sample or two into the next one, and the
// caller keeps each pixel's loads (WideReach) inside the row.
template <int In, int C>
__attribute__((target("avx2"))) void FilterRowWide(const Taps& taps, const std::int32_t* weights,
                                                   const unsigned char* in, short* out, int end)
{
    static_assert((In == 3 || In == 4) && C <= In);
    // Taps 0 and 1, then 2 and 3, of a load as the pairs of 16-bit samples the multiply-add takes.
    const __m256i firstPair = _mm256_broadcastsi128_si256(
        In == 3 ? _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1)
                : _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1));
    const __m256i secondPair = _mm256_broadcastsi128_si256(
        In == 3 ? _mm_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1)
                : _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1));
    // Three samples of each of two pixels from a half to its first 12 bytes.
    const __m256i packed =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1));
    const __m256i round = _mm256_set1_epi32(kRoundMid);
    const int whole = taps.pairs / 2;
    const bool odd = taps.pairs % 2;
    const __m256i* w = reinterpret_cast<const __m256i*>(weights);
    for (int x = 0; x < end; x += 4) {
        const unsigned char* p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = in + std::size_t(taps.first[x + i]) * In;
        __m256i even = round, uneven = round;
        for (int q = 0; q < whole; ++q, w += 4) {
            const __m256i a = LoadHalves(p[0] + 4 * In * q, p[2] + 4 * In * q);
            const __m256i b = LoadHalves(p[1] + 4 * In * q, p[3] + 4 * In * q);
            even = _mm256_add_epi32(
                even, _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(a, firstPair), w[0]),
                                       _mm256_madd_epi16(_mm256_shuffle_epi8(a, secondPair), w[2])));
            uneven = _mm256_add_epi32(
                uneven, _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(b, firstPair), w[1]),
                                         _mm256_madd_epi16(_mm256_shuffle_epi8(b, secondPair), w[3])));
        }
        if (odd) {
            const __m256i a = LoadHalves(p[0] + 4 * In * whole, p[2] + 4 * In * whole);
            const __m256i b = LoadHalves(p[1] + 4 * In * whole, p[3] + 4 * In * whole);
            even = _mm256_add_epi32(even, _mm256_madd_epi16(_mm256_shuffle_epi8(a, firstPair), w[0]));
            uneven = _mm256_add_epi32(uneven, _mm256_madd_epi16(_mm256_shuffle_epi8(b, firstPair), w[1]));
            w += 2;
        }
        // Pixels x and x + 1 in the low half, x + 2 and x + 3 in the high one.
        __m256i v = _mm256_packs_epi32(_mm256_srai_epi32(even, kWeightBits - kMidBits),
                                       _mm256_srai_epi32(uneven, kWeightBits - kMidBits));
        v = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(kMidMax));
        short* o = out + std::size_t(x) * C;
        if constexpr (C == 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
        } else {
            v = _mm256_shuffle_epi8(v, packed);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 6), _mm256_extracti128_si256(v, 1));
        }
    }
}

// The target pixels each vector loop takes: [0, wide) FilterRowWide, [wide, quads) FilterRowQuads, [quads,
// pairs) FilterRowPaired, the rest the plain loop. Their reads stay inside the source row and their extra
// samples fall on the next target pixel; other channel counts have none.
struct VectorPixels
{
    int wide = 0;
    int quads = 0;
    int pairs = 0;
    std::vector<std::int32_t> wideWeights;
};

// The target pixels [0, end) whose first source pixel lies at most `reach` bytes from the row's end.
int WithinRow(const Taps& taps, int end, int inChannels, int srcWidth, std::int64_t reach)
{
    while (end > 0 &&
           std::int64_t(taps.first[end - 1]) * inChannels + reach > std::int64_t(srcWidth) * inChannels)
        --end;
    return end;
}

VectorPixels VectorRange(const Taps& taps, int width, int channels, int inChannels, int srcWidth)
{
    VectorPixels range;
    if (!taps.pairs || (channels != 3 && channels != 4) || inChannels > 4) return range;
    int end = channels == 3 ? width - 1 : width;
    if (inChannels == 3)
        while (end > 0 && taps.first[end - 1] + taps.size >= srcWidth)
            --end;
    range.pairs = std::max(end, 0);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && inChannels >= 3) {
        range.wide = WithinRow(taps, range.pairs, inChannels, srcWidth, WideReach(taps, inChannels)) / 4 * 4;
        range.wideWeights = WideWeights(taps, range.wide);
    }
    range.quads = range.wide;
    static const bool byteShuffle = __builtin_cpu_supports("ssse3");
    if (inChannels == 3 && channels == 3 && byteShuffle) {
        // The last 16-byte load of a pixel's taps ends 4 bytes past its 12*quads.
        const std::int64_t loaded = std::int64_t(taps.size / 4) * 12 + 4;
        range.quads = std::max(range.wide, WithinRow(taps, range.pairs, 3, srcWidth, loaded));
    }
    return range;
}

// Samples [begin, count) of FilterColumns eight at a time; where they end.
int FilterColumnsPaired(const Taps& taps, int y, const short* const* rows, std::size_t at, int begin,
                        int count, unsigned char* out)
{
    const std::int32_t* w = taps.PairsOf(y);
    const __m128i round = _mm_set1_epi32(1 << (kShift - 1));
    const int whole = taps.size / 2;
    int i = begin;
    for (; i + 8 <= count; i += 8) {
        __m128i lo = round, hi = round;
        const std::size_t from = at + i;
        for (int k = 0; k < whole; ++k) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * k] + from));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * k + 1] + from));
            const __m128i weight = _mm_set1_epi32(w[k]);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), weight));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), weight));
        }
        if (whole < taps.pairs) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * whole] + from));
            const __m128i zero = _mm_setzero_si128();
            const __m128i weight = _mm_set1_epi32(w[whole]);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, zero), weight));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, zero), weight));
        }
        const __m128i v = _mm_packs_epi32(_mm_srai_epi32(lo, kShift), _mm_srai_epi32(hi, kShift));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
    return i;
}

// Samples [0, count) of FilterColumns sixteen at a time; where they end.
__attribute__((target("avx2"))) int FilterColumnsWide(const Taps& taps, int y, const short* const* rows,
                                                      std::size_t at, int count, unsigned char* out)
{
    const std::int32_t* w = taps.PairsOf(y);
    const __m256i round = _mm256_set1_epi32(1 << (kShift - 1));
    const int whole = taps.size / 2;
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i lo = round, hi = round;
        const std::size_t from = at + i;
        for (int k = 0; k < whole; ++k) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * k] + from));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * k + 1] + from));
            const __m256i weight = _mm256_set1_epi32(w[k]);
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weight));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weight));
        }
        if (whole < taps.pairs) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * whole] + from));
            const __m256i zero = _mm256_setzero_si256();
            const __m256i weight = _mm256_set1_epi32(w[whole]);
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, zero), weight));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, zero), weight));
        }
        // The unpacking and packing both work on each half, so the samples come back in order; the bytes
        // of the two halves are then side by side.
        const __m256i v = _mm256_packs_epi32(_mm256_srai_epi32(lo, kShift), _mm256_srai_epi32(hi, kShift));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(bytes));
    }
    return i;
}
#else
struct VectorPixels
{
    int wide = 0;
    int quads = 0;
    int pairs = 0;
};

VectorPixels VectorRange(const Taps&, int, int, int, int)
{
    return {};
}
#endif

// One source row into its horizontal samples.
void FilterSourceRow(const Taps& taps, const VectorPixels& vector, const unsigned char* in, int inChannels,
                     short* out, int width, int channels)
{
#if defined(__SSE2__)
    if (vector.wide) {
        const std::int32_t* w = vector.wideWeights.data();
        if (inChannels == 3)
            FilterRowWide<3, 3>(taps, w, in, out, vector.wide);
        else if (channels == 3)
            FilterRowWide<4, 3>(taps, w, in, out, vector.wide);
        else
            FilterRowWide<4, 4>(taps, w, in, out, vector.wide);
    }
    if (vector.quads > vector.wide) FilterRowQuads(taps, in, out, vector.wide, vector.quads);
    if (channels == 3) FilterRowPaired<3>(taps, in, inChannels, out, vector.quads, vector.pairs);
    if (channels == 4) FilterRowPaired<4>(taps, in, inChannels, out, vector.quads, vector.pairs);
#endif
    if (channels == 3)
        FilterRow<3>(taps, in, inChannels, out, vector.pairs, width, channels);
    else if (channels == 4)
        FilterRow<4>(taps, in, inChannels, out, vector.pairs, width, channels);
    else
        FilterRow<0>(taps, in, inChannels, out, vector.pairs, width, channels);
}

// Samples [0, count) of target row y.
void FilterTargetRow(const Taps& taps, int y, const short* const* rows, std::size_t at, int count,
                     unsigned char* out)
{
    int done = 0;
#if defined(__SSE2__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (taps.pairs && avx2) done = FilterColumnsWide(taps, y, rows, at, count, out);
    if (taps.pairs) done = FilterColumnsPaired(taps, y, rows, at, done, count, out);
#endif
    FilterColumns(taps.Of(y), taps.size, rows, at, done, count, out);
}

void Resample(const IplImage* src, IplImage* dst, int interpolate, bool widen, const char* func)
{
    Region s, d;
    if (!GetRegion(src, s, func) || !GetRegion(dst, d, func)) return;
    if (src == dst || (interpolate != IPL_INTER_LINEAR && interpolate != IPL_INTER_CUBIC)) {
        IPL_ERROR(IPL_StsBadArg, func, "needs two images and a linear or cubic kernel");
        return;
    }
    const int channels = std::min(s.channels, d.channels);
    try {
        const Taps horizontal = BuildTaps(s.width, d.width, interpolate, widen);
        const Taps vertical = BuildTaps(s.height, d.height, interpolate, widen);
        const VectorPixels vector = VectorRange(horizontal, d.width, channels, s.channels, s.width);
        const std::size_t midRow = std::size_t(d.width) * channels;
        const int size = vertical.size;
        const int bands = (d.height + kBandRows - 1) / kBandRows;
        const std::int64_t bandWork = std::int64_t(kBandRows) * d.width * channels *
                                      (size + std::int64_t(horizontal.size) * s.height / d.height);
        const int stripPixels = kStripSamples / channels;
        ParallelRows(bands, bandWork, [&](int firstBand, int endBand) {
            // Source row r's horizontal samples in slot r % size: a target row's filter reaches no row
            // before the previous one's first. Every sample is written before it is read.
            const auto ring = std::make_unique_for_overwrite<short[]>(midRow * size);
            const auto rows = std::make_unique_for_overwrite<const short*[]>(std::size_t(size));
            unsigned char strip[kStripSamples];
            int next = 0; // the first source row not yet filtered
            for (int y = firstBand * kBandRows; y < std::min(endBand * kBandRows, d.height); ++y) {
                const int top = vertical.first[y];
                for (next = std::max(next, top); next < top + size; ++next)
                    FilterSourceRow(horizontal, vector, s.Row(next), s.channels,
                                    ring.get() + midRow * std::size_t(next % size), d.width, channels);
                for (int t = 0; t < size; ++t)
                    rows[t] = ring.get() + midRow * std::size_t((top + t) % size);
                unsigned char* out = d.Row(y);
                // The target's samples in a row, as the sums are.
                if (channels == d.channels) {
                    FilterTargetRow(vertical, y, rows.get(), 0, d.width * channels, out);
                    continue;
                }
                // A target with more channels: its others stay as they are.
                for (int x0 = 0; x0 < d.width; x0 += stripPixels) {
                    const int pixels = std::min(stripPixels, d.width - x0);
                    FilterTargetRow(vertical, y, rows.get(), std::size_t(x0) * channels, pixels * channels,
                                    strip);
                    for (int x = 0; x < pixels; ++x)
                        std::memcpy(out + std::size_t(x0 + x) * d.channels, strip + x * channels,
                                    std::size_t(channels));
                }
            }
        });
    } catch (const std::bad_alloc&) {
        IPL_ERROR(IPL_StsNoMem, func, "out of memory");
    }
}

} // namespace

void iplResize(const IplImage* src, IplImage* dst, int interpolate)
{
    Resample(src, dst, interpolate, false, "iplResize");
}

void iplDecimate(const IplImage* src, IplImage* dst, int interpolate)
{
    Resample(src, dst, interpolate, true, "iplDecimate");
}
