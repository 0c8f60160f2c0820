// A card of 100 camera-sized JPEGs filed as one roll on an SQLite archive (as the station's data source sets
// it up: WAL, and every commit on disk when it returns): with "Stretch" 0 (byte copies with their preview
// trailers and rows) against copying the same files from the card with an fsync each in the same run; the
// target is within 2x (counter `ratio`). "Stretch" 1 (every picture re-encoded with levels) beside it. The
// pause before the final notice is the operator's, not the import's work, and is left out.
// The card is a folder on the archive's own disk (card:0), or a volume of its own as a real card is: an
// image file mounted through a loop device (card:1, needs root). The drive is the system's view of that
// folder, as the station has it: its kind and medium asked, and the card synced before the final notice.
// Beside the ratio, `deletion`: the seconds the card takes to delete as many files of its pictures' size,
// which the import pays for the card files and the reference does not (on a disk mounted with online
// discard each deletion waits for the device).
// BM_TrailerDecodes is the least the trailers cost: each picture of the card only decoded at the half size
// its trailer is made from, on all cores, against the same fsync copy in the same run (its `ratio`).
#include "archive/CardScanner.h"
#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "platform/ipl/Ipl.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"
#include "platform/volume/SystemVolumes.h"
#include "platform/win/Files.h"
#include "testing/TestApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kPictures = 100;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Answers every request at once.
class SilentOperator : public OperatorRequests
{
public:
    int ShowMessageBox(const std::string&, const std::string&, DWORD, LONG) override { return 1; }
    int ShowEventSelector(const std::string&, const std::string&, std::string&, std::string&, DWORD) override
    {
        return 1;
    }
    int ShowSpooler(const std::string&, const std::optional<std::string>&, DWORD) override { return 0; }
};

// The card's pictures, made once, in a folder beside the executable (on disk, as a card and an archive are).
class CardMaster
{
public:
    CardMaster()
    {
        std::string folder = fp::ExecutableFolder() + "card-import-bench-XXXXXX";
        if (!mkdtemp(folder.data())) std::abort();
        m_folder = folder + "/";
        std::filesystem::create_directories(m_folder + "master/DCIM");
        CImage photo;
        photo.Create(kWidth, kHeight);
        unsigned seed = 11;
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = photo.GetRow(y);
            for (int x = 0; x < kWidth * 3; ++x) {
                seed = seed * 1103515245u + 12345u;
                row[x] = static_cast<BYTE>((x / 3 + y) / 28 + (x % 3) * 40 + (seed >> 29));
            }
        }
        const std::string first = m_folder + "master/DCIM/IMG0000.JPG";
        if (!SaveJpeg(photo, first, 92)) std::abort();
        for (int i = 1; i < kPictures; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG%04d.JPG", i);
            std::filesystem::copy_file(first, m_folder + "master/DCIM/" + name);
        }
    }
    ~CardMaster() { std::filesystem::remove_all(m_folder); }

    std::string Folder() const { return m_folder; }
    std::string Master() const { return m_folder + "master/"; }

private:
    std::string m_folder;
};

const CardMaster& Master()
{
    static CardMaster master;
    return master;
}

// A card volume of the bench's own: an image file with a FAT (or, where the kernel mounts none, an ext2)
// file system, mounted through a loop device at `mountPoint`.
class CardVolume
{
public:
    explicit CardVolume(const std::string& mountPoint) : m_mount(mountPoint)
    {
        m_image = Master().Folder() + "card.img";
        if (geteuid() != 0) {
            m_why = "a card volume needs root for its loop mount";
            return;
        }
        std::filesystem::create_directories(m_mount);
        for (const char* mkfs : {"mkfs.vfat", "mkfs.ext2 -q"}) {
            const std::string make = "truncate -s 1G '" + m_image + "' && " + mkfs + " '" + m_image +
                                     "' >/dev/null 2>&1 && mount -o loop '" + m_image + "' '" + m_mount +
                                     "' 2>/dev/null";
            std::filesystem::remove(m_image);
            if (std::system(make.c_str()) == 0) {
                m_mounted = true;
                return;
            }
        }
        m_why = "this kernel mounts no loop image";
    }
    ~CardVolume()
    {
        if (m_mounted) umount2(m_mount.c_str(), MNT_DETACH);
        std::filesystem::remove(m_image);
    }
    // Empty when the volume is mounted; else why not.
    const std::string& Unavailable() const { return m_why; }

private:
    std::string m_mount;
    std::string m_image;
    std::string m_why;
    bool m_mounted = false;
};

// The reference: every picture read and written to a new file that is fsynced, as a plain copy of the card.
void CopyWithFsync(const std::string& from, const std::string& to)
{
    std::filesystem::create_directories(to);
    std::vector<char> block(1 << 20);
    for (const auto& entry : std::filesystem::directory_iterator(from + "DCIM")) {
        const int in = ::open(entry.path().c_str(), O_RDONLY);
        const int out =
            ::open((to + entry.path().filename().string()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        while ((n = ::read(in, block.data(), block.size())) > 0)
            if (::write(out, block.data(), static_cast<size_t>(n)) != n) std::abort();
        ::fsync(out);
        ::close(out);
        ::close(in);
    }
}

// Seconds the reference takes on the card; its copy is gone again and the disk quiet when it returns.
double TimeReferenceCopy(const std::string& card)
{
    const std::string copy = Master().Folder() + "copy/";
    const auto start = std::chrono::steady_clock::now();
    CopyWithFsync(card, copy);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(copy);
    ::sync();
    return seconds;
}

// The card's contents anew; the folder itself stays (it may be a mount point).
void PrepareCard(const std::string& card)
{
    std::filesystem::create_directories(card);
    for (const auto& entry : std::filesystem::directory_iterator(card))
        std::filesystem::remove_all(entry.path());
    std::filesystem::copy(Master().Master(), card, std::filesystem::copy_options::recursive);
    std::ofstream(card + "film.ini", std::ios::binary) << "OPERATOR=ROSSI\r\nFILM=1\r\nEVENT=SPOSI\r\n";
}

// Seconds to delete the card's pictures once more from the card: copies of them put there and on disk first.
double TimeDeletingPictures(const std::string& card)
{
    const std::string spare = card + "deletion/";
    std::filesystem::copy(Master().Master(), spare, std::filesystem::copy_options::recursive);
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    std::filesystem::remove_all(spare);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CardImport(benchmark::State& state)
{
    const int stretch = static_cast<int>(state.range(0));
    const bool cardVolume = state.range(1) != 0;
    fp::ui::SetMessageBoxHandler([](const std::string& text, const std::string&, UINT) -> int {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::abort();
    });
    TestArchive db(TestEngine::SQLite);
    if (!db.Unavailable().empty()) {
        state.SkipWithError(db.Unavailable().c_str());
        return;
    }
    TestApp test;
    CPhotoStationApp& app = test.App();
    app.WriteProfileString("Program Setting", "ODBC Default Connection", db.Connect());
    app.WriteProfileInt("Import Setting", "Stretch", stretch);
    app.m_strDatabasePath = Master().Folder() + "archivio/";
    const std::string card = Master().Folder() + "card/";
    std::optional<CardVolume> volume;
    if (cardVolume) {
        volume.emplace(card);
        if (!volume->Unavailable().empty()) {
            state.SkipWithError(volume->Unavailable().c_str());
            return;
        }
    }

    SystemVolumes volumes([&card](char letter) { return letter == 'E' ? card : std::string(); });
    SilentOperator op;
    CardImportPlatform platform;
    platform.volumes = &volumes;
    platform.op = &op;
    platform.sleep = [](DWORD) {};
    CCardScanner scanner(platform);

    double imports = 0;
    double references = 0;
    double deletions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::create_directories(card);
        deletions += TimeDeletingPictures(card);
        PrepareCard(card);
        std::filesystem::remove_all(app.m_strDatabasePath);
        std::filesystem::create_directories(app.m_strDatabasePath);
        ::sync();
        references += TimeReferenceCopy(card);
        state.ResumeTiming();

        const auto importStart = std::chrono::steady_clock::now();
        scanner.ImportCard("E");
        imports += std::chrono::duration<double>(std::chrono::steady_clock::now() - importStart).count();

        state.PauseTiming();
        if (!std::filesystem::is_empty(card + "DCIM")) state.SkipWithError("pictures were left on the card");
        state.ResumeTiming();
    }
    state.counters["ratio"] = imports / references;
    state.counters["deletion"] = benchmark::Counter(deletions, benchmark::Counter::kAvgIterations);
    state.counters["photos"] = benchmark::Counter(kPictures, benchmark::Counter::kIsIterationInvariantRate);
    fp::ui::SetMessageBoxHandler(nullptr);
}

void BM_TrailerDecodes(benchmark::State& state)
{
    const std::string card = Master().Folder() + "card/";
    std::vector<std::string> pictures;
    double decodes = 0;
    double references = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareCard(card);
        pictures.clear();
        for (const auto& entry : std::filesystem::directory_iterator(card + "DCIM"))
            pictures.push_back(entry.path().string());
        ::sync();
        references += TimeReferenceCopy(card);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads.emplace_back([&] {
                const IplOnThisThread alone;
                for (std::size_t k; (k = next++) < pictures.size();) {
                    CImage half;
                    if (!LoadJpeg(half, pictures[k], 1, 2)) std::abort();
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        decodes += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = decodes / references;
    state.counters["photos"] = benchmark::Counter(kPictures, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TrailerDecodes)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK(BM_CardImport)
    ->ArgNames({"stretch", "card"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime(); // the pictures are copied on all cores

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
