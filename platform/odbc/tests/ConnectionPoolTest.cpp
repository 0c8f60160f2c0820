#include "platform/odbc/DBException.h"
#include "platform/odbc/Database.h"
#include "platform/odbc/OdbcStatement.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A temporary table lives as long as its session: finding it tells the connection that made it.
void MarkSession(const CDatabase& db)
{
    OdbcStatement(db.Connection()).Execute("CREATE TEMP TABLE pool_mark (x INTEGER)", {});
}

bool IsMarked(const CDatabase& db)
{
    try {
        OdbcStatement(db.Connection()).Execute("SELECT x FROM pool_mark", {});
        return true;
    } catch (const CDBException&) {
        return false;
    }
}

class ConnectionPoolTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_archive = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_archive);
    }

    std::unique_ptr<TestArchive> m_archive;
};

TEST_P(ConnectionPoolTest, AClosedConnectionServesTheNextOpeningAndNeverTwoAtOnce)
{
    {
        CDatabase first;
        first.OpenEx(m_archive->Connect());
        MarkSession(first);
    }
    CDatabase again;
    again.OpenEx(m_archive->Connect());
    EXPECT_TRUE(IsMarked(again));
    // While it is in use, another opening gets a connection of its own.
    CDatabase meanwhile;
    meanwhile.OpenEx(m_archive->Connect());
    EXPECT_FALSE(IsMarked(meanwhile));
    EXPECT_NE(meanwhile.Connection().Handle(), again.Connection().Handle());
    // Other time-outs, another connection.
    again.Close();
    CDatabase bounded;
    bounded.SetQueryTimeout(3);
    bounded.OpenEx(m_archive->Connect());
    EXPECT_FALSE(IsMarked(bounded));
}

TEST_P(ConnectionPoolTest, AConnectionTheDriverFailedOnOrThatKeepsItsOwnIsNotKept)
{
    {
        CDatabase failed;
        failed.OpenEx(m_archive->Connect());
        MarkSession(failed);
        EXPECT_THROW(OdbcStatement(failed.Connection()).Execute("SELECT nothing FROM nowhere", {}),
                     CDBException);
    }
    {
        CDatabase own;
        own.SetPooling(false);
        own.OpenEx(m_archive->Connect());
        MarkSession(own);
    }
    CDatabase next;
    next.OpenEx(m_archive->Connect());
    EXPECT_FALSE(IsMarked(next));
}

// The session ended while the connection was idle: the server ended it, or the archive file was deleted
// (writes to it would be lost). The next opening connects again, and fails where the archive is gone.
TEST_P(ConnectionPoolTest, AConnectionThatDiedWhileIdleIsNotHandedOut)
{
    std::string backend;
    {
        CDatabase idle;
        idle.OpenEx(m_archive->Connect());
        MarkSession(idle);
        if (GetParam() == TestEngine::PostgreSQL) {
            OdbcStatement pid(idle.Connection());
            pid.Execute("SELECT pg_backend_pid()", {});
            ASSERT_TRUE(pid.Fetch());
            backend = std::to_string(std::get<std::int32_t>(pid.Read(1, FieldKind::Long)));
        }
    }
    if (GetParam() == TestEngine::PostgreSQL) {
        EXPECT_EQ(m_archive->Sql("SELECT pg_terminate_backend(" + backend + ", 10000)"), "t");
        CDatabase next;
        next.OpenEx(m_archive->Connect());
        EXPECT_FALSE(IsMarked(next));
        return;
    }
    const std::string connect = m_archive->Connect();
    const size_t at = connect.find("Database=") + 9;
    const std::string file = connect.substr(at, connect.find(';', at) - at);
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((file + suffix).c_str());
    CDatabase next;
    EXPECT_THROW(next.OpenEx(connect), CDBException);
}

// A statement that outlasted its time-out leaves a session that may still be busy: it is never reused.
TEST_P(ConnectionPoolTest, AConnectionWhoseStatementTimedOutIsNotKept)
{
    if (GetParam() != TestEngine::PostgreSQL)
        GTEST_SKIP() << "only a server ends a statement at its time-out";
    {
        CDatabase slow;
        slow.SetQueryTimeout(1);
        slow.OpenEx(m_archive->Connect());
        MarkSession(slow);
        EXPECT_THROW(OdbcStatement(slow.Connection()).Execute("SELECT pg_sleep(60)", {}), CDBException);
    }
    CDatabase next;
    next.SetQueryTimeout(1);
    next.OpenEx(m_archive->Connect());
    EXPECT_FALSE(IsMarked(next));
}

// A forked process (a second station in a test) connects on its own and leaves its parent's idle sessions
// alone.
TEST_P(ConnectionPoolTest, AForkedProcessNeitherTakesNorEndsItsParentsConnections)
{
    {
        CDatabase parent;
        parent.OpenEx(m_archive->Connect());
        MarkSession(parent);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool own = false;
        try {
            CDatabase db;
            db.OpenEx(m_archive->Connect());
            own = !IsMarked(db);
        } catch (...) {
        }
        _exit(own ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child took its parent's connection";
    CDatabase again;
    again.OpenEx(m_archive->Connect());
    EXPECT_TRUE(IsMarked(again));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionPoolTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
