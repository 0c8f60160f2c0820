// The spooler keeping its printers busy: 3 printers with a fixed print time, two of one paper and one of
// another, and 200 queued jobs of both papers, singles and half sheets, on an SQLite archive. Per printer the
// gap from the end of one print to its next print while a job for its paper waited (mean, maximum, and the
// part of it the job's render took); `ratio` is the printers' combined rate for the queue over the rate
// achieved, 1 when no printer ever waits.
#include "archive/SpoolerSet.h"
#include "imaging/JpegFile.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"
#include "printing/SpoolerDlg.h"
#include "testing/ScriptedPrinters.h"
#include "testing/SimulatedAspi.h"
#include "testing/TestApp.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kJobs = 200;
constexpr auto kPrintTime = std::chrono::milliseconds(250);
constexpr MediaCode kPaperA = 4;
constexpr MediaCode kPaperB = 5;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SpoolerKeepsPrintersBusy(benchmark::State& state)
{
    std::atomic<int> databaseErrors{0};
    fp::ui::SetMessageBoxHandler([&](const std::string&, const std::string&, UINT) {
        ++databaseErrors;
        return IDOK;
    });
    for (auto _ : state) {
        state.PauseTiming();
        TestApp test;
        TestArchive archive(TestEngine::SQLite);
        if (!archive.Unavailable().empty()) {
            state.SkipWithError(archive.Unavailable().c_str());
            break;
        }
        CPhotoStationApp& app = test.App();
        app.WriteProfileString("Program Setting", "ODBC Default Connection", archive.Connect());
        app.WriteProfileString("SCSI", "Targets", "[0,1 2 3]");
        SimulatedAspi aspi;
        ScriptedPrinters printers;
        for (int target = 1; target <= 3; ++target) {
            ScriptedDevice& device = printers.Add(0, target);
            auto lock = printers.Lock();
            device.paper = target == 3 ? kPaperB : kPaperA;
            device.printTime = kPrintTime;
        }
        // A third of the sheets for the one printer of paper B; a few jobs are half sheets, paired two to a
        // sheet.
        CImage photo;
        photo.Create(60, 44, FALSE, TRUE, 128);
        const std::string path = test.Folder() + "photo.jpg";
        SaveJpeg(photo, path, 90);
        int sheets = 0;
        int sheetsB = 0;
        for (int i = 0; i < kJobs; ++i) {
            CSpoolItem item;
            item.m_strPath = path;
            item.m_strOperator = "BENCH";
            item.m_fAspectRatio = 1.37f;
            item.m_nCopies = 1;
            item.m_nPriority = kPriorityNormal;
            const bool paperB = i % 3 == 2;
            const bool half = !paperB && i % 12 < 2;
            item.m_dwPaperMask = PaperBit(paperB ? kPaperB : kPaperA) | (half ? PAPER_SPLIT : 0);
            sheets += half ? 1 : 2;
            sheetsB += paperB ? 2 : 0;
            CSpoolerSet().AddJob(item, FALSE);
        }
        sheets /= 2;
        sheetsB /= 2;
        CSpoolerDlg spooler;
        state.ResumeTiming();

        const Clock::time_point begin = Clock::now();
        spooler.StartSpooler(0);
        while (printers.AllPrints().size() < static_cast<size_t>(sheets) && databaseErrors == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Clock::time_point end = Clock::now();

        state.PauseTiming();
        app.m_threadGate.Stop();
        Clock::duration gapSum{}, gapMax{}, renderSum{};
        int gaps = 0;
        for (int target = 1; target <= 3; ++target) {
            const std::vector<ScriptedPrint> prints = printers.Prints(0, target);
            for (size_t i = 1; i < prints.size(); ++i) {
                const Clock::duration gap = prints[i].start - prints[i - 1].end;
                gapSum += gap;
                gapMax = std::max(gapMax, gap);
                renderSum += prints[i].sinceMedia;
                ++gaps;
            }
        }
        // The printers' combined rate for this queue: each paper's printers printing without a pause, the
        // paper that keeps its printers longest setting the time.
        const double printSeconds = std::chrono::duration<double>(kPrintTime).count();
        const double idealSeconds = std::max((sheets - sheetsB) / 2.0, double(sheetsB)) * printSeconds;
        const double achieved = sheets / std::chrono::duration<double>(end - begin).count();
        const double combined = sheets / idealSeconds;
        state.counters["sheets"] = sheets;
        state.counters["gap_mean_ms"] = gaps ? Ms(gapSum) / gaps : 0;
        state.counters["gap_max_ms"] = Ms(gapMax);
        state.counters["gap_render_mean_ms"] = gaps ? Ms(renderSum) / gaps : 0;
        state.counters["ratio"] = combined / achieved;
        state.ResumeTiming();
    }
    if (databaseErrors) state.SkipWithError("the archive reported an error");
    fp::ui::SetMessageBoxHandler(nullptr);
}

BENCHMARK(BM_SpoolerKeepsPrintersBusy)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication gui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
