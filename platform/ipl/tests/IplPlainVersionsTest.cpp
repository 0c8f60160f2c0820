// The fast row loops against plain per-pixel versions of the same arithmetic, written the obvious way: on odd
// sizes, offset regions of interest, every mix of three and four channels, and on one thread and many.
#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Shape
{
    int srcChannels, dstChannels, width, height;
};

// Source and target a little apart in size, so that the common part and the region offsets both count.
constexpr Shape kShapes[] = {{3, 3, 613, 437}, {3, 4, 97, 31}, {4, 3, 45, 1}, {4, 4, 611, 433}, {3, 3, 1, 1}};

void Noise(const TestImage& image, unsigned seed)
{
    const IplImage* i = image.get();
    for (std::int64_t k = 0; k < i->imageSize; ++k) {
        seed = seed * 1664525u + 1013904223u;
        i->imageData[k] = static_cast<unsigned char>(seed >> 24);
    }
}

std::vector<unsigned char> Bytes(const TestImage& image)
{
    const IplImage* i = image.get();
    return std::vector<unsigned char>(i->imageData, i->imageData + i->imageSize);
}

const unsigned char* Pixel(const IplImage* image, int x, int y)
{
    const IplROI* roi = image->roi;
    return image->imageData + std::int64_t(roi->yOffset + y) * image->widthStep +
           std::int64_t(roi->xOffset + x) * image->nChannels;
}

unsigned char* Pixel(IplImage* image, int x, int y)
{
    return const_cast<unsigned char*>(Pixel(const_cast<const IplImage*>(image), x, y));
}

// Runs op on the images made by make, on one thread and on seven, and checks both against the plain version.
template <typename Make, typename Fast, typename Plain>
void ExpectPlainBytes(Make make, Fast fast, Plain plain)
{
    TestImage src = make(true), expected = make(false);
    plain(src.get(), expected.get());
    for (const int threads : {1, 7}) {
        iplSetNumThreads(threads);
        TestImage dst = make(false);
        fast(src.get(), dst.get());
        EXPECT_EQ(Bytes(dst), Bytes(expected)) << threads << " threads";
    }
    iplSetNumThreads(0);
}

// A source with a region of interest away from its corner, and a target with one of its own.
auto Images(const Shape& shape)
{
    return [shape](bool source) {
        const int w = shape.width + (source ? 5 : 3), h = shape.height + (source ? 4 : 2);
        TestImage image(w, h, source ? shape.srcChannels : shape.dstChannels);
        Noise(image, source ? 7u : 11u);
        image.SetRoi(source ? 3 : 1, source ? 2 : 1, shape.width + (source ? 1 : 0), shape.height);
        return image;
    };
}

// The twist as 64-bit integer sums, pixel by pixel; then, when given, each channel's table.
void PlainTwist(const IplImage* src, IplImage* dst, const int (&m)[16], int shift,
                const unsigned char (*tables)[256])
{
    const int width = std::min(src->roi->width, dst->roi->width);
    const int height = std::min(src->roi->height, dst->roi->height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* in = Pixel(src, x, y);
            unsigned char* out = Pixel(dst, x, y);
            const std::int64_t alpha = src->nChannels == 4 ? in[3] : 255;
            for (int k = 0; k < dst->nChannels; ++k) {
                std::int64_t sum =
                    (shift > 0 ? std::int64_t(1) << (shift - 1) : 0) + std::int64_t(m[4 * k + 3]) * alpha;
                for (int c = 0; c < 3; ++c)
                    sum += std::int64_t(m[4 * k + c]) * in[c];
                const int level = int(std::clamp<std::int64_t>(sum >> shift, 0, 255));
                out[k] = tables ? tables[k][level] : static_cast<unsigned char>(level);
            }
        }
}

// A table in the station's layout (keys 0..256) with values that leave the byte range both ways.
struct Table
{
    int keys[257], values[256];
    unsigned char bytes[256];
    IplLUT lut;

    explicit Table(int salt)
    {
        for (int i = 0; i <= 256; ++i)
            keys[i] = i;
        for (int i = 0; i < 256; ++i) {
            values[i] = (i * (salt + 3)) % 300 - 20;
            bytes[i] = static_cast<unsigned char>(std::clamp(values[i], 0, 255));
        }
        lut = IplLUT{257, keys, values, 0, 0};
    }
};

TEST(IplPlainVersions, ColourTwistAloneAndWithTheStretch)
{
    // Entries from -1.5 to 1.5 and the render's scaling; a coarse scaling with large entries; entries about
    // 2^16 at scalings either side of 16 bits; and the 32-bit extremes, once with the largest entry that
    // still splits into 16-bit halves and once with one past it.
    int fine[16], coarse[16], middle[16], extreme[16], largest[16];
    for (int i = 0; i < 16; ++i) {
        fine[i] = int((i * 2654435761u) % (3u << 24)) - (3 << 23);
        coarse[i] = (i * 7919) % 900 - 450;
        middle[i] = int((i * 40503u) % (1u << 18)) - (1 << 17);
        extreme[i] = i % 3 == 0 ? INT32_MIN : i % 3 == 1 ? 2147450879 : fine[i];
        largest[i] = i == 5 ? 2147450880 : extreme[i];
    }
    Table t0(1), t1(2), t2(5), t3(9);
    IplLUT* luts[4] = {&t0.lut, &t1.lut, &t2.lut, &t3.lut};
    unsigned char tables[4][256];
    for (int c = 0; c < 4; ++c) {
        const Table* t[4] = {&t0, &t1, &t2, &t3};
        std::copy(t[c]->bytes, t[c]->bytes + 256, tables[c]);
    }
    for (const Shape& shape : kShapes)
        for (const auto& [m, shift] :
             {std::pair{&fine, 24}, std::pair{&coarse, 3}, std::pair{&middle, 15}, std::pair{&middle, 16},
              std::pair{&extreme, 30}, std::pair{&largest, 24}, std::pair{&fine, 0}}) {
            SCOPED_TRACE(testing::Message()
                         << shape.srcChannels << " to " << shape.dstChannels << ", shift " << shift);
            IplColorTwist* twist = iplCreateColorTwist(*m, shift);
            ExpectPlainBytes(
                Images(shape), [&](const IplImage* s, IplImage* d) { iplApplyColorTwist(s, d, twist); },
                [&](const IplImage* s, IplImage* d) { PlainTwist(s, d, *m, shift, nullptr); });
            ExpectPlainBytes(
                Images(shape),
                [&](const IplImage* s, IplImage* d) { iplApplyColorTwistStretch(s, d, twist, luts); },
                [&](const IplImage* s, IplImage* d) { PlainTwist(s, d, *m, shift, tables); });
            iplDeleteColorTwist(twist);
        }
}

TEST(IplPlainVersions, ContrastStretch)
{
    Table t0(1), t1(2), t2(5), t3(9);
    IplLUT* luts[4] = {&t0.lut, &t1.lut, &t2.lut, &t3.lut};
    const unsigned char* bytes[4] = {t0.bytes, t1.bytes, t2.bytes, t3.bytes};
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(testing::Message() << shape.srcChannels << " to " << shape.dstChannels);
        ExpectPlainBytes(
            Images(shape), [&](const IplImage* s, IplImage* d) { iplContrastStretch(s, d, luts); },
            [&](const IplImage* s, IplImage* d) {
                const int channels = std::min(s->nChannels, d->nChannels);
                for (int y = 0; y < std::min(s->roi->height, d->roi->height); ++y)
                    for (int x = 0; x < std::min(s->roi->width, d->roi->width); ++x)
                        for (int c = 0; c < channels; ++c)
                            Pixel(d, x, y)[c] = bytes[c][Pixel(s, x, y)[c]];
            });
    }
}

int Div255(int x)
{
    return (x + 127) / 255;
}

TEST(IplPlainVersions, PremultiplyByTheAlphaChannelOrAConstant)
{
    for (const Shape& shape : kShapes)
        for (const int alphaValue : {-1, 0, 77, 255}) {
            if (alphaValue < 0 && shape.dstChannels < 4) continue;
            SCOPED_TRACE(testing::Message() << shape.dstChannels << " channels, alpha " << alphaValue);
            ExpectPlainBytes(
                Images(shape), [&](const IplImage*, IplImage* d) { iplPreMultiplyAlpha(d, alphaValue); },
                [&](const IplImage*, IplImage* d) {
                    const int alpha = d->alphaChannel - 1;
                    for (int y = 0; y < d->roi->height; ++y)
                        for (int x = 0; x < d->roi->width; ++x) {
                            unsigned char* p = Pixel(d, x, y);
                            const int a = alphaValue < 0 ? p[alpha] : alphaValue;
                            for (int c = 0; c < d->nChannels; ++c)
                                if (c != alpha) p[c] = static_cast<unsigned char>(Div255(p[c] * a));
                        }
                });
        }
}

// A frame's B, G, R, A: runs of 1 to 11 pixels that are clear, opaque, clear with junk colours (not
// premultiplied) or anything, so that runs start and end at every offset.
void Frame(const TestImage& image, unsigned seed)
{
    const IplImage* i = image.get();
    int kind = 0, left = 0;
    for (std::int64_t k = 0; k + 4 <= i->imageSize; k += 4) {
        seed = seed * 1664525u + 1013904223u;
        if (left-- == 0) kind = int(seed >> 28) % 4, left = int(seed >> 20) % 11;
        unsigned char* p = i->imageData + k;
        for (int c = 0; c < 4; ++c)
            p[c] = kind == 0 ? 0 : static_cast<unsigned char>(seed >> (8 * c));
        if (kind == 1) p[3] = 255;
        if (kind == 2) p[3] = 0;
    }
}

TEST(IplPlainVersions, AlphaCompositeOver)
{
    // B, G, R, A over a print in place, and into a target of its own, with and without an alpha image; a
    // source of noise and one made like a frame.
    for (const Shape& shape : kShapes)
        for (const bool premul : {true, false})
            for (const bool mask : {false, true})
                for (const bool frame : {false, true}) {
                    if (shape.srcChannels < 4 && (!mask || frame)) continue;
                    SCOPED_TRACE(testing::Message() << shape.srcChannels << " over " << shape.dstChannels
                                                    << (premul ? ", premultiplied" : "")
                                                    << (mask ? ", mask" : "") << (frame ? ", frame" : ""));
                    const auto images = [&](bool source) {
                        TestImage image = Images(shape)(source);
                        if (source && frame) Frame(image, 17u);
                        return image;
                    };
                    TestImage b = Images(shape)(false);
                    TestImage alphaImage(shape.width + 2, shape.height + 1, 1);
                    Noise(alphaImage, 5u);
                    Noise(b, 13u);
                    const IplImage* m = mask ? alphaImage.get() : nullptr;
                    const auto plain = [&](const IplImage* s, const IplImage* under, IplImage* d) {
                        const int colours = 3, aD = d->alphaChannel - 1, aB = under->alphaChannel - 1;
                        for (int y = 0; y < std::min(s->roi->height, d->roi->height); ++y)
                            for (int x = 0; x < std::min(s->roi->width, d->roi->width); ++x) {
                                const unsigned char* pa = Pixel(s, x, y);
                                const unsigned char* pb = Pixel(under, x, y);
                                unsigned char* pd = Pixel(d, x, y);
                                const int alpha = m ? m->imageData[y * m->widthStep + x] : pa[3];
                                const int rest = 255 - alpha;
                                const int bAlpha = aB >= 0 ? pb[aB] : 255;
                                for (int c = 0; c < colours; ++c) {
                                    const int v = premul ? pa[c] + Div255(pb[c] * rest)
                                                         : Div255(pa[c] * alpha + pb[c] * rest);
                                    pd[c] = static_cast<unsigned char>(std::min(v, 255));
                                }
                                if (aD >= 0)
                                    pd[aD] = static_cast<unsigned char>(alpha + Div255(bAlpha * rest));
                            }
                    };
                    // In place: B is the target.
                    ExpectPlainBytes(
                        images,
                        [&](const IplImage* s, IplImage* d) {
                            iplAlphaComposite(s, d, d, IPL_COMPOSITE_OVER, m, premul);
                        },
                        [&](const IplImage* s, IplImage* d) { plain(s, d, d); });
                    // Into a target of its own.
                    ExpectPlainBytes(
                        images,
                        [&](const IplImage* s, IplImage* d) {
                            iplAlphaComposite(s, b.get(), d, IPL_COMPOSITE_OVER, m, premul);
                        },
                        [&](const IplImage* s, IplImage* d) { plain(s, b.get(), d); });
                }
}

// The warp pixel by pixel over the whole target ROI: each target centre mapped back, the four neighbours
// (edges repeated) weighted in tenths of a 1024th as the library does.
void PlainWarp(const IplImage* src, IplImage* dst, const double (&m)[2][3], int interpolate)
{
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double i00 = m[1][1] / det, i01 = -m[0][1] / det, i10 = -m[1][0] / det, i11 = m[0][0] / det;
    const IplROI& sr = *src->roi;
    const IplROI& dr = *dst->roi;
    const int channels = std::min(src->nChannels, dst->nChannels);
    for (int y = 0; y < dr.height; ++y) {
        const double tx = dr.xOffset + 0.5 - m[0][2];
        const double ty = dr.yOffset + y + 0.5 - m[1][2];
        const double u0 = i00 * tx + i01 * ty - sr.xOffset;
        const double v0 = i10 * tx + i11 * ty - sr.yOffset;
        for (int x = 0; x < dr.width; ++x) {
            const double u = u0 + i00 * x, v = v0 + i10 * x;
            if (!(u >= 0 && u < sr.width && v >= 0 && v < sr.height)) continue;
            unsigned char* out = Pixel(dst, x, y);
            if (interpolate == IPL_INTER_NN) {
                std::copy(Pixel(src, int(u), int(v)), Pixel(src, int(u), int(v)) + channels, out);
                continue;
            }
            const int ix = int(std::floor(u - 0.5)), iy = int(std::floor(v - 0.5));
            const int wx = int((u - 0.5 - ix) * 1024 + 0.5), wy = int((v - 0.5 - iy) * 1024 + 0.5);
            const int xa = std::max(ix, 0), xb = std::min(ix + 1, sr.width - 1);
            const int ya = std::max(iy, 0), yb = std::min(iy + 1, sr.height - 1);
            for (int c = 0; c < channels; ++c) {
                const int sum = Pixel(src, xa, ya)[c] * (1024 - wx) * (1024 - wy) +
                                Pixel(src, xb, ya)[c] * wx * (1024 - wy) +
                                Pixel(src, xa, yb)[c] * (1024 - wx) * wy + Pixel(src, xb, yb)[c] * wx * wy;
                out[c] = static_cast<unsigned char>((sum + (1 << 19)) >> 20);
            }
        }
    }
}

TEST(IplPlainVersions, AffineWarp)
{
    // Turned, sheared, mirrored, upright (the columns found once), a reduction and a quarter turn, shifted
    // off every edge.
    const double matrices[][2][3] = {{{0.83, 0.31, 40.2}, {-0.29, 0.91, -20.7}},
                                     {{1.7, -0.2, -30.5}, {0.45, 1.3, 3.25}},
                                     {{-1, 0, 600}, {0, -1, 430}},
                                     {{1.37, 0, -11.3}, {0, 0.77, 9.6}},
                                     {{0.54, 0.015, 3}, {-0.015, 0.54, 7}},
                                     {{0.0006, -0.96, 420}, {0.96, 0.0006, -4.5}}};
    for (const Shape& shape : kShapes)
        for (const auto& m : matrices)
            for (const int interpolate : {IPL_INTER_LINEAR, IPL_INTER_NN}) {
                SCOPED_TRACE(testing::Message()
                             << shape.srcChannels << " to " << shape.dstChannels << ", " << m[0][0]
                             << (interpolate == IPL_INTER_NN ? ", nearest" : ""));
                ExpectPlainBytes(
                    Images(shape),
                    [&](const IplImage* s, IplImage* d) { iplWarpAffine(s, d, m, interpolate); },
                    [&](const IplImage* s, IplImage* d) { PlainWarp(s, d, m, interpolate); });
            }
}

TEST(IplPlainVersions, AffineWarpOfASourceThatEndsItsBuffer)
{
    // Rows of 48 bytes have no padding: the last source pixel is the last byte of the buffer. Nearly the
    // same size (the last eight target pixels all sample it) and an enlargement.
    TestImage src(16, 9, 3);
    Noise(src, 23u);
    const double matrices[][2][3] = {{{1, 1e-9, 0}, {-1e-9, 1, 0}}, {{2.5, 0.01, 0.3}, {-0.01, 2.5, 0.2}}};
    for (const auto& m : matrices)
        for (const int threads : {1, 7}) {
            iplSetNumThreads(threads);
            TestImage fast(43, 25, 3), plain(43, 25, 3);
            iplWarpAffine(src.get(), fast.get(), m, IPL_INTER_LINEAR);
            PlainWarp(src.get(), plain.get(), m, IPL_INTER_LINEAR);
            EXPECT_EQ(Bytes(fast), Bytes(plain)) << m[0][0] << ", " << threads << " threads";
        }
    iplSetNumThreads(0);
}

TEST(IplPlainVersions, ResampleWritesTheSameSamplesIntoATargetWithMoreChannels)
{
    // A target of as many channels takes the sums as they lie; one with an alpha channel more goes pixel by
    // pixel, leaving its alpha alone. The colours must agree.
    TestImage src(613, 437, 3);
    Noise(src, 3u);
    src.SetRoi(3, 2, 600, 430);
    for (const bool decimate : {false, true})
        for (const auto& [w, h] : {std::pair{1001, 777}, std::pair{211, 97}}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << (decimate ? ", decimated" : ""));
            TestImage same(w, h, 3), wider(w, h, 4);
            for (const TestImage* target : {&same, &wider}) {
                if (decimate)
                    iplDecimate(src.get(), target->get(), IPL_INTER_CUBIC);
                else
                    iplResize(src.get(), target->get(), IPL_INTER_LINEAR);
            }
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    wrong += !std::equal(same.At(x, y), same.At(x, y) + 3, wider.At(x, y));
            EXPECT_EQ(wrong, 0);
        }
}

} // namespace
