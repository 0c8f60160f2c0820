// Affine warp by back-projection of target pixel centres. Only target pixels whose centre maps inside the
// source ROI are written; the span of such pixels is found per row first, so a small placement in a large
// target costs little.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplAvx2.h"
#include "platform/ipl/IplRegion.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

using ipl_detail::GetRegion;
using ipl_detail::ParallelRows;
using ipl_detail::Region;

namespace {

constexpr int kFractionBits = 10;
constexpr int kOne = 1 << kFractionBits;
// The target tiles of a warp, in pixels; found by measuring a turned placement of a photo on a print.
constexpr int kTileRows = 128;
constexpr int kTileColumns = 256;

// The x range (as doubles, open) where lo <= start + slope * x < hi.
void Narrow(double start, double slope, double lo, double hi, double& from, double& to)
{
    if (slope == 0) {
        if (start < lo || start >= hi) to = from;
        return;
    }
    const double a = (lo - start) / slope;
    const double b = (hi - start) / slope;
    from = std::max(from, std::min(a, b));
    to = std::min(to, std::max(a, b));
}

// Writes the target pixels of one row whose centres map inside the source ROI: columns x0..x1, back-projected
// to (u0 + du x, v0 + dv x) in source ROI pixels. C channels on both sides when C > 0.
template <int C, bool Linear>
void WarpRow(const Region& s, unsigned char* row, int dstChannels, int channels, int x0, int x1, double u0,
             double du, double v0, double dv)
{
    const int n = C > 0 ? C : channels;
    const int inStep = C > 0 ? C : s.channels;
    const int outStep = C > 0 ? C : dstChannels;
    const double width = s.width, height = s.height;
    const int lastColumn = s.width - 1, lastRow = s.height - 1;
    for (int x = x0; x < x1; ++x) {
        const double u = u0 + du * x;
        const double v = v0 + dv * x;
        if (!(u >= 0 && u < width && v >= 0 && v < height)) continue;
        unsigned char* out = row + std::size_t(x) * outStep;
        if (!Linear) {
            const unsigned char* p = s.Row(int(v)) + std::size_t(int(u)) * inStep;
            for (int c = 0; c < n; ++c)
                out[c] = p[c];
            continue;
        }
        // u - 0.5 >= -0.5, so truncating u + 0.5 and taking one off is the floor.
        const int ix = int(u + 0.5) - 1;
        const int iy = int(v + 0.5) - 1;
        const int wx = int((u - 0.5 - ix) * kOne + 0.5);
        const int wy = int((v - 0.5 - iy) * kOne + 0.5);
        const unsigned char* r0 = s.Row(std::max(iy, 0));
        const unsigned char* r1 = s.Row(std::min(iy + 1, lastRow));
        const std::size_t c0 = std::size_t(std::max(ix, 0)) * inStep;
        const std::size_t c1 = std::size_t(std::min(ix + 1, lastColumn)) * inStep;
        const int w00 = (kOne - wx) * (kOne - wy), w10 = wx * (kOne - wy), w01 = (kOne - wx) * wy,
                  w11 = wx * wy;
        for (int c = 0; c < n; ++c) {
            const int sum = r0[c0 + c] * w00 + r0[c1 + c] * w10 + r1[c0 + c] * w01 + r1[c1 + c] * w11;
            out[c] =
                static_cast<unsigned char>((sum + (1 << (2 * kFractionBits - 1))) >> (2 * kFractionBits));
        }
    }
}

// Where a target column samples the source, for a warp without rotation or shear: every row of it samples
// the same columns, found once here the way WarpRow finds them per pixel.
struct SourceColumns
{
    std::vector<int> left, right; // byte offsets in a source row
    std::vector<int> weight; // of the right one, in kOne; < 0: the column's centre maps outside the source

    bool empty() const { return weight.empty(); }
};

// Throws std::bad_alloc.
SourceColumns FindSourceColumns(const Region& s, int width, double u0, double du)
{
    SourceColumns columns;
    columns.left.assign(std::size_t(width), 0);
    columns.right.assign(std::size_t(width), 0);
    columns.weight.assign(std::size_t(width), -1);
    for (int x = 0; x < width; ++x) {
        const double u = u0 + du * x;
        if (!(u >= 0 && u < s.width)) continue;
        const int ix = int(u + 0.5) - 1;
        columns.left[x] = std::max(ix, 0) * s.channels;
        columns.right[x] = std::min(ix + 1, s.width - 1) * s.channels;
        columns.weight[x] = int((u - 0.5 - ix) * kOne + 0.5);
    }
    return columns;
}

// WarpRow<C, true> over the columns found beforehand, for a row that keeps one source height: the two source
// rows and their weight are found once for the row, and the horizontal and vertical blends are done in turn,
// which gives the same integer sums as the four products.
template <int C>
void WarpLevelRow(const Region& s, unsigned char* row, int dstChannels, int channels, int x0, int x1,
                  const SourceColumns& columns, double v)
{
    if (!(v >= 0 && v < s.height)) return;
    const int n = C > 0 ? C : channels;
    const int iy = int(v + 0.5) - 1;
    const int wy = int((v - 0.5 - iy) * kOne + 0.5);
    const unsigned char* r0 = s.Row(std::max(iy, 0));
    const unsigned char* r1 = s.Row(std::min(iy + 1, s.height - 1));
    for (int x = x0; x < x1; ++x) {
        const int wx = columns.weight[x];
        if (wx < 0) continue;
        const int left = columns.left[x], right = columns.right[x];
        unsigned char* out = row + std::size_t(x) * dstChannels;
        for (int c = 0; c < n; ++c) {
            const int top = r0[left + c] * (kOne - wx) + r0[right + c] * wx;
            const int bottom = r1[left + c] * (kOne - wx) + r1[right + c] * wx;
            const int sum = top * (kOne - wy) + bottom * wy;
            out[c] =
                static_cast<unsigned char>((sum + (1 << (2 * kFractionBits - 1))) >> (2 * kFractionBits));
        }
    }
}

#define FP_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Four lanes of target columns x .. x + 3 back-projected: start + slope x.
FP_AVX2 __m256d Project(double start, double slope, int x)
{
    const __m256d columns = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3)));
    return _mm256_add_pd(_mm256_set1_pd(start), _mm256_mul_pd(_mm256_set1_pd(slope), columns));
}

// The lanes where lo <= p < hi, as four bits.
FP_AVX2 int Within(__m256d p, double lo, double hi)
{
    return _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(p, _mm256_set1_pd(lo), _CMP_GE_OQ),
                                            _mm256_cmp_pd(p, _mm256_set1_pd(hi), _CMP_LT_OQ)));
}

// For four positions p >= 0: the floor of p - 0.5 (p + 0.5 truncated, less one) and the weight of the
// pixel after it, as WarpRow finds them.
FP_AVX2 void Cell(__m256d p, __m128i& index, __m128i& weight)
{
    const __m256d half = _mm256_set1_pd(0.5);
    index = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(p, half)), _mm_set1_epi32(1));
    const __m256d fraction = _mm256_sub_pd(_mm256_sub_pd(p, half), _mm256_cvtepi32_pd(index));
    weight = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(fraction, _mm256_set1_pd(kOne)), half));
}

// The 64-bit words at base + offset[i] for the four given i, as [i0, i1 | i2, i3].
FP_AVX2 __m256i Words(const unsigned char* base, const int* offset, int i0, int i1, int i2, int i3)
{
    std::uint64_t w[4];
    for (int k = 0; const int i : {i0, i1, i2, i3})
        std::memcpy(&w[k++], base + offset[i], sizeof w[0]);
    return _mm256_set_epi64x(std::int64_t(w[3]), std::int64_t(w[2]), std::int64_t(w[1]), std::int64_t(w[0]));
}

// The vector rows read a source row's two pixels of a target pixel as one 64-bit word at the left one:
// eight target pixels' words at offsets[0..7] from a row, as pixels 0, 1, 4, 5 and 2, 3, 6, 7. The word
// stays inside the row when the left pixel is at most the last but one (with three channels, but two).
struct RowWords
{
    __m256i a, b;
};

FP_AVX2 RowWords ReadWords(const unsigned char* base, const int* offsets)
{
    return {Words(base, offsets, 0, 1, 4, 5), Words(base, offsets, 2, 3, 6, 7)};
}

// Picks each channel's (left, right) pair, 16 bits each, into the 32-bit lanes of pixels 0..7.
template <int C> struct PairOrders
{
    __m256i first[C], second[C];
};

template <int C> FP_AVX2 PairOrders<C> MakePairOrders()
{
    PairOrders<C> orders;
    for (int c = 0; c < C; ++c) {
        alignas(16) signed char first[16], second[16];
        for (int i = 0; i < 16; ++i)
            first[i] = second[i] = -1;
        for (int word = 0; word < 2; ++word) {
            first[4 * word] = second[8 + 4 * word] = static_cast<signed char>(8 * word + c);
            first[4 * word + 2] = second[8 + 4 * word + 2] = static_cast<signed char>(8 * word + C + c);
        }
        orders.first[c] =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(first)));
        orders.second[c] =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(second)));
    }
    return orders;
}

// (first, second) in each 32-bit lane as two 16-bit halves, from their low 16 bits.
FP_AVX2 __m256i Pairs(__m256i first, __m256i second)
{
    return _mm256_blend_epi16(first, _mm256_slli_epi32(second, 16), 0xAA);
}

// One channel of eight pixels blended across a row: left x (kOne - wx) + right x wx.
FP_AVX2 __m256i Across(const RowWords& words, __m256i first, __m256i second, __m256i horizontal)
{
    return _mm256_madd_epi16(
        _mm256_or_si256(_mm256_shuffle_epi8(words.a, first), _mm256_shuffle_epi8(words.b, second)),
        horizontal);
}

// Eight target pixels from their source words: blended by wx (right) across each row, by wy (lower) between
// the rows, rounded, and written exactly (the next pixels may lie outside the span).
template <int C>
FP_AVX2 void BlendAndWrite(const PairOrders<C>& orders, const RowWords& top, const RowWords& bottom,
                           __m256i wx, __m256i wy, unsigned char* out)
{
    const __m256i full = _mm256_set1_epi32(kOne);
    const __m256i horizontal = Pairs(_mm256_sub_epi32(full, wx), wx);
    const __m256i up = _mm256_sub_epi32(full, wy);
    const __m256i rounding = _mm256_set1_epi32(1 << (2 * kFractionBits - 1));
    __m256i pixels = _mm256_setzero_si256();
    for (int c = 0; c < C; ++c) {
        const __m256i sum = _mm256_add_epi32(
            _mm256_mullo_epi32(Across(top, orders.first[c], orders.second[c], horizontal), up),
            _mm256_mullo_epi32(Across(bottom, orders.first[c], orders.second[c], horizontal), wy));
        const __m256i level = _mm256_srli_epi32(_mm256_add_epi32(sum, rounding), 2 * kFractionBits);
        pixels = _mm256_or_si256(pixels, _mm256_sll_epi32(level, _mm_cvtsi32_si128(8 * c)));
    }
    ipl_detail::WriteEightPixels<C>(pixels, out);
}

// WarpRow<C, true> eight target pixels at a time where all eight map inside the source, away from its left
// and right edges, with the same positions and weights; the four products are summed as the horizontal
// blends weighted vertically, which gives the same integers. A source too large for 32-bit offsets is left
// to the plain row.
template <int C>
__attribute__((target("avx2"))) void WarpRowAvx2(const Region& s, unsigned char* row, int dstChannels,
                                                 int channels, int x0, int x1, double u0, double du,
                                                 double v0, double dv)
{
    int x = x0;
    if (s.step > 0 && std::int64_t(s.height) * s.step <= INT32_MAX) {
        const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
        const __m256i lastLeft = _mm256_set1_epi32(s.width - (C == 3 ? 3 : 2));
        const __m256i lastRow = _mm256_set1_epi32(s.height - 1), step = _mm256_set1_epi32(int(s.step));
        const PairOrders<C> orders = MakePairOrders<C>();
        for (; x + 8 <= x1; x += 8) {
            const __m256d ul = Project(u0, du, x), uh = Project(u0, du, x + 4);
            const __m256d vl = Project(v0, dv, x), vh = Project(v0, dv, x + 4);
            const int inside = (Within(ul, 0, s.width) & Within(vl, 0, s.height)) |
                               (Within(uh, 0, s.width) & Within(vh, 0, s.height)) << 4;
            __m128i ixl, ixh, wxl, wxh, iyl, iyh, wyl, wyh;
            Cell(ul, ixl, wxl), Cell(uh, ixh, wxh), Cell(vl, iyl, wyl), Cell(vh, iyh, wyh);
            const __m256i ix = _mm256_set_m128i(ixh, ixl), iy = _mm256_set_m128i(iyh, iyl);
            const __m256i edge =
                _mm256_or_si256(_mm256_cmpgt_epi32(zero, ix), _mm256_cmpgt_epi32(ix, lastLeft));
            if (inside != 0xFF || _mm256_movemask_epi8(edge) != 0) {
                WarpRow<C, true>(s, row, dstChannels, channels, x, x + 8, u0, du, v0, dv);
                continue;
            }
            const __m256i column =
                C == 4 ? _mm256_slli_epi32(ix, 2) : _mm256_add_epi32(ix, _mm256_add_epi32(ix, ix));
            const __m256i r0 = _mm256_max_epi32(iy, zero);
            const __m256i r1 = _mm256_min_epi32(_mm256_add_epi32(iy, one), lastRow);
            alignas(32) int top[8], bottom[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(top),
                               _mm256_add_epi32(_mm256_mullo_epi32(r0, step), column));
            _mm256_store_si256(reinterpret_cast<__m256i*>(bottom),
                               _mm256_add_epi32(_mm256_mullo_epi32(r1, step), column));
            BlendAndWrite<C>(orders, ReadWords(s.data, top), ReadWords(s.data, bottom),
                             _mm256_set_m128i(wxh, wxl), _mm256_set_m128i(wyh, wyl),
                             row + std::size_t(x) * C);
        }
    }
    WarpRow<C, true>(s, row, dstChannels, channels, x, x1, u0, du, v0, dv);
}

// WarpLevelRow<C> eight target pixels at a time where their columns are all inside and away from the
// source's left and right edges, with the same integer sums.
template <int C>
__attribute__((target("avx2"))) void WarpLevelRowAvx2(const Region& s, unsigned char* row, int dstChannels,
                                                      int channels, int x0, int x1,
                                                      const SourceColumns& columns, double v)
{
    if (!(v >= 0 && v < s.height)) return;
    const int iy = int(v + 0.5) - 1;
    const int wy = int((v - 0.5 - iy) * kOne + 0.5);
    const unsigned char* r0 = s.Row(std::max(iy, 0));
    const unsigned char* r1 = s.Row(std::min(iy + 1, s.height - 1));
    const __m256i zero = _mm256_setzero_si256(), pixel = _mm256_set1_epi32(C);
    const __m256i lastLeft = _mm256_set1_epi32((s.width - (C == 3 ? 3 : 2)) * C);
    const PairOrders<C> orders = MakePairOrders<C>();
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        const __m256i wx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.weight.data() + x));
        const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.left.data() + x));
        const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.right.data() + x));
        // Outside, clamped at an edge, or a word that would pass the row's end.
        const __m256i odd =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(zero, wx), _mm256_cmpgt_epi32(left, lastLeft)),
                            _mm256_xor_si256(_mm256_cmpeq_epi32(right, _mm256_add_epi32(left, pixel)),
                                             _mm256_set1_epi32(-1)));
        if (_mm256_movemask_epi8(odd) != 0) {
            WarpLevelRow<C>(s, row, dstChannels, channels, x, x + 8, columns, v);
            continue;
        }
        const int* offsets = columns.left.data() + x;
        BlendAndWrite<C>(orders, ReadWords(r0, offsets), ReadWords(r1, offsets), wx, _mm256_set1_epi32(wy),
                         row + std::size_t(x) * C);
    }
    WarpLevelRow<C>(s, row, dstChannels, channels, x, x1, columns, v);
}

#undef FP_AVX2

using WarpRowFunction = void (*)(const Region&, unsigned char*, int, int, int, int, double, double, double,
                                 double);

// Fixed channel counts for the usual images, where both sides have as many.
WarpRowFunction PickWarpRow(int channels, bool alike, bool linear)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (alike && channels == 3)
        return linear ? (avx2 ? WarpRowAvx2<3> : WarpRow<3, true>) : WarpRow<3, false>;
    if (alike && channels == 4)
        return linear ? (avx2 ? WarpRowAvx2<4> : WarpRow<4, true>) : WarpRow<4, false>;
    return linear ? WarpRow<0, true> : WarpRow<0, false>;
}

using LevelRowFunction = void (*)(const Region&, unsigned char*, int, int, int, int, const SourceColumns&,
                                  double);

LevelRowFunction PickLevelRow(int channels, bool alike)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (alike && channels == 3) return avx2 ? WarpLevelRowAvx2<3> : WarpLevelRow<3>;
    if (alike && channels == 4) return avx2 ? WarpLevelRowAvx2<4> : WarpLevelRow<4>;
    if (channels == 3) return WarpLevelRow<3>;
    if (channels == 4) return WarpLevelRow<4>;
    return WarpLevelRow<0>;
}

// The inverse of the matrix's linear part; false when the matrix is not finite or singular.
bool Invert(const double coeffs[2][3], double& i00, double& i01, double& i10, double& i11)
{
    const double m00 = coeffs[0][0], m01 = coeffs[0][1], m02 = coeffs[0][2];
    const double m10 = coeffs[1][0], m11 = coeffs[1][1], m12 = coeffs[1][2];
    const double det = m00 * m11 - m01 * m10;
    i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
    return std::isfinite(m02) && std::isfinite(m12) && std::isfinite(det) && det != 0 && std::isfinite(i00) &&
           std::isfinite(i01) && std::isfinite(i10) && std::isfinite(i11);
}

} // namespace

namespace {

// The warp over the target ROI's columns columnBegin..columnEnd - 1 only. Each pixel is worked out from its
// position in the whole ROI, so a part gives the pixels the whole warp gives there.
void Warp(const IplImage* src, IplImage* dst, const double coeffs[2][3], int interpolate, int columnBegin,
          int columnEnd, const char* func)
{
    Region s, d;
    if (!GetRegion(src, s, func) || !GetRegion(dst, d, func)) return;
    if (src == dst || !coeffs || (interpolate != IPL_INTER_NN && interpolate != IPL_INTER_LINEAR)) {
        IPL_ERROR(IPL_StsBadArg, func, "needs two images and a nearest or linear kernel");
        return;
    }
    columnBegin = std::max(columnBegin, 0);
    columnEnd = std::min(columnEnd, d.width);
    if (columnBegin >= columnEnd) return;
    const double m02 = coeffs[0][2], m12 = coeffs[1][2];
    double i00, i01, i10, i11;
    if (!Invert(coeffs, i00, i01, i10, i11)) return;
    const int channels = std::min(s.channels, d.channels);
    const WarpRowFunction warpRow =
        PickWarpRow(channels, s.channels == d.channels, interpolate == IPL_INTER_LINEAR);
    const LevelRowFunction levelRow = PickLevelRow(channels, s.channels == d.channels);
    // The back-projection of a row's first pixel centre, relative to the source ROI.
    const auto rowStart = [&](int y, double& u0, double& v0) {
        const double tx = d.x + 0.5 - m02;
        const double ty = d.y + y + 0.5 - m12;
        u0 = i00 * tx + i01 * ty - s.x;
        v0 = i10 * tx + i11 * ty - s.y;
    };
    // Without rotation or shear every row starts at the same source column: the columns are found once.
    SourceColumns columns;
    double columnsU0 = 0;
    if (i01 == 0 && i10 == 0 && interpolate == IPL_INTER_LINEAR &&
        std::int64_t(s.width) * s.channels <= INT_MAX) {
        double v0;
        rowStart(0, columnsU0, v0);
        try {
            columns = FindSourceColumns(s, d.width, columnsU0, i00);
        } catch (const std::bad_alloc&) {
            // Then every row finds its columns itself.
        }
    }
    // A row over the columns found beforehand costs about half of one that finds them.
    const std::int64_t workPerSample = columns.empty() ? 4 : 2;
    const std::int64_t workPerRow = std::int64_t(columnEnd - columnBegin) * d.channels * workPerSample;
    ParallelRows(d.height, workPerRow, [&](int begin, int end) {
        // A turned warp reads the source across its rows: the target is walked in tiles, so that the source
        // pixels of a tile stay in the caches from one of its rows to the next. Each row's span is found
        // first.
        struct Span
        {
            int x0, x1;
            double u0, v0;
        };
        Span spans[kTileRows];
        for (int band = begin; band < end; band += kTileRows) {
            const int rows = std::min(end - band, kTileRows);
            int bandFrom = columnEnd, bandTo = columnBegin;
            for (int r = 0; r < rows; ++r) {
                Span& span = spans[r];
                rowStart(band + r, span.u0, span.v0);
                double from = columnBegin, to = columnEnd;
                Narrow(span.u0, i00, 0, s.width, from, to);
                Narrow(span.v0, i10, 0, s.height, from, to);
                span.x0 = span.x1 = columnBegin;
                if (!(from < to)) continue;
                // The span is widened by a pixel each way; the exact test in WarpRow decides.
                span.x0 = int(std::max(std::floor(from) - 1, double(columnBegin)));
                span.x1 = int(std::min(std::ceil(to) + 1, double(columnEnd)));
                bandFrom = std::min(bandFrom, span.x0);
                bandTo = std::max(bandTo, span.x1);
            }
            for (int tile = bandFrom; tile < bandTo; tile += kTileColumns)
                for (int r = 0; r < rows; ++r) {
                    const Span& span = spans[r];
                    const int x0 = std::max(span.x0, tile), x1 = std::min(span.x1, tile + kTileColumns);
                    if (x0 >= x1) continue;
                    if (!columns.empty() && span.u0 == columnsU0)
                        levelRow(s, d.Row(band + r), d.channels, channels, x0, x1, columns, span.v0);
                    else
                        warpRow(s, d.Row(band + r), d.channels, channels, x0, x1, span.u0, i00, span.v0, i10);
                }
        }
    });
}

} // namespace

void iplWarpAffine(const IplImage* src, IplImage* dst, const double coeffs[2][3], int interpolate)
{
    Warp(src, dst, coeffs, interpolate, 0, INT_MAX, "iplWarpAffine");
}

void iplWarpAffineColumns(const IplImage* src, IplImage* dst, const double coeffs[2][3], int interpolate,
                          int firstColumn, int columns)
{
    Warp(src, dst, coeffs, interpolate, firstColumn, firstColumn + std::max(columns, 0),
         "iplWarpAffineColumns");
}

bool iplWarpAffineSourceRows(const IplImage* src, const IplImage* dst, const double coeffs[2][3],
                             int firstColumn, int columns, int* first, int* last)
{
    Region s, d;
    double i00, i01, i10, i11;
    if (!coeffs || !GetRegion(src, s, "iplWarpAffineSourceRows") ||
        !GetRegion(dst, d, "iplWarpAffineSourceRows") || !Invert(coeffs, i00, i01, i10, i11))
        return false;
    // The map is affine: over the ROI's pixel centres the source row is at its extremes in the corners.
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    firstColumn = std::max(firstColumn, 0);
    const int endColumn = int(std::min<std::int64_t>(std::int64_t(firstColumn) + columns, d.width));
    if (firstColumn >= endColumn) return false;
    for (const double x : {d.x + firstColumn + 0.5, d.x + endColumn - 0.5})
        for (const double y : {d.y + 0.5, d.y + d.height - 0.5}) {
            const double v = i10 * (x - coeffs[0][2]) + i11 * (y - coeffs[1][2]) - s.y;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    if (!(highest >= 0 && lowest < s.height)) return false;
    // A linear sample reads the rows below and above v - 0.5, a nearest one the row of v.
    *first = int(std::clamp(std::floor(lowest - 0.5) - 1, 0.0, double(s.height - 1)));
    *last = int(std::clamp(std::floor(highest - 0.5) + 2, 0.0, double(s.height - 1)));
    return true;
}

void iplRotate(const IplImage* src, IplImage* dst, double angle, double xShift, double yShift,
               int interpolate)
{
    double c, s;
    if (std::isfinite(angle) && std::fmod(angle, 90.0) == 0) {
        static constexpr double kCos[4] = {1, 0, -1, 0};
        static constexpr double kSin[4] = {0, 1, 0, -1};
        const int quarter = int(((std::fmod(angle, 360.0) / 90) + 4)) % 4;
        c = kCos[quarter];
        s = kSin[quarter];
    } else {
        const double radians = angle * 3.14159265358979323846 / 180;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    const double coeffs[2][3] = {{c, -s, xShift}, {s, c, yShift}};
    iplWarpAffine(src, dst, coeffs, interpolate);
}
