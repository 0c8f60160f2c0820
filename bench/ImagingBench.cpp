// Speed of the pixel operations on a print's sizes: a 4000x3000 photo into an 1800x2400 print. Each runs on
// every core (argument 0) and on one thread (argument 1). Mpx/s counts the pixels each pass writes (for the
// decimation, the pixels it reads).
#include "imaging/ColorMatrix.h"
#include "imaging/GainCurve.h"
#include "imaging/Image.h"
#include "imaging/IplLut.h"
#include "platform/ipl/Ipl.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kPrintWidth = 1800;
constexpr int kPrintHeight = 2400;

void Paint(CImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y) {
        BYTE* row = image.GetRow(y);
        for (int i = 0; i < image.GetWidth() * image.GetChannels(); ++i)
            row[i] = BYTE((i * 7 + y * 13) ^ (i >> 5));
    }
}

CImage& Photo(BOOL alpha)
{
    static CImage photos[2];
    CImage& photo = photos[alpha ? 1 : 0];
    if (!photo.IsValid()) {
        photo.Create(kPhotoWidth, kPhotoHeight, alpha, FALSE, 0);
        Paint(photo);
        if (alpha) iplPreMultiplyAlpha(photo.GetIplImage(), -1);
    }
    photo.ResetROI(0);
    return photo;
}

constexpr double kPhotoPixels = double(kPhotoWidth) * kPhotoHeight;
constexpr double kPrintPixels = double(kPrintWidth) * kPrintHeight;

template <typename Operation> void Measure(benchmark::State& state, double pixels, Operation operation)
{
    iplSetNumThreads(int(state.range(0)));
    state.SetLabel(state.range(0) == 1 ? "one thread" : "all cores");
    for (auto _ : state)
        operation();
    state.counters["Mpx/s"] =
        benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    iplSetNumThreads(0);
}

// The photo placed on a white print: warped, or (with alpha, premultiplied) composited; turned nearly a
// quarter, or upright.
void Place(benchmark::State& state, BOOL composite, float rotation = 1.5f)
{
    CImage& photo = Photo(composite);
    CImage print;
    print.Create(kPrintWidth, kPrintHeight, FALSE, TRUE, 255);
    Measure(state, kPrintPixels, [&] {
        AffineMatrix m;
        CImage::BuildTransform(1.2f, 1.2f, rotation, 0.02f, -0.03f, m); // covering the print
        if (composite)
            photo.WarpCompositeOnto(m, print);
        else
            photo.WarpInto(m, print);
    });
}

void BM_Warp(benchmark::State& state)
{
    Place(state, FALSE);
}

void BM_WarpUpright(benchmark::State& state)
{
    Place(state, FALSE, 0);
}

void BM_WarpComposite(benchmark::State& state)
{
    Place(state, TRUE);
}

void BM_Resize(benchmark::State& state)
{
    CImage& photo = Photo(FALSE);
    CImage print;
    print.Create(kPrintWidth, kPrintHeight, FALSE, FALSE, 0);
    Measure(state, kPrintPixels, [&] { photo.ResizeTo(print); });
}

constexpr int kPreviewWidth = 1024;
constexpr int kPreviewHeight = 768;

void BM_Decimate(benchmark::State& state)
{
    CImage& photo = Photo(FALSE);
    CImage preview;
    preview.Create(kPreviewWidth, kPreviewHeight, FALSE, FALSE, 0);
    Measure(state, kPhotoPixels,
            [&] { iplDecimate(photo.GetIplImage(), preview.GetIplImage(), IPL_INTER_CUBIC); });
}

// The card import's preview trailer: the photo decoded at half size, then reduced to the preview.
void BM_DecimateHalfSize(benchmark::State& state)
{
    CImage half, preview;
    half.Create(kPhotoWidth / 2, kPhotoHeight / 2, FALSE, FALSE, 0);
    Paint(half);
    preview.Create(kPreviewWidth, kPreviewHeight, FALSE, FALSE, 0);
    Measure(state, double(half.GetWidth()) * half.GetHeight(),
            [&] { iplDecimate(half.GetIplImage(), preview.GetIplImage(), IPL_INTER_CUBIC); });
}

// The print's colour: the twist, alone or with the contrast stretch in one pass.
void Twist(benchmark::State& state, bool stretch)
{
    CImage& photo = Photo(FALSE);
    CImage adjusted;
    adjusted.Create(kPhotoWidth, kPhotoHeight, FALSE, FALSE, 0);
    ColorMatrix m;
    ColorAdjustmentMatrix(10, -5, 3, 20, 10, m);
    CIplLut lut;
    FillContrastLut(0.7f, lut);
    IplLUT* tables[3] = {lut.GetLut(), lut.GetLut(), lut.GetLut()};
    Measure(state, kPhotoPixels, [&] { photo.ApplyColorTwist(m, adjusted, stretch ? tables : nullptr); });
}

void BM_ColorTwist(benchmark::State& state)
{
    Twist(state, false);
}

void BM_ColorTwistStretch(benchmark::State& state)
{
    Twist(state, true);
}

void BM_ContrastStretch(benchmark::State& state)
{
    CImage& photo = Photo(FALSE);
    CImage stretched;
    stretched.Create(kPhotoWidth, kPhotoHeight, FALSE, FALSE, 0);
    CIplLut lut;
    FillContrastLut(0.7f, lut);
    IplLUT* tables[3] = {lut.GetLut(), lut.GetLut(), lut.GetLut()};
    Measure(state, kPhotoPixels,
            [&] { iplContrastStretch(photo.GetIplImage(), stretched.GetIplImage(), tables); });
}

// A premultiplied frame over the print in place: an opaque border, a soft edge inside it, the rest clear.
void BM_FrameOver(benchmark::State& state)
{
    constexpr int kBorder = 120, kEdge = 24;
    CImage frame, print;
    frame.Create(kPrintWidth, kPrintHeight, TRUE, FALSE, 0);
    print.Create(kPrintWidth, kPrintHeight, FALSE, FALSE, 0);
    Paint(print);
    for (int y = 0; y < kPrintHeight; ++y) {
        BYTE* p = frame.GetRow(y);
        for (int x = 0; x < kPrintWidth; ++x, p += 4) {
            const int inside = std::min({x, y, kPrintWidth - 1 - x, kPrintHeight - 1 - y}) - kBorder;
            const int alpha = inside < 0 ? 255 : std::max(0, 255 - inside * 255 / kEdge);
            p[0] = p[1] = p[2] = BYTE(alpha * 3 / 4);
            p[3] = BYTE(alpha);
        }
    }
    Measure(state, kPrintPixels, [&] {
        iplAlphaComposite(frame.GetIplImage(), print.GetIplImage(), print.GetIplImage(), IPL_COMPOSITE_OVER,
                          nullptr, true);
    });
}

#define FP_IMAGING_BENCHMARK(name)                                                                           \
    BENCHMARK(name)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()

FP_IMAGING_BENCHMARK(BM_Warp);
FP_IMAGING_BENCHMARK(BM_WarpUpright);
FP_IMAGING_BENCHMARK(BM_WarpComposite);
FP_IMAGING_BENCHMARK(BM_Resize);
FP_IMAGING_BENCHMARK(BM_Decimate);
FP_IMAGING_BENCHMARK(BM_DecimateHalfSize);
FP_IMAGING_BENCHMARK(BM_FrameOver);
FP_IMAGING_BENCHMARK(BM_ColorTwist);
FP_IMAGING_BENCHMARK(BM_ColorTwistStretch);
FP_IMAGING_BENCHMARK(BM_ContrastStretch);

} // namespace

BENCHMARK_MAIN();
