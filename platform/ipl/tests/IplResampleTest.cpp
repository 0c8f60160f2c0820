#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TEST(IplResample, SameSizeIsAnExactCopy)
{
    for (int kernel : {IPL_INTER_LINEAR, IPL_INTER_CUBIC}) {
        TestImage src(7, 5, 3), dst(7, 5, 3);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int c = 0; c < 3; ++c)
                    src.At(x, y)[c] = static_cast<unsigned char>((x * 37 + y * 91 + c * 53) % 256);
        iplResize(src.get(), dst.get(), kernel);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(dst.At(x, y)[c], src.At(x, y)[c]) << kernel;
    }
}

// Linear enlargement of a horizontal ramp, pixel centres aligned: target x samples the source at
// (x + 0.5) / 2 - 0.5, clamped to the ROI, whose neighbours (value 255) must not leak in.
TEST(IplResample, LinearEnlargementOfTheRoiOnly)
{
    TestImage src(12, 3, 3, 255), dst(16, 4, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                src.At(x + 2, y + 1)[c] = static_cast<unsigned char>(20 * x + 10);
    src.SetRoi(2, 1, 8, 2);
    iplResize(src.get(), dst.get(), IPL_INTER_LINEAR);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            const double at = std::clamp((x + 0.5) / 2 - 0.5, 0.0, 7.0);
            ASSERT_NEAR(dst.At(x, y)[1], 20 * at + 10, 0.51) << x << "," << y;
        }
}

// A one-pixel checkerboard reduced four times: widened cubic averages it to mid-grey, where plain
// interpolation would pick up the pattern.
TEST(IplResample, DecimationAveragesFineDetail)
{
    TestImage src(400, 400, 3), dst(100, 100, 3);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            for (int c = 0; c < 3; ++c)
                src.At(x, y)[c] = (x + y) % 2 ? 255 : 0;
    iplDecimate(src.get(), dst.get(), IPL_INTER_CUBIC);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NEAR(dst.At(x, y)[0], 127.5, 3) << x << "," << y;
}

TEST(IplResample, DecimationKeepsFlatAreasAndEdgesInPlace)
{
    TestImage src(300, 200, 4), dst(75, 50, 4);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            for (int c = 0; c < 4; ++c)
                src.At(x, y)[c] = x < 150 ? 40 : 220;
    iplDecimate(src.get(), dst.get(), IPL_INTER_CUBIC);
    for (int y = 0; y < 50; ++y) {
        EXPECT_EQ(dst.At(0, y)[3], 40);
        EXPECT_EQ(dst.At(30, y)[0], 40);
        EXPECT_EQ(dst.At(45, y)[2], 220);
        EXPECT_EQ(dst.At(74, y)[1], 220);
        // Target pixel 37's centre falls on the edge, between source pixels 149 and 150.
        EXPECT_LT(dst.At(36, y)[0], 100);
        EXPECT_NEAR(dst.At(37, y)[0], 130, 1);
        EXPECT_GT(dst.At(38, y)[0], 160);
    }
}

// The resample written the obvious way, to hold the fast loops to the same bytes. A target pixel's weights:
// the kernel (stretched by the reduction when widened) at every source position within its reach, those past
// an edge given to the edge pixel, normalised to 14 bits with what the rounding leaves given to the largest
// (the first of equals). Rows first, into samples with 7 fraction bits, then columns.
struct PlainWeights
{
    int first = 0;
    std::vector<int> w;
};

std::vector<PlainWeights> PlainTaps(int srcSize, int dstSize, int interpolate, bool widen)
{
    const auto kernel = [interpolate](double t) {
        t = std::fabs(t);
        if (interpolate == IPL_INTER_LINEAR) return t < 1 ? 1 - t : 0.0;
        if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
        if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
        return 0.0;
    };
    const double scale = double(srcSize) / dstSize;
    const double stretch = widen ? std::max(scale, 1.0) : 1.0;
    const double support = (interpolate == IPL_INTER_CUBIC ? 2.0 : 1.0) * stretch;
    std::vector<PlainWeights> taps(dstSize);
    for (int i = 0; i < dstSize; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = int(std::floor(centre - support)) + 1, hi = int(std::ceil(centre + support)) - 1;
        const int first = std::clamp(lo, 0, srcSize - 1), last = std::clamp(hi, 0, srcSize - 1);
        std::vector<double> w(last - first + 1);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            w[std::clamp(j, 0, srcSize - 1) - first] += kernel((j - centre) / stretch);
            sum += kernel((j - centre) / stretch);
        }
        taps[i].first = first;
        int total = 0;
        std::size_t largest = 0;
        for (std::size_t t = 0; t < w.size(); ++t) {
            taps[i].w.push_back(int(std::lround(w[t] / sum * 16384)));
            total += taps[i].w[t];
            if (std::abs(taps[i].w[t]) > std::abs(taps[i].w[largest])) largest = t;
        }
        taps[i].w[largest] += 16384 - total;
    }
    return taps;
}

void PlainResample(const TestImage& src, TestImage& dst, int interpolate, bool widen)
{
    const IplROI& s = *src.get()->roi;
    const IplROI& d = *dst.get()->roi;
    const int channels = std::min(src.get()->nChannels, dst.get()->nChannels);
    const std::vector<PlainWeights> across = PlainTaps(s.width, d.width, interpolate, widen);
    const std::vector<PlainWeights> down = PlainTaps(s.height, d.height, interpolate, widen);
    std::vector<int> mid(std::size_t(s.height) * d.width * channels);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < d.width; ++x)
            for (int c = 0; c < channels; ++c) {
                int sum = 0;
                for (std::size_t t = 0; t < across[x].w.size(); ++t)
                    sum += across[x].w[t] * src.At(s.xOffset + across[x].first + int(t), s.yOffset + y)[c];
                mid[(std::size_t(y) * d.width + x) * channels + c] = std::clamp((sum + 64) >> 7, 0, 255 << 7);
            }
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            for (int c = 0; c < channels; ++c) {
                int sum = 0;
                for (std::size_t t = 0; t < down[y].w.size(); ++t)
                    sum += down[y].w[t] *
                           mid[(std::size_t(down[y].first + int(t)) * d.width + x) * channels + c];
                dst.At(d.xOffset + x, d.yOffset + y)[c] =
                    static_cast<unsigned char>(std::clamp((sum + (1 << 20)) >> 21, 0, 255));
            }
}

void Noise(TestImage& image, unsigned seed)
{
    for (std::int64_t k = 0; k < image.get()->imageSize; ++k) {
        seed = seed * 1664525u + 1013904223u;
        image.get()->imageData[k] = static_cast<unsigned char>(seed >> 24);
    }
}

// Reductions (the preview's 2000 to 1024 among them), enlargements, one-pixel lines and sources narrower than
// the kernel, between every mix of three and four channels and one; regions of interest off every corner, and
// a source region that ends on the image's last byte. On one thread and on seven.
TEST(IplResample, EverySizeAndChannelMixGivesThePlainVersionsBytes)
{
    struct Size
    {
        int srcW, srcH, dstW, dstH;
    };
    // Reductions whose kernels span 4, 8 and 9 source pixels across as well, where the vector loops' last
    // loads of a row fall differently.
    constexpr Size kSizes[] = {{613, 437, 313, 223}, {613, 437, 157, 111}, {613, 437, 383, 223},
                               {613, 61, 190, 40},   {613, 61, 500, 40},   {97, 61, 166, 105},
                               {45, 1, 19, 3},       {2, 5, 7, 2},         {1, 1, 3, 1}};
    constexpr std::pair<int, int> kChannels[] = {{3, 3}, {3, 4}, {4, 3}, {4, 4}, {1, 1}};
    for (const Size& size : kSizes)
        for (const auto& [srcChannels, dstChannels] : kChannels)
            for (const int interpolate : {IPL_INTER_LINEAR, IPL_INTER_CUBIC})
                for (const bool widen : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << size.srcW << "x" << size.srcH << " to " << size.dstW << "x" << size.dstH
                                 << ", " << srcChannels << " to " << dstChannels
                                 << (interpolate == IPL_INTER_CUBIC ? ", cubic" : ", linear")
                                 << (widen ? ", decimated" : ""));
                    // The source region touches the right and bottom edge, where the row loops read last.
                    TestImage src(size.srcW + 3, size.srcH + 2, srcChannels);
                    Noise(src, 5u);
                    src.SetRoi(3, 2, size.srcW, size.srcH);
                    const auto clear = [&](TestImage& dst) {
                        Noise(dst, 9u);
                        dst.SetRoi(1, 1, size.dstW, size.dstH);
                    };
                    TestImage expected(size.dstW + 3, size.dstH + 2, dstChannels);
                    clear(expected);
                    PlainResample(src, expected, interpolate, widen);
                    for (const int threads : {1, 7}) {
                        iplSetNumThreads(threads);
                        TestImage dst(size.dstW + 3, size.dstH + 2, dstChannels);
                        clear(dst);
                        if (widen)
                            iplDecimate(src.get(), dst.get(), interpolate);
                        else
                            iplResize(src.get(), dst.get(), interpolate);
                        const IplImage* a = dst.get();
                        const IplImage* b = expected.get();
                        EXPECT_TRUE(std::equal(a->imageData, a->imageData + a->imageSize, b->imageData))
                            << threads << " threads";
                    }
                    iplSetNumThreads(0);
                }
}

} // namespace
