// The decode of a 4000x3000 photo on every core of the image library, in bands side by side. Its `ratio` is
// its time over, in the same run, the single pass the reader makes on one thread (lower is better).
#include "bench/BenchPhoto.h"
#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "platform/ipl/Ipl.h"
#include "platform/testing/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
    if (!WriteBenchPhoto(path)) state.SkipWithError("no photo");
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
