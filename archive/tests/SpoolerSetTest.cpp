// The print queue on both engines.
#include "archive/SpoolerSet.h"
#include "archive/JobClaims.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

const COleDateTime kJanuary9(2004, 1, 9, 0, 0, 0);

// Leaves the item's spooler id at its default, since AddJob files the job under the station's
// setting.
CSpoolItem Job(LONG nPriority, PaperFormatMask mask)
{
    CSpoolItem item;
    item.m_strPath = "/srv/foto/images/MARIO/12/P0000003.JPG";
    item.m_strOperator = "MARIO";
    item.m_date = kJanuary9;
    item.m_nRoll = 12;
    item.m_nCounter = 3;
    item.m_nCopies = 2;
    item.m_nPriority = nPriority;
    item.m_dwPaperMask = mask;
    return item;
}

// A set on which another station takes the job between the read and the write of the first take.
class RacedSpoolerSet : public CSpoolerSet
{
public:
    // Runs the interfering update after the job was chosen but before its row is written. The
    // callback is moved out and cleared first, so it fires once and the Edit of the next candidate
    // goes straight through. The explicit nullptr is needed because a moved-from std::function has
    // an unspecified state.
    void Edit() override
    {
        if (m_before) {
            std::function<void()> before = std::move(m_before);
            m_before = nullptr;
            before();
        }
        CSpoolerSet::Edit();
    }

    // Empty means no interference; a test sets it again for each take it wants to disturb.
    std::function<void()> m_before;
};

class SpoolerSetTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_db);
        m_archive.SetConnect(m_db->Connect());
        Station(-1);
    }

    // Changes the setting for all sets used afterwards, so one test can act as several stations in
    // turn.
    void Station(int nSpoolerId) { m_archive.App().m_nSpoolerId = nSpoolerId; }

    // Queues a job and returns its [ID].
    LONG Add(LONG nPriority, PaperFormatMask mask = PaperBit(4), BOOL bPaused = FALSE)
    {
        // The same set object adds the job and is then asked for the ID.
        CSpoolerSet set;
        set.AddJob(Job(nPriority, mask), bPaused);
        return set.GetLastInsertId();
    }

    // One line per job in queuing order, with the columns joined by a bar; Row builds the same
    // text for the expected side.
    std::string States() const { return m_db->Sql("SELECT id, stato, priorita FROM spooler ORDER BY id"); }
    static std::string Row(LONG id, LONG state, LONG priority)
    {
        return std::to_string(id) + "|" + std::to_string(state) + "|" + std::to_string(priority);
    }

    // Also records the error boxes, which is how the tests prove that an operation ran without a
    // database error.
    ArchiveFixture m_archive;
    std::unique_ptr<TestArchive> m_db;
};

TEST_P(SpoolerSetTest, AQueuedJobReadsBackWithItsLayoutAndTheQueuingStationsId)
{
    CFotoInfo photo;
    photo.m_strPath = "/srv/foto/images/L'ALBA/7/P0000012.JPG";
    photo.m_strOperator = "L'ALBA";
    photo.m_date = kJanuary9;
    photo.m_nRoll = 7;
    photo.m_nCounter = 12;
    photo.m_nPrintLayout = 3;
    photo.m_nCropLeft = -120;
    photo.m_nZoom = -3;
    photo.m_fAspectRatio = 1.5f;
    photo.m_strFgImageName = "Frame/Cuori/rosso.png";
    photo.m_strText = "Auguri\r\n%d/%m/%Y";
    photo.m_strFontName = "DejaVu Sans";
    photo.m_crTextColor = RGB(200, 10, 30);

    CSpoolItem item;
    EXPECT_EQ(item.m_nCopies + item.m_nPriority + item.m_nSpoolerId + static_cast<LONG>(item.m_dwPaperMask),
              0);
    EXPECT_FALSE(item.m_bMirror);
    item.m_nCopies = 4;
    item.m_nPriority = kPriorityHigh;
    item.m_dwPaperMask = PaperBit(4) | PaperBit(9) | PAPER_SPLIT;
    item.m_bMirror = TRUE;
    item.m_nSpoolerId = 99; // the station's setting counts, not the item's
    // Assigning a CFotoInfo replaces just the photo part: the copies, priority, paper mask and
    // mirror flag set above must survive, as the checks on m_nCopies here and on the loaded job
    // show.
    const CSpoolItem copy = (item = photo);
    EXPECT_EQ(copy.m_strPath, photo.m_strPath);
    EXPECT_EQ(item.m_nCopies, 4);
    EXPECT_EQ(item.m_nPrintLayout, 3);

    Station(7);
    EXPECT_TRUE(CSpoolerSet().AddJob(item, FALSE));
    EXPECT_TRUE(CSpoolerSet().AddJob(item, TRUE));
    // The mask has bits 4, 9 and 31 set: 16 + 512 + 2147483648 = 2147484176, which a signed 32-bit
    // column holds as -2147483120. The state is 0 for a queued job and 2 for one added paused, and
    // the spooler id is the station's 7 rather than the item's 99.
    EXPECT_EQ(
        m_db->Sql(
            "SELECT stato, spoolerid, formato_carta, numero_copie, print_layout FROM spooler ORDER BY id"),
        "0|7|-2147483120|4|3\n2|7|-2147483120|4|3");

    // The lower id is the job that was added first, the one not paused.
    const std::string id = m_db->Sql("SELECT MIN(id) FROM spooler");
    CSpoolItem loaded;
    CSpoolerSet().LoadJob(std::stol(id), loaded);
    EXPECT_EQ(loaded.m_strPath, photo.m_strPath);
    EXPECT_EQ(loaded.m_strOperator, "L'ALBA");
    EXPECT_EQ(loaded.m_date, kJanuary9);
    EXPECT_EQ(loaded.m_nRoll, 7);
    EXPECT_EQ(loaded.m_nCounter, 12);
    EXPECT_EQ(loaded.m_nPrintLayout, 3);
    EXPECT_EQ(loaded.m_nCropLeft, -120);
    EXPECT_EQ(loaded.m_nZoom, -3);
    EXPECT_FLOAT_EQ(loaded.m_fAspectRatio, 1.5f);
    EXPECT_EQ(loaded.m_strFgImageName, "Frame/Cuori/rosso.png");
    EXPECT_EQ(loaded.m_strText, "Auguri\r\n%d/%m/%Y");
    EXPECT_EQ(loaded.m_strFontName, "DejaVu Sans");
    EXPECT_EQ(loaded.m_crTextColor, RGB(200, 10, 30));
    EXPECT_EQ(loaded.m_nCopies, 4);
    EXPECT_EQ(loaded.m_nPriority, kPriorityHigh);
    EXPECT_EQ(loaded.m_nSpoolerId, 7);
    // The mask must come back from its negative column value with the top bit intact.
    EXPECT_EQ(loaded.m_dwPaperMask, PaperBit(4) | PaperBit(9) | PAPER_SPLIT);
    EXPECT_TRUE(loaded.m_bMirror);

    // A job that is gone loads nothing.
    CSpoolItem untouched;
    CSpoolerSet().LoadJob(std::stol(id) + 100, untouched);
    EXPECT_EQ(untouched.m_strPath, "");
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(SpoolerSetTest, PutBackRemaindersGoFirstThenHighPriorityNewestFirstThenNormalInQueuingOrder)
{
    CSpoolItem item;
    CSpoolerSet empty;
    // An empty queue is a normal result: -1, the set closed again and no box.
    EXPECT_EQ(empty.TakeNextJob(item, 4), -1);
    EXPECT_FALSE(empty.IsOpen());

    const LONG normal1 = Add(kPriorityNormal), normal2 = Add(kPriorityNormal);
    const LONG high1 = Add(kPriorityHigh), high2 = Add(kPriorityHigh);
    const LONG putBack = Add(kPriorityPutBack);
    std::vector<LONG> taken;
    CSpoolerSet set;
    // One set serves all the takes, so each call has to leave it closed and ready to be opened
    // again.
    for (LONG id; (id = set.TakeNextJob(item, 4)) != -1;) {
        taken.push_back(id);
        EXPECT_EQ(item.m_strPath, "/srv/foto/images/MARIO/12/P0000003.JPG");
    }
    // The stored priorities are 0 for put back, 100 for high and 200 for normal, and the lowest
    // goes first. Within high the larger id wins, within normal the smaller one.
    EXPECT_EQ(taken, (std::vector<LONG>{putBack, high2, high1, normal1, normal2}));
    // The last call found nothing and left the item as the take before it had filled it.
    EXPECT_EQ(item.m_nPriority, kPriorityNormal);
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(m_db->Sql("SELECT DISTINCT stato FROM spooler"), "1");
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(SpoolerSetTest, OnlyQueuedJobsThatAllowThePrintersPaperAreTaken)
{
    const LONG otherPaper = Add(kPriorityNormal, PaperBit(5));
    const LONG paused = Add(kPriorityNormal, PaperBit(4), TRUE);
    const LONG halfSheet = Add(kPriorityNormal, PaperBit(4) | PAPER_SPLIT);
    const LONG several = Add(kPriorityNormal, PaperBit(2) | PaperBit(4) | PaperBit(16));
    CSpoolItem item;
    // The two older jobs are passed over: one lacks the bit for paper 4, the other is paused.
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 4), halfSheet);
    // The half-sheet bit does not hinder the match on bit 4 and reaches the caller unchanged.
    EXPECT_EQ(item.m_dwPaperMask, PaperBit(4) | PAPER_SPLIT);
    // The code is taken modulo 32.
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 36), several);
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 4), -1);
    // The one job that allowed paper 16 was already taken under code 36, which is 4 modulo 32; a
    // job with several papers is printed once.
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 16), -1);
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 5), otherPaper);
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 31), -1);
    EXPECT_EQ(m_db->Sql("SELECT stato FROM spooler WHERE id = " + std::to_string(paused)), "2");
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(SpoolerSetTest, EachStationSeesTakesAndRecoversTheJobsOfItsSpoolerId)
{
    std::vector<std::pair<int, LONG>> jobs; // queuing station, job
    for (int queuedBy : {0, 3, 7, -1}) {
        Station(queuedBy);
        jobs.emplace_back(queuedBy, Add(kPriorityNormal));
    }
    struct Case
    {
        int station;
        std::vector<int> sees;
    };
    // Station 0 sees the jobs of all ids from 0 up, but not those of -1. Any other station sees
    // just its own id, so 5 finds nothing.
    const Case cases[] = {{0, {0, 3, 7}}, {3, {3}}, {7, {7}}, {-1, {-1}}, {5, {}}};
    for (const Case& c : cases) {
        Station(c.station);
        EXPECT_EQ(CSpoolerSet().CountJobs(), static_cast<LONG>(c.sees.size())) << c.station;
        std::vector<int> taken;
        CSpoolItem item;
        for (LONG id; (id = CSpoolerSet().TakeNextJob(item, 4)) != -1;) {
            // The item carries the id of the station that queued the job, even when station 0
            // takes it.
            taken.push_back(item.m_nSpoolerId);
            // Without this the claim would outlive the take: the recovery below would leave the
            // row printing, and a later case could not take the job again.
            JobClaims::Station().Release(id); // the spooler that took it ended
        }
        EXPECT_EQ(taken, c.sees) << c.station;
        // After a restart its jobs left printing are queued again; the others' stay as they are.
        m_db->Sql("UPDATE spooler SET stato = 1");
        // All four rows are marked printing, yet the count covers those within the station's
        // filter.
        EXPECT_EQ(CSpoolerSet().ResetPrintingJobs(), static_cast<LONG>(c.sees.size())) << c.station;
        std::vector<int> queued;
        for (const auto& [queuedBy, id] : jobs)
            if (m_db->Sql("SELECT stato FROM spooler WHERE id = " + std::to_string(id)) == "0")
                queued.push_back(queuedBy);
        EXPECT_EQ(queued, c.sees) << c.station;
        // Puts every row back in the queue so that the next case starts from the same state.
        m_db->Sql("UPDATE spooler SET stato = 0");
    }
    // The station is still 5, from the last case.
    EXPECT_EQ(CSpoolerSet::StationFilter(), "[SPOOLERID] = 5");
    Station(0);
    EXPECT_EQ(CSpoolerSet::StationFilter(), "[SPOOLERID] >= 0");
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(SpoolerSetTest, TheOperatorPausesReprioritisesAndDeletesJobsButAPrintingJobOnlyDeletes)
{
    const LONG job = Add(kPriorityNormal);
    const LONG putBack = Add(kPriorityPutBack);
    const LONG printing = Add(kPriorityHigh);
    // Marked in the table without a take, so the job is printing but nobody claims it.
    m_db->Sql("UPDATE spooler SET stato = 1 WHERE id = " + std::to_string(printing));

    CSpoolerSet set;
    // The argument 0 toggles between queued and paused: this call takes the state from 0 to 2, and
    // the same call below takes it back to 0.
    set.SetJobPaused(job, 0);
    EXPECT_EQ(States(), Row(job, 2, 200) + "\n" + Row(putBack, 0, 0) + "\n" + Row(printing, 1, 100));
    CSpoolItem item;
    // The other two are paused and printing, which leaves the put-back job. Its state is then
    // reset by hand so that the operator's changes can be tried on it.
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 4), putBack);
    m_db->Sql("UPDATE spooler SET stato = 0 WHERE id = " + std::to_string(putBack));
    set.SetJobPaused(job, 0);
    set.SetJobPriority(job, 1);
    set.SetJobPriority(putBack, 1);
    set.SetJobPaused(printing, 0);
    set.SetJobPriority(printing, 1);
    // The priority argument 1 switches between high and normal: 200 became 100, and the put-back 0
    // became 100 too. The printing job kept both its state and its priority.
    EXPECT_EQ(States(), Row(job, 0, 100) + "\n" + Row(putBack, 0, 100) + "\n" + Row(printing, 1, 100));
    set.SetJobPriority(job, 1);
    set.SetJobPriority(putBack, 150);
    set.SetJobPaused(putBack, kJobPaused);
    set.SetJobPaused(putBack, kJobPaused);
    // Toggled again, the first job went from 100 back to 200. Other arguments are stored as given:
    // priority 150 stands, and kJobPaused sent twice still leaves the job paused, where a toggle
    // would have queued it again.
    EXPECT_EQ(States(), Row(job, 0, 200) + "\n" + Row(putBack, 2, 150) + "\n" + Row(printing, 1, 100));
    EXPECT_FALSE(set.IsOpen());

    set.DeleteJob(printing);
    set.DeleteJob(job);
    // Deleting, pausing or reprioritising a job that is already gone does nothing and shows no
    // box, as when two operators act on the same line.
    set.DeleteJob(job);
    set.SetJobPaused(job, 0);
    set.SetJobPriority(job, 1);
    EXPECT_EQ(States(), Row(putBack, 2, 150));
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(SpoolerSetTest, AJobThatAnotherStationTakesFirstIsLeftToIt)
{
    Station(0);
    const LONG first = Add(kPriorityNormal);
    const LONG second = Add(kPriorityNormal);
    CSpoolItem mine;
    // The other station's take shows here only as the row it changed.
    const auto takenElsewhere = [&](LONG job) {
        // The id is captured by value because the callback runs later, inside TakeNextJob, when
        // this lambda's parameter no longer exists.
        return [this, job] { m_db->Sql("UPDATE spooler SET stato = 1 WHERE id = " + std::to_string(job)); };
    };
    RacedSpoolerSet set;
    set.m_before = takenElsewhere(first);
    // The take picks the first job, finds at the write that its row is no longer queued, and goes
    // on to the second within the same call.
    EXPECT_EQ(set.TakeNextJob(mine, 4), second);
    // A lost job's claim has to be given up. If it were kept, this station's recovery would treat
    // the job as being worked on.
    EXPECT_FALSE(JobClaims::Station().IsClaimed(first));
    EXPECT_TRUE(JobClaims::Station().IsClaimed(second));

    // With nothing else to take, the station gets no job this pass.
    const LONG last = Add(kPriorityNormal);
    set.m_before = takenElsewhere(last);
    // Losing the only candidate ends like an empty queue: -1, no claim left and the set closed.
    EXPECT_EQ(set.TakeNextJob(mine, 4), -1);
    EXPECT_FALSE(JobClaims::Station().IsClaimed(last));
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(m_db->Sql("SELECT DISTINCT stato FROM spooler"), "1");
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(SpoolerSetTest, RecoveryPutsBackOnlyThePrintingJobsThatNoSpoolerClaims)
{
    Station(0);
    const LONG printing = Add(kPriorityNormal);
    const LONG abandoned = Add(kPriorityNormal);
    CSpoolItem item;
    // A real take, which both marks the row printing and claims it; the next statement marks the
    // other row without a claim.
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 4), printing);
    m_db->Sql("UPDATE spooler SET stato = 1 WHERE id = " + std::to_string(abandoned));
    // The result counts the printing jobs found, including the claimed one that stays as it is;
    // just one row goes back to 0.
    EXPECT_EQ(CSpoolerSet().ResetPrintingJobs(), 2);
    EXPECT_EQ(States(), Row(printing, 1, 200) + "\n" + Row(abandoned, 0, 200));
    // Recovery must not leave a claim of its own behind, or the next take would skip the job.
    EXPECT_FALSE(JobClaims::Station().IsClaimed(abandoned));
    // Taken again, the abandoned one is claimed and not taken twice.
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 4), abandoned);
    m_db->Sql("UPDATE spooler SET stato = 0 WHERE id = " + std::to_string(abandoned));
    // The row says queued again, but the claim is still held, and that alone keeps the job from
    // being handed out a second time.
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 4), -1);
    JobClaims::Station().Release(printing);
    JobClaims::Station().Release(abandoned);
    // With both claims released, the same call now puts both rows back.
    EXPECT_EQ(CSpoolerSet().ResetPrintingJobs(), 2);
    EXPECT_EQ(States(), Row(printing, 0, 200) + "\n" + Row(abandoned, 0, 200));
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(SpoolerSetTest, TwoStationsTakingAtOnceNeverGetTheSameJob)
{
    Station(0);
    constexpr int kJobs = 24;
    std::vector<LONG> queued;
    for (int i = 0; i < kJobs; ++i)
        queued.push_back(Add(kPriorityNormal));
    // Each thread fills a vector of its own, so the results need no lock; they are read after both
    // threads have been joined.
    std::vector<LONG> taken[2];
    std::vector<std::thread> stations;
    for (std::vector<LONG>& mine : taken)
        stations.emplace_back([&mine] {
            CSpoolItem item;
            for (LONG id; (id = CSpoolerSet().TakeNextJob(item, 4)) != -1;)
                mine.push_back(id);
        });
    for (std::thread& t : stations)
        t.join();
    std::vector<LONG> all = taken[0];
    all.insert(all.end(), taken[1].begin(), taken[1].end());
    std::sort(all.begin(), all.end());
    // The ids were queued in ascending order, so the sorted union equals them only if no job was
    // taken twice and none was left out.
    EXPECT_EQ(all, queued);
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(SpoolerSetTest, AnUnreachableArchiveShowsOneBoxPerOperationAndGivesTheFailureValues)
{
    const LONG job = Add(kPriorityNormal);
    const std::string before = States();
    const std::string reachable = m_db->Connect();
    m_archive.SetConnect(UnreachableConnect(reachable));

    CSpoolItem item;
    CSpoolerSet set;
    // From here to DeleteJob eight operations fail, each with its neutral result: -1, 0, FALSE or
    // an untouched item.
    EXPECT_EQ(set.TakeNextJob(item, 4), -1);
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(item.m_strPath, "");
    EXPECT_EQ(set.CountJobs(), 0);
    EXPECT_EQ(set.ResetPrintingJobs(), 0);
    EXPECT_FALSE(set.AddJob(Job(kPriorityNormal, PaperBit(4)), FALSE));
    set.LoadJob(job, item);
    set.SetJobPaused(job, 0);
    set.SetJobPriority(job, 1);
    set.DeleteJob(job);
    EXPECT_EQ(item.m_strPath, "");
    const std::vector<RecordedBox> boxes = m_archive.Boxes();
    // One box for each of the eight calls: take, count, reset, add, load, pause, priority and
    // delete. The search from position 0 below checks that each text begins with the ODBC error
    // prefix.
    ASSERT_EQ(boxes.size(), 8u);
    for (const RecordedBox& box : boxes)
        EXPECT_EQ(box.text.rfind("ODBC Error:\n\n Error Code: -1\nDescription: ", 0), 0u) << box.text;

    m_archive.SetConnect(reachable);
    EXPECT_EQ(States(), before);
    // The failed take left neither a changed row nor a claim, so the job can be taken as soon as
    // the archive answers.
    EXPECT_EQ(CSpoolerSet().TakeNextJob(item, 4), job);
    EXPECT_EQ(m_archive.Boxes().size(), 8u);
}

// Runs every test above once per engine, with the engine's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, SpoolerSetTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace

namespace {

// The other station of the test below: a process of its own, run as this test program with the archive in
// FP_OTHER_STATION. It recovers the queue, takes the next job and ends without letting it go, as a station
// that is switched off mid-job.
TEST(OtherStation, RecoversTakesAndEndsMidJob)
{
    // In an ordinary run of the program the variable is unset and the test skips itself.
    const char* connect = std::getenv("FP_OTHER_STATION");
    if (!connect) GTEST_SKIP() << "run by the test of two stations";
    ArchiveFixture archive;
    archive.SetConnect(connect);
    archive.App().m_nSpoolerId = 0;
    CSpoolerSet().ResetPrintingJobs();
    CSpoolItem item;
    // The parent test searches the output for this exact line, so the wording must match there.
    std::printf("took %ld\n", static_cast<long>(CSpoolerSet().TakeNextJob(item, 4)));
    EXPECT_TRUE(archive.Boxes().empty());
}

// Two stations on one PostgreSQL archive: a station's recovery puts back only what no live station works on,
// and a station that ended mid-job has its row put back at the next recovery.
TEST(TwoStationsTest, RecoveryLeavesTheJobsOfALiveStationAndTakesBackThoseOfAnEndedOne)
{
    TestArchive db(TestEngine::PostgreSQL);
    FP_REQUIRE_ARCHIVE(db);
    ArchiveFixture archive;
    archive.SetConnect(db.Connect());
    archive.App().m_nSpoolerId = 0;
    CSpoolItem item = Job(kPriorityNormal, PaperBit(4));
    CSpoolerSet().AddJob(item, FALSE);
    CSpoolerSet().AddJob(item, FALSE);
    // Normal jobs go in queuing order, so this takes the lower id and MAX(id) below is the job
    // still free.
    const LONG mine = CSpoolerSet().TakeNextJob(item, 4);
    ASSERT_GT(mine, 0);
    const std::string id = db.Sql("SELECT MAX(id) FROM spooler");

    char self[4096] = {};
    // readlink writes no terminator; the zero-filled buffer, with one byte held back, supplies it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // Has to be set before popen, since the child receives its environment when it starts.
    setenv("FP_OTHER_STATION", db.Connect().c_str(), 1);
    const std::string command = std::string(self) + " --gtest_filter=OtherStation.RecoversTakesAndEndsMidJob";
    FILE* other = popen(command.c_str(), "r");
    ASSERT_NE(other, nullptr);
    std::string output;
    char line[512];
    // Reads until the child closes its output, so that it cannot block on a full pipe before
    // pclose waits for it.
    while (std::fgets(line, sizeof line, other))
        output += line;
    // Zero means that the child exited normally with all its checks passed.
    EXPECT_EQ(pclose(other), 0) << output;
    unsetenv("FP_OTHER_STATION");
    // The other station left this station's job alone and took the free one, then ended with it.
    EXPECT_NE(output.find("took " + id + "\n"), std::string::npos) << output;
    EXPECT_EQ(db.Sql("SELECT stato FROM spooler ORDER BY id"), "1\n1");

    // Its row comes back at this station's recovery; this station's own stays printing.
    EXPECT_EQ(CSpoolerSet().ResetPrintingJobs(), 2);
    EXPECT_EQ(db.Sql("SELECT stato FROM spooler ORDER BY id"), "1\n0");
    JobClaims::Station().Release(mine);
    EXPECT_TRUE(archive.Boxes().empty());
}

} // namespace
