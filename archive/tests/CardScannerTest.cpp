// The scanner's thread: when it imports, how the run gate and F2 steer it, and how it ends.
#include "archive/CardScanner.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/ui/MessageBox.h"
#include "platform/volume/Volumes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
// An upper limit and not a delay: the waits return as soon as their condition holds, so only a
// failing test takes this long.
constexpr auto kDeadline = 20s;

// Drives that record each import's first question and answer "no such drive"; a test may hold the import
// there or make it throw.
class RecordingVolumes : public IVolumes
{
public:
    // Called on the scanner's thread without the lock, so set it before Resume lets the thread
    // run.
    std::function<void(char)> onKind;

    std::string Root(char) override { return {}; }
    DriveKind GetDriveKind(char letter) override
    {
        // Called before the lock is taken because the hooks call Asked(), which locks the same
        // mutex and would deadlock. It also comes before the letter is recorded, so Asked() is
        // still empty while the first import is being held, and an import whose hook throws is not
        // recorded.
        if (onKind) onKind(letter);
        std::lock_guard lock(m_mutex);
        m_asked += letter;
        m_changed.notify_all();
        return DriveKind::NoRoot;
    }
    MediumState CheckMedium(char) override { return MediumState::CannotOpen; }
    void Sync(char) override {}
    void Dismount(char) override {}

    std::string Asked()
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }
    // True when `count` imports were asked for within the deadline.
    bool WaitForImports(size_t count)
    {
        // `count` is the total since the start, not the number of further imports.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kDeadline, [&] { return m_asked.size() >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_asked;
};

// A latch the import waits on until the test opens it.
class Latch
{
public:
    void Arrive()
    {
        std::unique_lock lock(m_mutex);
        m_arrived = true;
        m_changed.notify_all();
        // The wait has a limit so that a test that fails before Open() cannot hang the scanner's
        // thread. The latch stays open afterwards.
        m_changed.wait_for(lock, kDeadline, [&] { return m_open; });
    }
    bool WaitForArrival()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kDeadline, [&] { return m_arrived; });
    }
    // The state is kept in flags, so it does not matter whether Open() or Arrive() comes first.
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_arrived = false;
    bool m_open = false;
};

class CardScannerTest : public ::testing::Test
{
protected:
    CardScannerTest()
    {
        CardImportPlatform platform;
        platform.volumes = &m_volumes;
        m_scanner = std::make_unique<CCardScanner>(platform);
        // Milliseconds between two passes, kept short so that many passes fit into a test.
        Set("Scan Time", 30);
    }
    ~CardScannerTest() override
    {
        // The gate is stopped first so that the scanner's thread has ended before the scanner is
        // destroyed; the drives it uses are members and still alive here.
        m_archive.App().m_threadGate.Stop();
        m_scanner.reset();
    }
    void Set(const char* key, int value) { m_archive.App().WriteProfileInt("Program Setting", key, value); }
    void SetLabel(const char* label)
    {
        m_archive.App().WriteProfileString("Program Setting", "PCMCIA Label", label);
    }
    // For checks that something does not happen: 300 ms is room for about ten pauses of 30 ms, so
    // an unwanted pass would show.
    static void Settle() { std::this_thread::sleep_for(300ms); }

    ArchiveFixture m_archive;
    RecordingVolumes m_volumes;
    std::unique_ptr<CCardScanner> m_scanner;
};

TEST_F(CardScannerTest, EachPassImportsEveryDriveOfTheLabelAndAChangeCountsAtTheNextPass)
{
    SetLabel("EF");
    m_scanner->Resume();
    ASSERT_TRUE(m_volumes.WaitForImports(4));
    EXPECT_EQ(m_volumes.Asked().substr(0, 4), "EFEF");
    SetLabel("G");
    // In the worst case a pass has read the old label but asked nothing yet. The four new letters
    // are then E, F, G, G, and the last two are still from the new label.
    const size_t before = m_volumes.Asked().size();
    ASSERT_TRUE(m_volumes.WaitForImports(before + 4)); // a pass begun before the change may finish first
    EXPECT_EQ(m_volumes.Asked().substr(m_volumes.Asked().size() - 2), "GG");
}

TEST_F(CardScannerTest, AnEmptyLabelImportsNothing)
{
    SetLabel("");
    m_scanner->Resume();
    Settle();
    EXPECT_EQ(m_volumes.Asked(), "");
    // An empty label leaves the thread running, so a label set later can still be picked up.
    EXPECT_EQ(m_archive.App().m_threadGate.GetActiveCount(), 1);
}

TEST_F(CardScannerTest, TwoRequestsInOnePassGiveOneMoreScan)
{
    Set("Manual Scan", 1);
    SetLabel("E");
    Latch latch;
    m_volumes.onKind = [&](char) {
        if (m_volumes.Asked().empty()) latch.Arrive();
    };
    // A request made while the run gate is still closed is kept and gives the first scan after
    // Resume.
    m_scanner->ScanNow();
    m_scanner->Resume();
    ASSERT_TRUE(latch.WaitForArrival());
    // Both requests arrive while the first import is held. They merge into one, so "EE" is
    // expected and not "EEE".
    m_scanner->ScanNow();
    m_scanner->ScanNow();
    latch.Open();
    ASSERT_TRUE(m_volumes.WaitForImports(2));
    Settle();
    EXPECT_EQ(m_volumes.Asked(), "EE");
}

TEST_F(CardScannerTest, APauseLetsTheImportFinishAndHoldsTheNextPass)
{
    SetLabel("E");
    Latch latch;
    m_volumes.onKind = [&](char) {
        if (m_volumes.Asked().empty()) latch.Arrive();
    };
    m_scanner->Resume();
    ASSERT_TRUE(latch.WaitForArrival());
    m_scanner->Pause();
    latch.Open();
    // The import was already under way when Pause came, so it must still finish. Only the next
    // pass has to wait for Resume.
    ASSERT_TRUE(m_volumes.WaitForImports(1));
    Settle();
    EXPECT_EQ(m_volumes.Asked(), "E");
    m_scanner->Resume();
    EXPECT_TRUE(m_volumes.WaitForImports(2));
}

TEST_F(CardScannerTest, AnExceptionShowsOneBoxAndEndsTheScannerForGood)
{
    SetLabel("E");
    m_volumes.onKind = [](char) { throw std::runtime_error("scheda illeggibile"); };
    m_scanner->Resume();
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    // The count falls to 0 when the scanner's thread ends, so this waits for the end itself and
    // not just for the error box.
    while (m_archive.App().m_threadGate.GetActiveCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(m_archive.App().m_threadGate.GetActiveCount(), 0);
    // Neither call may bring the ended thread back or show a second box.
    m_scanner->Resume();
    m_scanner->ScanNow();
    Settle();
    const std::vector<RecordedBox> boxes = m_archive.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ERRORE nella procedura di trasferimento foto.\nNon sarà possibile scaricare "
                             "fotografie sino al riavvio.\nRiavviare il programma appena possibile.");
    EXPECT_EQ(boxes[0].flags & MB_ICONERROR, MB_ICONERROR);
    EXPECT_EQ(m_archive.App().m_threadGate.GetActiveCount(), 0);
}

TEST_F(CardScannerTest, ShutdownEndsTheThreadWithinItsPause)
{
    SetLabel("E");
    Set("Scan Time", 600000);
    m_scanner->Resume();
    // After its only import the thread goes into the ten-minute pause, which Stop must cut short.
    ASSERT_TRUE(m_volumes.WaitForImports(1));
    // As the main sheet does at its end: the run gate opened, then the gate stopped.
    m_scanner->Resume();
    const auto start = std::chrono::steady_clock::now();
    m_archive.App().m_threadGate.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s); // far below the pause of ten minutes
    EXPECT_EQ(m_archive.App().m_threadGate.GetActiveCount(), 0);
}

TEST_F(CardScannerTest, APausedScannerEndsWhenTheGateStops)
{
    SetLabel("");
    m_scanner->Resume();
    // No Resume follows, unlike in the shutdown test: stopping the gate must be enough to end a
    // thread that is held by Pause.
    m_scanner->Pause();
    m_archive.App().m_threadGate.Stop();
    EXPECT_EQ(m_archive.App().m_threadGate.GetActiveCount(), 0);
}

} // namespace
