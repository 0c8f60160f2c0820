// The composition engine's renders while a stepper is held, which repeats every 100 ms: each render shortcut
// of the edit page and the release's cached render from the frame, at a base size of 1024 with a
// 1024-pixel photo, a background, a frame, an icon and a three-line caption. Each reports `ratio`, its time
// as a share of the repeat period; well under 1 keeps up with the buttons.
#include "imaging/JpegFile.h"
#include "imaging/LayoutPhoto.h"
#include "resources/starter/ResourceTree.h"
#include "station/MainSheet.h"
#include "testing/TestApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr double kRepeatPeriodSeconds = 0.100;

struct Fixture
{
    Fixture()
    {
        app.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1370);
        resource_tree::Write(app.Folder());
        CImage photo;
        photo.Create(1024, 768);
        for (int y = 0; y < 768; ++y) {
            BYTE* row = photo.GetRow(y);
            for (int x = 0; x < 1024; ++x) {
                const double light = 0.5 + 0.5 * std::sin(x * 0.01) * std::cos(y * 0.013);
                row[3 * x] = static_cast<BYTE>(60 + 120 * light);
                row[3 * x + 1] = static_cast<BYTE>(90 + 100 * light);
                row[3 * x + 2] = static_cast<BYTE>(140 + 90 * light);
            }
        }
        SaveJpeg(photo, app.Folder() + "photo.jpg", 90);

        // The sheet as start-up leaves it, without the resource folders' loaders running beside the renders.
        sheet.m_fonts.Fill();
        sheet.m_spinFont.SetRange(0, sheet.m_fonts.GetSize() - 1, FALSE);
        sheet.SetAspectRatio(1.37f);
        CLayoutPhoto layout;
        layout.m_strPath = app.Folder() + "photo.jpg";
        layout.m_fAspectRatio = 1.37f;
        layout.m_strBgImageName = app.Folder() + resource_tree::kBackgroundShaded;
        layout.m_strFgImageName = app.Folder() + resource_tree::kFrameBlue;
        layout.m_strIconImageName = app.Folder() + resource_tree::kIconSun;
        layout.m_nZoom = -10;
        layout.m_nRotation = 20;
        layout.m_nRed = 10;
        layout.m_nContrast = 20;
        layout.m_nSaturation = -15;
        layout.m_nIconZoom = -60;
        layout.m_nIconX = 450;
        layout.m_nIconY = 300;
        layout.m_strText = "Festa in piazza\r\n%d/%m/%Y\r\nTanti auguri!";
        layout.m_strFontName = "Arial";
        layout.m_nTextY = -300;
        layout.m_nTextZoom = -40;
        layout.m_nTextAlign = 1;
        loaded =
            sheet.SetPhotoFromRecord(layout) && sheet.m_imgFrameSrc.IsValid() && sheet.m_imgIconSrc.IsValid();
        sheet.Render(4, FALSE);
    }

    TestApp app;
    CMainSheet sheet;
    bool loaded = false;
};

// Made after the application object and gone before it, as windows must be.
std::unique_ptr<Fixture> g_fixture;

Fixture& Shared()
{
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void Run(benchmark::State& state, const std::function<void(CMainSheet&)>& render)
{
    Fixture& f = Shared();
    if (!f.loaded) {
        state.SkipWithError("the layers did not load");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        render(f.sheet);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(f.sheet.m_imgComposed.GetBits());
    }
    state.counters["ratio"] = seconds / state.iterations() / kRepeatPeriodSeconds;
}

void BM_PhotoStep(benchmark::State& state)
{
    Run(state, [](CMainSheet& s) { s.RenderPhotoStep(); });
}

void BM_PhotoSizeStep(benchmark::State& state)
{
    Run(state, [](CMainSheet& s) { s.RenderPhotoSizeStep(); });
}

void BM_IconStep(benchmark::State& state)
{
    Run(state, [](CMainSheet& s) { s.RenderIconStep(); });
}

void BM_IconSizeStep(benchmark::State& state)
{
    Run(state, [](CMainSheet& s) { s.RenderIconSizeStep(); });
}

void BM_TextStep(benchmark::State& state)
{
    Run(state, [](CMainSheet& s) { s.RenderTextStep(); });
}

void BM_Release(benchmark::State& state)
{
    Run(state, [](CMainSheet& s) { s.Render(4, FALSE); });
}

BENCHMARK(BM_PhotoStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoSizeStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IconStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IconSizeStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Release)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The main sheet is a window and fonts need a GUI application; neither shows on a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication gui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_fixture.reset();
    benchmark::Shutdown();
    return 0;
}
