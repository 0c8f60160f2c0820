// Resize and decimation: a separable filter with pixel centres aligned, edges repeated. The horizontal pass
// keeps 7 fraction bits in 16-bit samples, weights carry 14 bits.
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplRegion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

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
struct Taps
{
    int size = 0;
    std::vector<int> first;
    std::vector<int> weights;

    const int* Of(int i) const { return weights.data() + std::size_t(i) * size; }
};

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
    return taps;
}

// One source row filtered horizontally into 16-bit samples with kMidBits of fraction; C channels when C > 0.
template <int C>
void FilterRow(const Taps& taps, const unsigned char* in, int inChannels, short* out, int width, int channels)
{
    const int n = C > 0 ? C : channels;
    for (int x = 0; x < width; ++x) {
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
        const std::size_t midRow = std::size_t(d.width) * channels;
        // Every sample is written by the first pass, so the buffer is not cleared first.
        const auto mid = std::make_unique_for_overwrite<short[]>(midRow * s.height);

        ParallelRows(s.height, std::int64_t(d.width) * channels * horizontal.size, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                short* out = mid.get() + midRow * y;
                if (channels == 3)
                    FilterRow<3>(horizontal, s.Row(y), s.channels, out, d.width, channels);
                else if (channels == 4)
                    FilterRow<4>(horizontal, s.Row(y), s.channels, out, d.width, channels);
                else
                    FilterRow<0>(horizontal, s.Row(y), s.channels, out, d.width, channels);
            }
        });

        // Vertically a strip of samples at a time, so the sums run over contiguous memory; the strip lives on
        // the stack, as nothing may throw inside the row loop.
        constexpr int kShift = kWeightBits + kMidBits;
        constexpr int kStripSamples = 4096;
        const int stripPixels = kStripSamples / channels;
        ParallelRows(d.height, std::int64_t(d.width) * channels * vertical.size, [&](int begin, int end) {
            int sum[kStripSamples];
            for (int y = begin; y < end; ++y) {
                const int* w = vertical.Of(y);
                const short* rows = mid.get() + midRow * vertical.first[y];
                unsigned char* out = d.Row(y);
                for (int x0 = 0; x0 < d.width; x0 += stripPixels) {
                    const int pixels = std::min(stripPixels, d.width - x0);
                    const int samples = pixels * channels;
                    const short* in = rows + std::size_t(x0) * channels;
                    std::fill(sum, sum + samples, 1 << (kShift - 1));
                    for (int t = 0; t < vertical.size; ++t, in += midRow) {
                        const int weight = w[t];
                        for (int i = 0; i < samples; ++i)
                            sum[i] += weight * in[i];
                    }
                    if (channels == d.channels) {
                        // The target's samples in a row, as the sums are.
                        unsigned char* o = out + std::size_t(x0) * channels;
                        for (int i = 0; i < samples; ++i)
                            o[i] = static_cast<unsigned char>(std::clamp(sum[i] >> kShift, 0, 255));
                    } else {
                        for (int x = 0; x < pixels; ++x)
                            for (int c = 0; c < channels; ++c) {
                                const int v = sum[x * channels + c] >> kShift;
                                out[(x0 + x) * d.channels + c] =
                                    static_cast<unsigned char>(std::clamp(v, 0, 255));
                            }
                    }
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
