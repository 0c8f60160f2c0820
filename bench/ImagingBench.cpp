// Speed of the pixel operations on a print's sizes: a 4000x3000 photo into an 1800x2400 print. Each runs on
// every core (argument 0) and on one thread (argument 1). Mpx/s counts the pixels each pass writes (for the
// decimation, the pixels it reads).
#include "imaging/ColorMatrix.h"
#include "imaging/GainCurve.h"
#include "imaging/Image.h"
#include "imaging/IplLut.h"
#include "platform/ipl/Ipl.h"

#include <benchmark/benchmark.h>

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

void Start(benchmark::State& state)
{
    iplSetNumThreads(int(state.range(0)));
    state.SetLabel(state.range(0) == 1 ? "one thread" : "all cores");
}

void Finish(benchmark::State& state, double pixels)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    iplSetNumThreads(0);
}

void BM_Warp(benchmark::State& state)
{
    CImage& photo = Photo(FALSE);
    CImage print;
    print.Create(kPrintWidth, kPrintHeight, FALSE, TRUE, 255);
    Start(state);
    for (auto _ : state) {
        AffineMatrix m;
        CImage::BuildTransform(1.2f, 1.2f, 1.5f, 0.02f, -0.03f,
                               m); // turned nearly upright, filling the print
        photo.WarpInto(m, print);
    }
    Finish(state, double(kPrintWidth) * kPrintHeight);
}

void BM_WarpComposite(benchmark::State& state)
{
    CImage& photo = Photo(TRUE);
    CImage print;
    print.Create(kPrintWidth, kPrintHeight, FALSE, TRUE, 255);
    Start(state);
    for (auto _ : state) {
        AffineMatrix m;
        CImage::BuildTransform(1.2f, 1.2f, 1.5f, 0.02f, -0.03f, m);
        photo.WarpCompositeOnto(m, print);
        print.ResetROI(0);
    }
    Finish(state, double(kPrintWidth) * kPrintHeight);
}

void BM_Resize(benchmark::State& state)
{
    CImage& photo = Photo(FALSE);
    CImage print;
    print.Create(kPrintWidth, kPrintHeight, FALSE, FALSE, 0);
    Start(state);
    for (auto _ : state)
        photo.ResizeTo(print);
    Finish(state, double(kPrintWidth) * kPrintHeight);
}

void BM_Decimate(benchmark::State& state)
{
    CImage& photo = Photo(FALSE);
    CImage preview;
    preview.Create(1024, 768, FALSE, FALSE, 0);
    Start(state);
    for (auto _ : state)
        iplDecimate(photo.GetIplImage(), preview.GetIplImage(), IPL_INTER_CUBIC);
    Finish(state, double(kPhotoWidth) * kPhotoHeight);
}

void BM_ColorTwist(benchmark::State& state)
{
    CImage& photo = Photo(FALSE);
    CImage adjusted;
    adjusted.Create(kPhotoWidth, kPhotoHeight, FALSE, FALSE, 0);
    ColorMatrix m;
    ColorAdjustmentMatrix(10, -5, 3, 20, 10, m);
    Start(state);
    for (auto _ : state)
        photo.ApplyColorTwist(m, adjusted);
    Finish(state, double(kPhotoWidth) * kPhotoHeight);
}

void BM_ContrastStretch(benchmark::State& state)
{
    CImage& photo = Photo(FALSE);
    CImage stretched;
    stretched.Create(kPhotoWidth, kPhotoHeight, FALSE, FALSE, 0);
    CIplLut lut;
    FillContrastLut(0.7f, lut);
    IplLUT* tables[3] = {lut.GetLut(), lut.GetLut(), lut.GetLut()};
    Start(state);
    for (auto _ : state)
        iplContrastStretch(photo.GetIplImage(), stretched.GetIplImage(), tables);
    Finish(state, double(kPhotoWidth) * kPhotoHeight);
}

#define FP_IMAGING_BENCHMARK(name)                                                                           \
    BENCHMARK(name)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()

FP_IMAGING_BENCHMARK(BM_Warp);
FP_IMAGING_BENCHMARK(BM_WarpComposite);
FP_IMAGING_BENCHMARK(BM_Resize);
FP_IMAGING_BENCHMARK(BM_Decimate);
FP_IMAGING_BENCHMARK(BM_ColorTwist);
FP_IMAGING_BENCHMARK(BM_ContrastStretch);

} // namespace

BENCHMARK_MAIN();
