// The print render of a 4000x3000 photo with background, frame, icon and caption: into a 1800x2400 print and
// into a sheet of two cells, in prints per second, on one thread and on every core of the image library. The
// print's `ratio` is its render time over, in the same run, a plain full decode of the photo plus the encode
// of the print (target <= 1). The reference's decode is the reader's plain single pass on one thread: its
// decode in bands would move the reference along with the render's own speed-ups.
#include "bench/BenchPhoto.h"
#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "imaging/LayoutPhoto.h"
#include "imaging/SheetTemplate.h"
#include "platform/ipl/Ipl.h"
#include "platform/testing/TempFolder.h"
#include "resources/starter/ResourceTree.h"
#include "testing/TestApp.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

struct Fixture
{
    Fixture()
    {
        resource_tree::Write(folder.Path());
        WriteBenchPhoto(folder.Path() + "photo.jpg");
    }

    // A portrait print of a landscape photo, turned a quarter, with everything a layout can hold.
    CLayoutPhoto Layout() const
    {
        CLayoutPhoto layout;
        layout.m_strPath = folder.Path() + "photo.jpg";
        layout.m_fAspectRatio = 0.75f;
        layout.m_nRotation = 157;
        layout.m_nZoom = -20;
        layout.m_nRed = 10;
        layout.m_nContrast = 20;
        layout.m_strBgImageName = folder.Path() + resource_tree::kBackgroundShaded;
        layout.m_strFgImageName = folder.Path() + resource_tree::kFrameGold;
        layout.m_strIconImageName = folder.Path() + resource_tree::kIconSun;
        layout.m_nIconZoom = -60;
        layout.m_nIconX = 250;
        layout.m_nIconY = 350;
        layout.m_strText = "Foto del %d/%m/%Y\r\nTanti auguri!";
        layout.m_nTextY = -400;
        layout.m_nTextZoom = -60;
        layout.m_nTextAlign = 1;
        return layout;
    }

    TestApp app;
    TempFolder folder;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RenderPrint(benchmark::State& state)
{
    iplSetNumThreads(static_cast<int>(state.range(0)));
    CLayoutPhoto layout = Shared().Layout();
    const std::string encoded = Shared().folder.Path() + "print.jpg";
    double renders = 0, references = 0;
    for (auto _ : state) {
        const Clock::time_point renderStart = Clock::now();
        CImage print;
        layout.Render(2400, print, 0);
        const double render = SecondsSince(renderStart);
        renders += render;
        state.SetIterationTime(render);
        if (print.GetWidth() != 1800 || print.GetHeight() != 2400) state.SkipWithError("no print");
        benchmark::DoNotOptimize(print.GetBits());

        const Clock::time_point referenceStart = Clock::now();
        CImage photo;
        iplSetNumThreads(1);
        const bool decoded = LoadJpeg(photo, layout.m_strPath, 1, 1) != FALSE;
        iplSetNumThreads(static_cast<int>(state.range(0)));
        if (!decoded || !SaveJpeg(print, encoded, 90)) state.SkipWithError("no reference");
        references += SecondsSince(referenceStart);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["reference_ms"] = 1000 * references / double(state.iterations());
    state.counters["ratio"] = references > 0 ? renders / references : 0;
}

void BM_RenderTwoCellSheet(benchmark::State& state)
{
    iplSetNumThreads(static_cast<int>(state.range(0)));
    CLayoutPhoto layout = Shared().Layout();
    layout.m_fAspectRatio = 1 / 1.37f;
    CSheetTemplate sheetTemplate(Shared().folder.Path() + resource_tree::kLayoutTwo);
    sheetTemplate.Load();
    for (auto _ : state) {
        CImage sheet;
        sheetTemplate.RenderSheet(layout, sheet, 2400, 0);
        if (!sheet.IsValid()) state.SkipWithError("no sheet");
        benchmark::DoNotOptimize(sheet.GetBits());
    }
    state.SetItemsProcessed(state.iterations());
}

// Argument: the image library's threads, 1 or 0 for every core.
// The time shown is the render's alone.
BENCHMARK(BM_RenderPrint)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RenderTwoCellSheet)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; it draws on no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication gui(argc, argv);
    benchmark::Initialize(&argc, argv);
    Shared().app.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1370);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
