// DAO recordsets used from worker threads: the main sheet, once initialised, carries each operation out on
// the main thread, refused operations are tried again, and a failure reaches the worker as the set's last
// error.
#include "archive/MultiDaoRecordSet.h"
#include "platform/testing/Deadline.h"
#include "platform/ui/WindowMessages.h"
#include "station/MainSheet.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

namespace {

// The code of a refused operation, expected back unchanged in the set's last error.
constexpr LONG kBusy = 3260;

// A DAO engine in memory over one table of names. Like the real one, a cursor refuses to be used from any
// thread but the one that opened it; it can be told to refuse the next operations as busy.
struct FakeEngine
{
    std::vector<std::string> rows = {"ANNA", "BRUNO", "CARLA", "BRUNO"};
    // Counts down: while it is above 0, each check takes one off and throws.
    int refusals = 0;
    // Refused tries are counted as well.
    int operations = 0;
    std::vector<std::thread::id> threads;
    // The fixture's own database counts as one from the start.
    int databasesOpen = 0;
    std::thread::id databaseClosedOn;
};

// Each method calls Check before it touches the rows, mostly through the comma operator, so a
// refused or misplaced call throws before any result is made or the position moves. Position 0 is
// the first row, a negative one is BOF and the number of rows is EOF.
class FakeCursor : public DaoCursor
{
public:
    FakeCursor(FakeEngine& engine, std::string sql) : m_engine(engine), m_sql(std::move(sql)) {}

    void Close() override { Check(); }
    bool IsBOF() override { return Check(), m_engine.rows.empty() || m_position < 0; }
    bool IsEOF() override { return Check(), m_position >= static_cast<long>(m_engine.rows.size()); }
    bool IsDeleted() override { return Check(), false; }
    bool IsFieldDirty(void*) override { return Check(), false; }
    bool IsFieldNull(void* field) override { return Check(), field == nullptr; }
    bool IsFieldNullable(void*) override { return Check(), true; }
    std::string GetName() override { return Check(), "Persone"; }
    short GetType() override { return Check(), CDaoRecordset::dbOpenDynaset; }
    std::string GetSQL() override { return Check(), m_sql; }
    short GetEditMode() override { return Check(), 0; }
    DaoBookmark GetLastModifiedBookmark() override { return Check(), DaoBookmark{}; }
    long GetRecordCount() override { return Check(), static_cast<long>(m_engine.rows.size()); }
    void Move(long rows) override
    {
        Check();
        // From row 3 of 4, a move by 1 reaches EOF without an error, and the next one throws.
        // IsEOF checks again, so a successful Move counts as two operations.
        if (IsEOF() && rows > 0) throw CDaoException(3021, {3021, "DAO", "No current record."});
        m_position += rows;
    }
    void MoveFirst() override { Check(), m_position = 0; }
    void MoveLast() override { Check(), m_position = static_cast<long>(m_engine.rows.size()) - 1; }
    // The filter is the name looked for.
    bool Find(long findType, const std::string& filter) override
    {
        Check();
        const long n = static_cast<long>(m_engine.rows.size());
        const bool forward =
            findType == CDaoRecordset::AFX_DAO_NEXT || findType == CDaoRecordset::AFX_DAO_FIRST;
        // Next and previous start beside the current row, so a match is not found twice. With
        // BRUNO in rows 1 and 3, the first search stops at 1, the next starts at 2 and stops at 3,
        // and one more starts at 4 and fails.
        long p = findType == CDaoRecordset::AFX_DAO_FIRST  ? 0
                 : findType == CDaoRecordset::AFX_DAO_LAST ? n - 1
                 : forward                                 ? m_position + 1
                                                           : m_position - 1;
        // The position changes on a match only; a failed search stays where it was.
        for (; p >= 0 && p < n; p += forward ? 1 : -1)
            if (m_engine.rows[static_cast<size_t>(p)] == filter) return m_position = p, true;
        return false;
    }
    // The row number in one byte, enough for the few rows here. It does not depend on the cursor,
    // so bookmarks from two sets over the same rows can be compared.
    DaoBookmark GetBookmark() override { return Check(), DaoBookmark{static_cast<BYTE>(m_position)}; }
    void SetBookmark(const DaoBookmark& bookmark) override
    {
        Check();
        if (bookmark.size() != 1) throw CDaoException(3159, {3159, "DAO", "Not a valid bookmark."});
        m_position = bookmark[0];
    }
    void AddNew() override { Check(); }
    void Edit() override { Check(); }
    void Update() override { Check(); }
    void Delete() override { Check(); }
    void CancelUpdate() override { Check(); }
    void Requery() override { Check(), m_position = 0; }

private:
    // The thread is tested first, so a call from the wrong thread is neither counted nor uses up a
    // refusal. The call is recorded before the refusal is thrown.
    void Check()
    {
        if (std::this_thread::get_id() != m_thread)
            throw CDaoException(-1, {-1, "DAO", "The object was used on a thread that did not make it."});
        m_engine.threads.push_back(std::this_thread::get_id());
        ++m_engine.operations;
        if (m_engine.refusals > 0) {
            --m_engine.refusals;
            throw CDaoException(kBusy, {kBusy, "DAO", "Table is locked."});
        }
    }

    FakeEngine& m_engine;
    const std::string m_sql;
    // Set at construction, so the cursor belongs to the thread that called OpenCursor.
    const std::thread::id m_thread = std::this_thread::get_id();
    long m_position = 0;
};

class FakeDatabase : public CDaoDatabase
{
public:
    explicit FakeDatabase(FakeEngine& engine) : m_engine(engine) { ++m_engine.databasesOpen; }
    bool IsOpen() const override { return m_open; }
    // Only Close lowers the count; destroying the object does not. A count that went down
    // therefore proves that Close was called.
    void Close() override
    {
        // A second Close must not lower the count again or overwrite the thread of the first.
        if (!m_open) return;
        m_open = false;
        --m_engine.databasesOpen;
        m_engine.databaseClosedOn = std::this_thread::get_id();
    }
    std::unique_ptr<DaoCursor> OpenCursor(int, const std::string& sql, int) override
    {
        return std::make_unique<FakeCursor>(m_engine, sql);
    }

private:
    FakeEngine& m_engine;
    bool m_open = true;
};

class MultiDaoRecordSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_test.QueueOnlyStation(m_archive.Archive().Connect());
        m_sheet.OnInitDialog();
        // Replaces the real wait, so the tests take no time over retries; each pause must still
        // ask for 1000 ms.
        SetMultiDaoPause([this](unsigned ms) {
            EXPECT_EQ(ms, 1000u);
            ++m_pauses;
        });
    }
    void TearDown() override
    {
        // The pause hook, and the factory one test installs, capture this fixture and must not
        // outlive it.
        SetMultiDaoPause({});
        fp::dao::SetDefaultDatabaseFactory({});
        m_sheet.OnDestroy();
    }

    // Runs `work` on a worker thread while this, the main thread, serves the sheet's messages.
    template <typename Work> auto OnWorker(Work work)
    {
        // The async policy forces a new thread; the default one could defer the work and run it on
        // this thread. This thread must keep pumping rather than block on the future, because the
        // worker waits for it to carry out the calls.
        auto done = std::async(std::launch::async, work);
        return PumpUntil(done);
    }

    bool AllOnMainThread() const
    {
        return std::all_of(m_engine.threads.begin(), m_engine.threads.end(),
                           [&](std::thread::id t) { return t == m_main; });
    }

    TestApp m_test;
    SheetArchive m_archive{m_test.App()};
    CMainSheet m_sheet;
    FakeEngine m_engine;
    // Declared after the engine, whose count its constructor raises.
    FakeDatabase m_database{m_engine};
    int m_pauses = 0;
    const std::thread::id m_main = std::this_thread::get_id();
};

TEST_F(MultiDaoRecordSetTest, OnTheMainThreadARefusedOperationIsTriedFiveTimesInAll)
{
    CMultiDaoRecordSet set(&m_database);
    set.Open();
    // Four tries are refused and the fifth succeeds, with one pause between tries.
    m_engine.refusals = 4;
    EXPECT_FALSE(set.IsEOF());
    EXPECT_EQ(m_pauses, 4);

    m_pauses = 0;
    // The fifth refusal is thrown at once, with no pause after it, so there are four pauses again.
    m_engine.refusals = 5;
    EXPECT_THROW(set.MoveNext(), CDaoException);
    EXPECT_EQ(m_pauses, 4);
    // Close tries once and drops the refusal after a pause.
    m_pauses = 0;
    m_engine.refusals = 1;
    set.Close();
    EXPECT_EQ(m_pauses, 1);
    EXPECT_FALSE(set.IsOpen());
}

TEST_F(MultiDaoRecordSetTest, AWorkersCallsRunOnTheMainThreadWithTheSameResults)
{
    // Run on the main thread first to get the bookmarks the worker must reproduce: row 1, then row
    // 3.
    CMultiDaoRecordSet mainSet(&m_database);
    mainSet.Open(CDaoRecordset::dbOpenDynaset, "SELECT * FROM Persone");
    ASSERT_TRUE(mainSet.FindFirst("BRUNO"));
    const DaoBookmark found = mainSet.GetBookmark();
    ASSERT_TRUE(mainSet.FindNext("BRUNO"));
    const DaoBookmark foundNext = mainSet.GetBookmark();
    mainSet.Close();

    CMultiDaoRecordSet set(&m_database);
    // Forgets the calls of the first set, so that only the worker's are judged.
    m_engine.threads.clear();
    OnWorker([&] {
        set.Open(CDaoRecordset::dbOpenDynaset, "SELECT * FROM Persone");
        EXPECT_TRUE(set.IsOpen());
        EXPECT_EQ(set.GetSQL(), "SELECT * FROM Persone");
        EXPECT_EQ(set.GetName(), "Persone");
        EXPECT_EQ(set.GetRecordCount(), 4);
        EXPECT_TRUE(set.FindFirst("BRUNO"));
        EXPECT_EQ(set.GetBookmark(), found);
        EXPECT_TRUE(set.Find(CDaoRecordset::AFX_DAO_NEXT, "BRUNO"));
        EXPECT_EQ(set.GetBookmark(), foundNext);
        EXPECT_FALSE(set.FindNext("BRUNO"));
        set.SetBookmark(found);
        // From row 1 to row 2 and back by -1, which must end on the same bookmark.
        set.MoveNext();
        const long back = -1;
        set.Move(back);
        EXPECT_EQ(set.GetBookmark(), found);
        EXPECT_EQ(set.m_pLastError, nullptr);
        set.Close();
        EXPECT_FALSE(set.IsOpen());
        // The whole set read from the worker, then closed.
        EXPECT_TRUE(set.ScanToEnd());
        EXPECT_FALSE(set.IsOpen());
        return 0;
    });
    // AllOnMainThread is also true of an empty list; this bound shows that the calls did reach the
    // engine.
    EXPECT_GE(m_engine.threads.size(), 15u);
    EXPECT_TRUE(AllOnMainThread());
}

TEST_F(MultiDaoRecordSetTest, WithoutAMainSheetAWorkerGetsTheDefaultsAndNothingIsSent)
{
    CMultiDaoRecordSet set(&m_database);
    set.Open();
    // Takes away the window the worker's calls are sent to. The set stays open, yet the worker is
    // told it is not, since each call gives its default.
    fp::ui::SetMainWindowHandler({});
    const int before = m_engine.operations;
    OnWorker([&] {
        EXPECT_EQ(set.GetName(), "ERROR");
        EXPECT_EQ(set.GetSQL(), "ERROR");
        EXPECT_FALSE(set.IsEOF());
        EXPECT_FALSE(set.IsOpen());
        EXPECT_FALSE(set.FindFirst("ANNA"));
        EXPECT_EQ(set.GetRecordCount(), 0);
        EXPECT_TRUE(set.GetBookmark().empty());
        set.MoveNext();
        return 0;
    });
    EXPECT_EQ(m_engine.operations, before);
}

TEST_F(MultiDaoRecordSetTest, AFailureInEveryRoundIsTheLastErrorUntilTheNextCallButDelete)
{
    CMultiDaoRecordSet set(&m_database);
    set.Open();
    // Five rounds of five tries.
    m_engine.refusals = 25;
    OnWorker([&] {
        // On a worker the failure is not thrown: the call returns its default and the error is
        // kept in the set.
        EXPECT_FALSE(set.IsBOF());
        EXPECT_NE(set.m_pLastError, nullptr);
        return 0;
    });
    ASSERT_NE(set.m_pLastError, nullptr);
    EXPECT_EQ(set.m_pLastError->m_scode, kBusy);
    EXPECT_EQ(set.m_pLastError->m_errorInfo.m_lErrorCode, kBusy);
    EXPECT_EQ(set.m_pLastError->m_errorInfo.m_strDescription, "Table is locked.");
    // Four pauses inside each of the five rounds and one between rounds: 20 + 4 = 24.
    EXPECT_EQ(m_pauses, 5 * 4 + 4);
    EXPECT_EQ(m_engine.refusals, 0);

    // This Delete succeeds, yet leaves the old error in place; the IsEOF after it clears the
    // error.
    OnWorker([&] {
        set.Delete();
        return 0;
    });
    EXPECT_NE(set.m_pLastError, nullptr);
    OnWorker([&] { return set.IsEOF(); });
    EXPECT_EQ(set.m_pLastError, nullptr);

    // A scan that fails ends instead of waiting for an end that never comes.
    m_engine.refusals = 1000;
    EXPECT_FALSE(OnWorker([&] { return set.ScanToEnd(); }));
    m_engine.refusals = 0;
}

TEST_F(MultiDaoRecordSetTest, ASetThatOpenedItsOwnDatabaseHasTheMainThreadCloseIt)
{
    fp::dao::SetDefaultDatabaseFactory([this] { return std::make_unique<FakeDatabase>(m_engine); });
    OnWorker([&] {
        // The set lives inside the worker's function, so its destructor runs on the worker, while
        // the database it opened must be closed on the main thread.
        CMultiDaoRecordSet set;
        set.Open();
        EXPECT_TRUE(set.IsOpen());
        // The fixture's database and the one the factory made.
        EXPECT_EQ(m_engine.databasesOpen, 2);
        return 0;
    });
    EXPECT_EQ(m_engine.databasesOpen, 1);
    EXPECT_EQ(m_engine.databaseClosedOn, m_main);
    EXPECT_TRUE(AllOnMainThread());
    // Without an engine a set cannot open.
    fp::dao::SetDefaultDatabaseFactory({});
    CMultiDaoRecordSet set;
    EXPECT_THROW(set.Open(), CDaoException);
}

} // namespace
