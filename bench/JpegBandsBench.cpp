// The decode of a 4000x3000 photo on every core of the image library, in bands side by side. Its `ratio` is
// its time over, in the same run, the single pass the reader makes on one thread (lower is better).
#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "platform/ipl/Ipl.h"
#include "platform/testing/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsToLoad(const std::string& path, int threads, benchmark::State& state)
{
    iplSetNumThreads(threads);
    const Clock::time_point start = Clock::now();
    CImage photo;
    if (!LoadJpeg(photo, path, 0, 1)) state.SkipWithError("no photo");
    benchmark::DoNotOptimize(photo.GetBits());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DecodePhotoInBands(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder.Path() + "photo.jpg";
    {
        CImage photo;
        photo.Create(4000, 3000);
        for (int y = 0; y < 3000; ++y) {
            BYTE* row = photo.GetRow(y);
            for (int x = 0; x < 4000; ++x) {
                const double light = 0.5 + 0.5 * std::sin(x * 0.003) * std::cos(y * 0.004);
                row[3 * x] = static_cast<BYTE>(60 + 120 * light);
                row[3 * x + 1] = static_cast<BYTE>(90 + 100 * light + 20 * std::sin(x * 0.05));
                row[3 * x + 2] = static_cast<BYTE>(140 + 90 * light);
            }
        }
        SaveJpeg(photo, path, 90);
    }
    double bands = 0, references = 0;
    for (auto _ : state) {
        const double banded = SecondsToLoad(path, 0, state);
        bands += banded;
        state.SetIterationTime(banded);
        references += SecondsToLoad(path, 1, state);
    }
    iplSetNumThreads(0);
    state.counters["reference_ms"] = 1000 * references / double(state.iterations());
    state.counters["ratio"] = references > 0 ? bands / references : 0;
}

BENCHMARK(BM_DecodePhotoInBands)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
