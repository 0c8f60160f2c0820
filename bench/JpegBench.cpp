// JPEG decoding of a 4000x3000 photo at full size and at one eighth, and encoding, in megapixels of the photo
// per second.
#include "imaging/Image.h"
#include "imaging/JpegFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Both benchmarks work on one synthetic photo, built on first use and kept for the whole run. The
// decode side compresses it once into a string and reads that from memory; the encode side writes
// to the null device, so disk speed stays out of both. The inputs are fetched before the timed
// loops, which keeps their making out of the figures.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// Smooth light and colour with fine texture, so that the coder meets detail as in a photo.
const CImage& Photo()
{
    static CImage photo;
    if (!photo.IsValid()) {
        photo.Create(kWidth, kHeight);
        unsigned seed = 12345;
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = photo.GetRow(y);
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so the grain runs from -8 to 7; the fixed seed
                // makes it the same in every run.
                const int grain = static_cast<int>(seed >> 28) - 8;
                const double light = 0.5 + 0.5 * std::sin(x * 0.003) * std::cos(y * 0.004);
                row[3 * x] = static_cast<BYTE>(std::clamp(60 + 120 * light + grain, 0.0, 255.0));
                row[3 * x + 1] = static_cast<BYTE>(
                    std::clamp(90 + 100 * light + grain + 20 * std::sin(x * 0.05), 0.0, 255.0));
                row[3 * x + 2] = static_cast<BYTE>(std::clamp(140 + 90 * light + grain, 0.0, 255.0));
            }
        }
    }
    return photo;
}

const std::string& PhotoJpeg()
{
    static std::string bytes;
    if (bytes.empty()) {
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* stream = open_memstream(&buffer, &size);
        WriteJpeg(Photo(), stream, 90);
        // Closing flushes the stream and settles buffer and size, so it must come before the copy;
        // the buffer is then ours to free.
        std::fclose(stream);
        bytes.assign(buffer, size);
        std::free(buffer);
    }
    return bytes;
}

void BM_DecodeJpeg(benchmark::State& state)
{
    const std::string& jpeg = PhotoJpeg();
    const int denominator = static_cast<int>(state.range(0));
    CImage image;
    for (auto _ : state) {
        // A new stream each pass starts again at the first byte; the mode only reads, so the cast
        // leaves the shared string unchanged.
        std::FILE* stream = fmemopen(const_cast<char*>(jpeg.data()), jpeg.size(), "rb");
        if (!ReadJpeg(image, stream, 0, denominator)) state.SkipWithError("decoding failed");
        std::fclose(stream);
    }
    // Scaled by the iterations and divided by the time: 12 megapixels at 60 ms a pass give 200.
    state.counters["Mpx/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeJpeg)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state)
{
    const CImage& photo = Photo();
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        if (!WriteJpeg(photo, sink, 90)) state.SkipWithError("encoding failed");
    }
    std::fclose(sink);
    state.counters["Mpx/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
