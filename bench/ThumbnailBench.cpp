// A page of 20 search-page thumbnails from archived 4000x3000 photos: through their preview trailers (the
// bounded load at 256 pixels, as the search page reads them) against decoding each photo at one eighth; and
// the page's own way, each photo a record of the photo list rendered with its layout at 256, against reading
// and decoding the trailers alone in the same run (counter `ratio`, target within 1.5). Warm: the files stay
// in the page cache; cold: their cached pages are dropped before every pass.
#include "archive/PhotoList.h"
#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "imaging/PreviewTrailer.h"
#include "platform/win/Files.h"
#include "testing/TestApp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPage = 20;
constexpr int kThumbSide = 256;

// Archived photos with their trailers, in a folder beside the executable (on disk, so that dropping the cache
// means reading from disk again), removed at exit.
class Archive
{
public:
    Archive()
    {
        std::string folder = fp::ExecutableFolder() + "thumbnail-bench-XXXXXX";
        if (!mkdtemp(folder.data())) std::abort();
        m_folder = folder + "/";
        CImage photo;
        photo.Create(4000, 3000);
        unsigned seed = 7;
        for (int y = 0; y < photo.GetHeight(); ++y) {
            BYTE* row = photo.GetRow(y);
            for (int x = 0; x < photo.GetWidth() * 3; ++x) {
                seed = seed * 1103515245u + 12345u;
                row[x] = static_cast<BYTE>((x / 3 + y) / 28 + (x % 3) * 40 + (seed >> 29));
            }
        }
        for (int i = 0; i < kPage; ++i) {
            const std::string path = m_folder + "p" + std::to_string(i) + ".jpg";
            CImage preview;
            if (!SaveJpeg(photo, path, 90) || !preview.LoadWithPreview(path, 0, TRUE, kThumbSide, TRUE))
                std::abort();
            m_paths.push_back(path);
        }
    }
    ~Archive()
    {
        for (const std::string& path : m_paths)
            ::unlink(path.c_str());
        ::rmdir(m_folder.c_str());
    }

    const std::vector<std::string>& Paths() const { return m_paths; }

    void DropFromCache() const
    {
        for (const std::string& path : m_paths) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd >= 0) {
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                ::close(fd);
            }
        }
    }

private:
    std::string m_folder;
    std::vector<std::string> m_paths;
};

const Archive& Photos()
{
    static const Archive archive;
    return archive;
}

template <typename LoadOne> void LoadPage(benchmark::State& state, bool cold, LoadOne load)
{
    const Archive& archive = Photos();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            archive.DropFromCache();
            state.ResumeTiming();
        }
        for (const std::string& path : archive.Paths()) {
            CImage image;
            if (!load(image, path)) state.SkipWithError("a thumbnail did not load");
            benchmark::DoNotOptimize(image.GetBits());
        }
    }
    state.counters["thumbnails/s"] =
        benchmark::Counter(double(kPage), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PageFromTrailers(benchmark::State& state)
{
    LoadPage(state, state.range(0) != 0, [](CImage& image, const std::string& path) {
        return image.LoadWithPreview(path, 0, FALSE, kThumbSide, TRUE);
    });
}

void BM_PageDecodedAtOneEighth(benchmark::State& state)
{
    LoadPage(state, state.range(0) != 0,
             [](CImage& image, const std::string& path) { return LoadJpeg(image, path, 0, 8); });
}

// The search page's records, rendered through their layouts, and beside them the trailers' decode alone.
void BM_PageRendered(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    const Archive& archive = Photos();
    static TestApp app; // the layouts read the station's settings
    double rendered = 0, reference = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        CPhotoList list;
        for (const std::string& path : archive.Paths()) {
            CFotoInfo record;
            record.ResetLayout();
            record.m_strPath = path;
            list.Add(record);
        }
        if (cold) archive.DropFromCache();
        const Clock::time_point start = Clock::now();
        for (int p = 0; p < list.GetSize(); ++p)
            if (!list[p].GetRenderedImage(kThumbSide)) state.SkipWithError("a thumbnail did not render");
        rendered += std::chrono::duration<double>(Clock::now() - start).count();

        if (cold) archive.DropFromCache();
        const Clock::time_point referenceStart = Clock::now();
        for (const std::string& path : archive.Paths()) {
            CImage image;
            if (!LoadPreview(image, path, 0, kThumbSide)) state.SkipWithError("a trailer did not load");
            benchmark::DoNotOptimize(image.GetBits());
        }
        reference += std::chrono::duration<double>(Clock::now() - referenceStart).count();
    }
    state.counters["ratio"] = rendered / reference;
    state.counters["thumbnails/s"] =
        benchmark::Counter(double(kPage), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_PageRendered)->ArgName("cold")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFromTrailers)->ArgName("cold")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDecodedAtOneEighth)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
