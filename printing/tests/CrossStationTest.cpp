// Printing stations on one PostgreSQL archive, each a process of its own with its printers and a scripted
// operator: a mixed queue of full sheets of one or several cells and half sheets is printed once and never
// lost, through a print error
// answered yes and one answered no, a printer switched off and on, a throwing print job, a station killed
// mid-print and restarted, and a last restart that takes what was left.
#include "archive/PaperFormatMask.h"
#include "archive/SpoolerSet.h"
#include "archive/StoryCode.h"
#include "archive/tests/ArchiveFixture.h"
#include "imaging/ResourceList.h"
#include "platform/testing/TestArchive.h"
#include "printing/SpoolerDlg.h"
#include "resources/starter/ResourceTree.h"
#include "station/App.h"
#include "testing/PrinterTestSheets.h"
#include "testing/ScriptedPrinters.h"
#include "testing/SimulatedAspi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
// Only the station killed mid-print, its restart and the last station print on it.
constexpr MediaCode kThirdPaper = 6;
// A station with nothing printing has done what it can once the queue is empty, or when no print started for
// this long since its last; before its first print it waits longer, as a loaded machine may start it slowly.
constexpr auto kIdle = 2s;
constexpr auto kFirstPrintWait = 20s;
constexpr int kYes = 1;
constexpr int kNo = 2;
// The title of the pool's question whether to search for printers again (the others name an address).
constexpr const char* kRescanTitle = "FOTO PIAZZA: errore in stampa|";

// The sheet templates of the stations' list, by index: the one-cell default, then the resource tree's two
// cells on the lower half and four cells, one to a quarter of the sheet. Past the list's end is the default.
constexpr int kOneCell = 0;
constexpr int kTwoCells = 1;
constexpr int kFourCells = 2;
constexpr int kPastTheList = 9;

struct QueuedJob
{
    MediaCode paper;
    LONG copies;
    bool half;
    int layout = kOneCell;
};

// Halves of one paper add up to an even number of copies, so each finds a partner in the end.
constexpr QueuedJob kQueue[] = {
    {kPaper, 1, false, kTwoCells},
    {kOtherPaper, 2, false, kFourCells},
    {kPaper, 1, true},
    {kOtherPaper, 1, true},
    {kThirdPaper, 1, false, kFourCells},
    {kPaper, 3, false},
    {kOtherPaper, 4, true},
    {kPaper, 3, true},
    {kOtherPaper, 1, false},
    {kPaper, 2, false, kTwoCells},
    {kThirdPaper, 2, false},
    {kOtherPaper, 1, true},
    {kPaper, 2, true},
    {kOtherPaper, 3, false, kTwoCells},
    {kPaper, 1, false},
    {kOtherPaper, 2, true},
    {kThirdPaper, 1, false, kTwoCells},
    {kPaper, 2, false},
    {kOtherPaper, 1, false, kPastTheList},
    {kThirdPaper, 1, false},
};
constexpr int kJobs = static_cast<int>(std::size(kQueue));

// Each job's photo has a colour of its own, 70 apart in red, green or blue from every other.
COLORREF JobColour(int job)
{
    return RGB(30 + 70 * (job % 4), 30 + 70 * (job / 4 % 4), 120 + 70 * (job / 16));
}

// Where no photo lies, the sheet stays white.
constexpr int kBlank = -2;

// The job whose colour it is, kBlank for white, else -1.
int JobOf(COLORREF colour)
{
    if (GetRValue(colour) > 250 && GetGValue(colour) > 250 && GetBValue(colour) > 250) return kBlank;
    for (int job = 0; job < kJobs; ++job) {
        const COLORREF c = JobColour(job);
        if (std::abs(GetRValue(c) - GetRValue(colour)) < 24 &&
            std::abs(GetGValue(c) - GetGValue(colour)) < 24 &&
            std::abs(GetBValue(c) - GetBValue(colour)) < 24)
            return job;
    }
    return -1;
}

// The operator of a station without windows: each notice and question is told to `onAnswer` as it was
// asked (title and text, lines joined by '|') and answered by the first rule whose words it holds, after the
// rule's deed; what no rule answers gets a no.
class ScriptedOperator : public OperatorRequests
{
public:
    struct Rule
    {
        std::string words;
        int answer;
        std::function<void()> deed;
    };

    int ShowMessageBox(const std::string& title, const std::string& message, DWORD, LONG) override
    {
        return Answer(title + "|" + message);
    }
    int ShowEventSelector(const std::string& title, const std::string& message, std::string&, std::string&,
                          DWORD) override
    {
        return Answer(title + "|" + message);
    }
    int ShowSpooler(const std::string& message, const std::optional<std::string>& detail, DWORD) override
    {
        return Answer(message + "|" + detail.value_or(""));
    }

    std::vector<Rule> rules;
    std::function<void(const std::string& asked, int answer)> onAnswer;

private:
    int Answer(std::string asked)
    {
        std::replace(asked.begin(), asked.end(), '\n', '|');
        int answer = kNo;
        for (Rule& rule : rules)
            if (asked.find(rule.words) != std::string::npos) {
                if (rule.deed) rule.deed();
                answer = rule.answer;
                break;
            }
        onAnswer(asked, answer);
        return answer;
    }
};

// What a sheet shows: the job (or kBlank) at the middle of each quarter, lower left, lower right, upper left,
// upper right, then its copies.
std::string Sheet(const ScriptedPrint& print)
{
    std::string sheet;
    for (COLORREF quarter : print.quarters)
        sheet += std::to_string(JobOf(quarter)) + " ";
    return sheet + std::to_string(print.copies);
}

// One station of the test: its printers, its operator, its spooler on the sheet templates of the resource
// tree, and on standard output a line for each print begun ("start") and ended ("end <sheet>"), each question
// and its answer ("asked <answer> <question>"), "threw" where its print job threw, then the sheets given up
// ("abandoned <sheet>") and "idle" once it has nothing left to do.
//   faults  printers for the first two papers; the first fails its first print (retried), and its job
//           throws at the second setup; the second fails its first print (not retried)
//   slow    one slow printer for the third paper, for a wide moment in which to end it mid-print
//   offon   the same station started again: its printer is switched off after its first print and on again
//           by the operator when the pool asks whether to search again
//   (none)  printers for the three papers
TEST(StationProcess, PrintsWhatItCanOfTheQueue)
{
    const char* connect = std::getenv("FP_STATION_ARCHIVE");
    if (!connect) GTEST_SKIP() << "run by the test of the stations";
    const std::string fault = std::getenv("FP_STATION_FAULT") ? std::getenv("FP_STATION_FAULT") : "";
    ArchiveFixture archive;
    archive.SetConnect(connect);
    CPhotoStationApp& app = archive.App();
    app.m_nSpoolerId = 0;
    app.WriteProfileInt("Program Setting", "Spool Time", 50);

    SimulatedAspi aspi;
    ScriptedPrinters printers;
    std::map<int, MediaCode> papers; // by target on adapter 0
    if (fault == "faults")
        papers = {{1, kPaper}, {2, kOtherPaper}};
    else if (fault == "slow" || fault == "offon")
        papers = {{1, kThirdPaper}};
    else
        papers = {{1, kPaper}, {2, kOtherPaper}, {3, kThirdPaper}};
    std::map<int, ScriptedDevice*> devices;
    std::string targets;
    for (const auto& [target, paper] : papers) {
        devices[target] = &printers.Add(0, target);
        auto lock = printers.Lock();
        devices[target]->paper = paper;
        devices[target]->printTime = fault == "slow" ? 1500ms : 100ms;
        targets += (targets.empty() ? "" : " ") + std::to_string(target);
    }
    app.WriteProfileString("SCSI", "Targets", "[0," + targets + "]");

    std::mutex outputMutex;
    const auto say = [&](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    ScriptedOperator scripted;
    scripted.onAnswer = [&](const std::string& asked, int answer) {
        std::lock_guard lock(outputMutex);
        say("asked " + std::to_string(answer) + " " + asked);
    };
    if (fault == "faults") {
        auto lock = printers.Lock();
        devices[1]->failures = {"Carta inceppata"};
        devices[2]->failures = {"Nastro esaurito"};
        int setups = 0;
        devices[1]->onSetup = [&, setups]() mutable {
            if (++setups != 2) return;
            say("threw");
            throw std::runtime_error("status lost");
        };
        scripted.rules = {{"Carta inceppata", kYes, nullptr}, {"Nastro esaurito", kNo, nullptr}};
    }
    if (fault == "offon") scripted.rules = {{kRescanTitle, kYes, [&] { printers.Switch(0, 1, true); }}};

    std::atomic<int> printing{0};
    auto lastStart = std::chrono::steady_clock::now();
    bool printed = false;
    bool switchedOff = false;
    printers.onPrint = [&](int adapter, int target, bool started) {
        std::lock_guard lock(outputMutex);
        if (started) {
            ++printing;
            printed = true;
            lastStart = std::chrono::steady_clock::now();
            say("start");
            return;
        }
        say("end " + Sheet(printers.Prints(adapter, target).back()));
        --printing;
        // Its only printer goes away between two jobs.
        if (fault == "offon" && !switchedOff) {
            switchedOff = true;
            printers.Switch(adapter, target, false);
        }
    };

    ASSERT_TRUE(resource_tree::Write(archive.Folder()));
    CResourceList<CSheetTemplate> templates;
    templates.Scan(archive.Folder() + "Layout/", "*.txt");
    CSpoolerDlg spooler;
    spooler.SetOperator(&scripted);
    spooler.SetSheetTemplates(&templates);
    spooler.RecoverQueue(TRUE);
    ASSERT_TRUE(spooler.StartSpooler(0));
    for (;;) {
        std::this_thread::sleep_for(100ms);
        std::lock_guard lock(outputMutex);
        const auto quiet = std::chrono::steady_clock::now() - lastStart;
        if (printing == 0 && (quiet > (printed ? kIdle : kFirstPrintWait) || CSpoolerSet().CountJobs() == 0))
            break;
    }
    app.m_threadGate.Stop();
    printers.onPrint = nullptr;
    std::lock_guard lock(outputMutex);
    auto devicesLock = printers.Lock();
    for (const auto& [target, device] : devices) {
        for (const ScriptedPrint& print : device->abandoned)
            say("abandoned " + Sheet(print));
        EXPECT_EQ(device->refused, 0) << "target " << target;
    }
    // The first search without a printer rescans silently, the next one after the operator's yes.
    if (fault == "offon") {
        EXPECT_EQ(aspi.Bus().Rescans(), (std::vector<int>{0, 0}));
    }
    say("idle");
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

// What the stations said they printed and gave up, in pictures per job, as the spooler books them: a full
// sheet is a picture per copy whatever its cells, a half sheet one per copy on each half.
struct Pictures
{
    std::map<int, int> printed;
    std::map<int, int> abandoned;
    std::map<LONG, int> booked; // by Story code
    int misplaced = 0;          // sheets with a colour of no job, or not as its job's template places it
};

// The job of the lower half and, for a half sheet, that of the upper one; -1 when the quarters are not as
// the lower job's template, or its pairing, puts them.
std::pair<int, int> JobsOf(const int quarter[4])
{
    const int lower = quarter[0];
    if (lower < 0 || quarter[1] != lower) return {-1, -1};
    const QueuedJob& job = kQueue[lower];
    if (job.half) {
        const int upper = quarter[2];
        const bool paired =
            upper >= 0 && quarter[3] == upper && kQueue[upper].half && kQueue[upper].paper == job.paper;
        return paired ? std::pair(lower, upper) : std::pair(-1, -1);
    }
    const int above = job.layout == kTwoCells ? kBlank : lower;
    return quarter[2] == above && quarter[3] == above ? std::pair(lower, lower) : std::pair(-1, -1);
}

Pictures Count(const std::vector<std::string>& lines)
{
    Pictures pictures;
    for (const std::string& line : lines) {
        int quarter[4] = {-1, -1, -1, -1}, copies = 0;
        char kind[16] = {};
        if (std::sscanf(line.c_str(), "%15s %d %d %d %d %d", kind, &quarter[0], &quarter[1], &quarter[2],
                        &quarter[3], &copies) != 6)
            continue;
        const std::string what = kind;
        if (what != "end" && what != "abandoned") continue;
        const auto [lower, upper] = JobsOf(quarter);
        if (lower < 0) {
            ++pictures.misplaced;
            continue;
        }
        std::map<int, int>& count = what == "end" ? pictures.printed : pictures.abandoned;
        const QueuedJob& job = kQueue[lower];
        count[lower] += copies;
        if (job.half) count[upper] += copies;
        if (what == "end")
            pictures.booked[PrintStoryCode(job.paper, false, job.half)] += job.half ? 2 * copies : copies;
    }
    return pictures;
}

bool Said(const Station& station, const std::string& line)
{
    return std::find(station.lines.begin(), station.lines.end(), line) != station.lines.end();
}

TEST(CrossStationTest, EveryJobPrintsOnceThroughErrorsAPrinterOffAndOnAThrowAKillAndRestarts)
{
    TestArchive db(TestEngine::PostgreSQL);
    FP_REQUIRE_ARCHIVE(db);
    ArchiveFixture archive;
    archive.SetConnect(db.Connect());
    archive.App().m_nSpoolerId = 0;
    for (int job = 0; job < kJobs; ++job) {
        const std::string path = archive.Folder() + "job" + std::to_string(job) + ".jpg";
        ASSERT_TRUE(SaveOneColourPhoto(path, JobColour(job)));
        CSpoolItem item;
        item.m_strPath = path;
        item.m_strOperator = "OP" + std::to_string(job % 3);
        item.m_fAspectRatio = 1.37f;
        item.m_nCopies = kQueue[job].copies;
        item.m_nPrintLayout = kQueue[job].layout;
        item.m_nPriority = kPriorityNormal;
        item.m_dwPaperMask = PaperBit(kQueue[job].paper) | (kQueue[job].half ? PAPER_SPLIT : 0);
        ASSERT_TRUE(CSpoolerSet().AddJob(item, FALSE));
    }

    std::vector<std::string> lines;
    {
        // One station meets the print errors and the throw; the other, the only one for the third paper,
        // prints slowly and is ended mid-print, then started again, and its printer goes away and comes
        // back.
        Station faults(db.Connect(), "faults");
        Station slow(db.Connect(), "slow");
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!slow.MidPrint() && std::chrono::steady_clock::now() < end) {
            faults.Read(5ms);
            slow.Read(5ms);
        }
        ASSERT_TRUE(slow.MidPrint()) << "the slow station never printed";
        slow.Kill();
        while (slow.Read(0ms)) {
        }
        Station restarted(db.Connect(), "offon");
        ReadUntilEnded({&faults, &restarted});
        EXPECT_TRUE(Said(faults, "threw"));
        EXPECT_TRUE(
            Said(faults, "asked 1 FOTO PIAZZA: errore in stampa (0,1)|Carta inceppata|Si vuole ritentare"));
        EXPECT_TRUE(
            Said(faults, "asked 2 FOTO PIAZZA: errore in stampa (0,2)|Nastro esaurito|Si vuole ritentare"));
        // The printer switched off is found again after the operator's yes, and prints on.
        const auto rescan =
            std::find_if(restarted.lines.begin(), restarted.lines.end(), [](const std::string& l) {
                return l.starts_with(std::string("asked 1 ") + kRescanTitle);
            });
        ASSERT_NE(rescan, restarted.lines.end());
        EXPECT_TRUE(std::any_of(rescan, restarted.lines.end(),
                                [](const std::string& l) { return l.starts_with("end "); }));
        EXPECT_EQ(faults.Wait(), 0);
        EXPECT_EQ(restarted.Wait(), 0);
        for (Station* s : {&faults, &slow, &restarted})
            lines.insert(lines.end(), s->lines.begin(), s->lines.end());
    }
    {
        // The last start takes back what the others left printing or waiting for a partner.
        Station last(db.Connect(), "");
        ReadUntilEnded({&last});
        EXPECT_EQ(last.Wait(), 0);
        lines.insert(lines.end(), last.lines.begin(), last.lines.end());
    }

    std::string said;
    for (const std::string& line : lines)
        said += line + "\n";
    const Pictures pictures = Count(lines);
    EXPECT_EQ(pictures.misplaced, 0) << said;
    // One sheet was given up: the no.
    EXPECT_FALSE(pictures.abandoned.empty()) << said;
    for (int job = 0; job < kJobs; ++job) {
        const auto count = [job](const std::map<int, int>& m) { return m.contains(job) ? m.at(job) : 0; };
        EXPECT_EQ(count(pictures.printed) + count(pictures.abandoned), kQueue[job].copies)
            << "job " << job << "\n"
            << said;
    }
    std::string story;
    for (const auto& [code, sum] : pictures.booked)
        story += (story.empty() ? "" : "\n") + std::to_string(code) + "|" + std::to_string(sum);
    EXPECT_EQ(db.Sql("SELECT COUNT(*) FROM spooler"), "0");
    EXPECT_EQ(db.Sql("SELECT formato_carta, SUM(stampate) FROM story GROUP BY formato_carta ORDER BY 1"),
              story);
}

} // namespace
