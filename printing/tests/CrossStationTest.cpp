// Two printing stations on one PostgreSQL archive, each a process of its own with its printers: a mixed
// queue is printed once and never lost, through a throwing print job, a station killed mid-print and
// restarted, and a last restart that takes what was left.
#include "archive/PaperFormatMask.h"
#include "archive/SpoolerSet.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/TestArchive.h"
#include "printing/SpoolerDlg.h"
#include "testing/PrinterTestSheets.h"
#include "testing/ScriptedPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr MediaCode kPaper = 4;
constexpr MediaCode kOtherPaper = 5;
constexpr int kJobs = 16;
// A station with no print started for this long, and nothing printing, has done what it can.
constexpr auto kIdle = 2s;

// Each job's photo has a colour of its own, 70 apart in red or green from every other.
COLORREF JobColour(int job)
{
    return RGB(30 + 70 * (job % 4), 30 + 70 * (job / 4), 120);
}

int JobOf(COLORREF colour)
{
    for (int job = 0; job < kJobs; ++job) {
        const COLORREF c = JobColour(job);
        if (std::abs(GetRValue(c) - GetRValue(colour)) < 24 &&
            std::abs(GetGValue(c) - GetGValue(colour)) < 24 &&
            std::abs(GetBValue(c) - GetBValue(colour)) < 24)
            return job;
    }
    return -1;
}

// One station of the test: its printers, its spooler, and on standard output a line for each print begun
// ("start") and ended ("end <job> <copies>"), "threw" where its fault struck, then "idle" once it has
// nothing left to do.
TEST(StationProcess, PrintsWhatItCanOfTheQueue)
{
    const char* connect = std::getenv("FP_STATION_ARCHIVE");
    if (!connect) GTEST_SKIP() << "run by the test of two stations";
    const std::string fault = std::getenv("FP_STATION_FAULT") ? std::getenv("FP_STATION_FAULT") : "";
    ArchiveFixture archive;
    archive.SetConnect(connect);
    CPhotoStationApp& app = archive.App();
    app.m_nSpoolerId = 0;
    // The slow station has one printer: when it begins a print, its last job has gone from the queue.
    const bool slow = fault == "slow";
    app.WriteProfileString("SCSI", "Targets", slow ? "[0,1]" : "[0,1 2]");
    app.WriteProfileInt("Program Setting", "Spool Time", 50);

    ScriptedPrinters printers;
    ScriptedDevice& first = printers.Add(0, 1);
    ScriptedDevice* second = slow ? nullptr : &printers.Add(0, 2);
    int throws = fault == "throw" ? 1 : 0;
    {
        auto lock = printers.Lock();
        first.paper = kPaper;
        // A slow station leaves a wide moment in which to end it mid-print.
        first.printTime = slow ? 1500ms : 100ms;
        if (second) {
            second->paper = kOtherPaper;
            second->printTime = 100ms;
        }
        // The second job of the first printer throws in its thread before it prints.
        int questions = 0;
        first.onMedia = [&throws, questions]() mutable {
            if (++questions != 3 || throws-- <= 0) return;
            std::printf("threw\n");
            std::fflush(stdout);
            throw std::runtime_error("status lost");
        };
    }
    std::atomic<int> printing{0};
    auto lastStart = std::chrono::steady_clock::now();
    std::mutex outputMutex;
    printers.onPrint = [&](int adapter, int target, bool started) {
        std::lock_guard lock(outputMutex);
        if (started) {
            ++printing;
            lastStart = std::chrono::steady_clock::now();
            std::printf("start\n");
        } else {
            const ScriptedPrint print = printers.Prints(adapter, target).back();
            std::printf("end %d %d\n", JobOf(print.lower), print.copies);
            --printing;
        }
        std::fflush(stdout);
    };

    CSpoolerDlg spooler;
    spooler.RecoverQueue(TRUE);
    ASSERT_TRUE(spooler.StartSpooler(0));
    for (;;) {
        std::this_thread::sleep_for(100ms);
        std::lock_guard lock(outputMutex);
        if (printing == 0 && std::chrono::steady_clock::now() - lastStart > kIdle) break;
    }
    app.m_threadGate.Stop();
    printers.onPrint = nullptr;
    std::printf("idle\n");
    std::fflush(stdout);
    EXPECT_TRUE(archive.Boxes().empty());
}

// A station process and what it has said so far.
class Station
{
public:
    Station(const std::string& connect, const std::string& fault)
    {
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.push_back("FP_STATION_ARCHIVE=" + connect);
        env.push_back("FP_STATION_FAULT=" + fault);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string filter = "--gtest_filter=StationProcess.PrintsWhatItCanOfTheQueue";
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execle(self, self, filter.c_str(), static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
        close(out[1]);
        m_out = out[0];
    }
    ~Station()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }

    // Reads what has come, at most for `wait`; false once the process has closed its output.
    bool Read(std::chrono::milliseconds wait)
    {
        if (m_out < 0) return false;
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, int(wait.count())) <= 0) return true;
        char data[4096];
        const ssize_t n = read(m_out, data, sizeof data);
        if (n <= 0) {
            close(m_out);
            m_out = -1;
            return false;
        }
        m_pending.append(data, std::size_t(n));
        for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
            lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
        return true;
    }
    // Ended with a failed test or a signal: its output is the reason.
    int Wait()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Kill()
    {
        kill(m_pid, SIGKILL);
        Wait();
    }
    bool MidPrint() const
    {
        int open = 0;
        for (const std::string& line : lines)
            open += line == "start" ? 1 : line.starts_with("end ") ? -1 : 0;
        return open > 0;
    }
    int Ends() const
    {
        int ends = 0;
        for (const std::string& line : lines)
            ends += line.starts_with("end ");
        return ends;
    }

    std::vector<std::string> lines;

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
};

// Reads every station until each has closed its output, at most for a minute.
void ReadUntilEnded(std::vector<Station*> stations)
{
    const auto end = std::chrono::steady_clock::now() + 60s;
    for (bool open = true; open && std::chrono::steady_clock::now() < end;) {
        open = false;
        for (Station* s : stations)
            open = s->Read(20ms) || open;
    }
}

TEST(CrossStationTest, EveryJobPrintsOnceThroughAThrowAKillAndRestarts)
{
    TestArchive db(TestEngine::PostgreSQL);
    FP_REQUIRE_ARCHIVE(db);
    ArchiveFixture archive;
    archive.SetConnect(db.Connect());
    archive.App().m_nSpoolerId = 0;
    std::map<int, int> copies;
    std::map<MediaCode, int> booked;
    for (int job = 0; job < kJobs; ++job) {
        const std::string path = archive.Folder() + "job" + std::to_string(job) + ".jpg";
        ASSERT_TRUE(SaveOneColourPhoto(path, JobColour(job)));
        CSpoolItem item;
        item.m_strPath = path;
        item.m_strOperator = "OP" + std::to_string(job % 3);
        item.m_fAspectRatio = 1.37f;
        item.m_nCopies = 1 + job % 3;
        item.m_nPriority = kPriorityNormal;
        const MediaCode paper = job % 2 ? kOtherPaper : kPaper;
        item.m_dwPaperMask = PaperBit(paper);
        ASSERT_TRUE(CSpoolerSet().AddJob(item, FALSE));
        copies[job] = item.m_nCopies;
        booked[paper] += item.m_nCopies;
    }

    std::vector<std::string> lines;
    {
        // One station throws once in a print job; the other prints slowly and is ended mid-print, then
        // started again.
        Station throwing(db.Connect(), "throw");
        Station slow(db.Connect(), "slow");
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!slow.MidPrint() && std::chrono::steady_clock::now() < end) {
            throwing.Read(5ms);
            slow.Read(5ms);
        }
        ASSERT_TRUE(slow.MidPrint()) << "the slow station never printed";
        slow.Kill();
        while (slow.Read(0ms)) {
        }
        Station restarted(db.Connect(), "");
        ReadUntilEnded({&throwing, &restarted});
        EXPECT_NE(std::find(throwing.lines.begin(), throwing.lines.end(), "threw"), throwing.lines.end());
        EXPECT_EQ(throwing.Wait(), 0);
        EXPECT_EQ(restarted.Wait(), 0);
        for (Station* s : {&throwing, &slow, &restarted})
            lines.insert(lines.end(), s->lines.begin(), s->lines.end());
    }
    {
        // The last start takes back what the others left printing.
        Station last(db.Connect(), "");
        ReadUntilEnded({&last});
        EXPECT_EQ(last.Wait(), 0);
        lines.insert(lines.end(), last.lines.begin(), last.lines.end());
    }

    std::map<int, int> printed;
    std::map<int, int> prints;
    for (const std::string& line : lines) {
        int job = -1, n = 0;
        if (std::sscanf(line.c_str(), "end %d %d", &job, &n) != 2) continue;
        printed[job] += n;
        ++prints[job];
    }
    std::string said;
    for (const std::string& line : lines)
        said += line + "\n";
    for (int job = 0; job < kJobs; ++job) {
        EXPECT_EQ(prints[job], 1) << "job " << job << "\n" << said;
        EXPECT_EQ(printed[job], copies[job]) << "job " << job;
    }
    EXPECT_EQ(db.Sql("SELECT COUNT(*) FROM spooler"), "0");
    EXPECT_EQ(db.Sql("SELECT formato_carta, SUM(stampate) FROM story GROUP BY formato_carta ORDER BY 1"),
              std::to_string(kPaper) + "|" + std::to_string(booked[kPaper]) + "\n" +
                  std::to_string(kOtherPaper) + "|" + std::to_string(booked[kOtherPaper]));
}

} // namespace
