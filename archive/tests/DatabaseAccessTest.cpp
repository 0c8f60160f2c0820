/*
 * Runs recordset operations through RunDbOperation and checks both of its outcomes: the lambda's
 * own result, or one message box plus the failure value when the database raises an error. The
 * connection string is an application setting that changes between operations, so the tests move
 * from an unreachable archive to a working one without rebuilding anything. A parameterised part
 * then writes operator names full of quotes and wildcards and looks each one up again on both
 * engines.
 */
#include "archive/DatabaseAccess.h"
#include "archive/EventSet.h"
#include "archive/SqlLiterals.h"
#include "archive/StorySet.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

class DatabaseAccessTest : public ::testing::Test
{
protected:
    // One operation of the pattern: the number of events, or -1.
    int CountEvents()
    {
        CEventSet set;
        // The -1 comes back only when the lambda raises a database error. An empty table gives 0,
        // so the callers can tell the two apart.
        return RunDbOperation(set, -1, [&] {
            set.Open();
            int n = 0;
            for (; !set.IsEOF(); set.MoveNext())
                ++n;
            set.Close();
            return n;
        });
    }

    ArchiveFixture m_archive;
};

TEST_F(DatabaseAccessTest, TheErrorTextKeepsTheMinusSignAndEveryLineOfTheDescription)
{
    EXPECT_EQ(GetOdbcErrorText(CDBException(-1, "[unixODBC]prima\nseconda")),
              "ODBC Error:\n\n Error Code: -1\nDescription: [unixODBC]prima\nseconda");
    EXPECT_EQ(GetOdbcErrorText(CDBException(-2, "x")), "ODBC Error:\n\n Error Code: -2\nDescription: x");
}

TEST_F(DatabaseAccessTest, TheConnectionIsTheSettingReadAtEveryOpenWithItsDefaultWrittenBack)
{
    // This has to run before SetConnect, while the setting is still absent, or the default would
    // not be written back.
    EXPECT_EQ(CountEvents(), -1); // no data source Data here
    EXPECT_EQ(m_archive.App().GetProfileString("Program Setting", "ODBC Default Connection", ""),
              "ODBC;DSN=Data");

    TestArchive archive(TestEngine::SQLite);
    FP_REQUIRE_ARCHIVE(archive);
    m_archive.SetConnect(archive.Connect());
    EXPECT_EQ(CountEvents(), 0);
}

TEST_F(DatabaseAccessTest, AnUnreachableArchiveShowsTheBoxOnceFailsAndTheNextOperationConnectsAgain)
{
    TestArchive archive(TestEngine::SQLite);
    FP_REQUIRE_ARCHIVE(archive);
    TempFolder later;
    const std::string file = later.Path() + "archivio.sqlite";
    // NoCreat=1 stops the SQLite driver from making the missing file, so the connection itself
    // fails. Without it the driver would open a new, empty database.
    m_archive.SetConnect("ODBC;DRIVER=SQLite3;Database=" + file + ";NoCreat=1");

    CEventSet set;
    EXPECT_EQ(RunDbOperation(set, -1,
                             [&] {
                                 set.Open();
                                 return 1;
                             }),
              -1);
    // The failed open leaves the set closed, not half open.
    EXPECT_FALSE(set.IsOpen());
    const std::vector<RecordedBox> boxes = m_archive.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 is a starts-with test; the rest of the description comes from the
    // driver and may vary.
    EXPECT_EQ(boxes[0].text.rfind("ODBC Error:\n\n Error Code: -1\nDescription: ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "FOTO PIAZZA");
    EXPECT_EQ(boxes[0].flags, MB_ICONWARNING);

    // The archive comes back: the next operation connects with no box.
    ASSERT_EQ(std::system(
                  ("sqlite3 -bail '" + file + "' < '" FP_SOURCE_DIR "/resources/schema/sqlite.sql'").c_str()),
              0);
    EXPECT_EQ(CountEvents(), 0);
    // The one box is still that of the failed open, so this count adds none.
    EXPECT_EQ(m_archive.Boxes().size(), 1u);
}

TEST_F(DatabaseAccessTest, OnlyDatabaseErrorsAreCaught)
{
    CEventSet set;
    // This overload takes no failure value, as the lambda returns nothing.
    EXPECT_THROW(RunDbOperation(set, [] { throw std::runtime_error("out of memory"); }), std::runtime_error);
    EXPECT_TRUE(m_archive.Boxes().empty());
}

class OperatorFilterTest : public DatabaseAccessTest, public ::testing::WithParamInterface<TestEngine>
{
};

TEST_P(OperatorFilterTest, AnOperatorNameWithAnApostropheOrAWildcardFindsOnlyItsOwnRows)
{
    TestArchive archive(GetParam());
    FP_REQUIRE_ARCHIVE(archive);
    m_archive.SetConnect(archive.Connect());
    const COleDateTime today(2026, 12, 17, 0, 0, 0);
    // The names are chosen to collide: as a pattern 100% also matches 1000 and A_C also matches
    // ABC, while the three ALBA spellings differ only in their apostrophes.
    const char* const names[] = {"L'ALBA", "LALBA", "L''ALBA", "100%", "1000", "A_C", "ABC"};
    for (const char* name : names) {
        CStorySet set;
        // A filter that is never true opens the set without rows, which is enough for adding one.
        set.m_strFilter = "1=0";
        set.Open();
        set.AddNew();
        set.m_OPERATORE = name;
        set.m_DATA = today;
        set.m_FORMATO_CARTA = 4;
        set.Update();
    }
    for (const char* name : names) {
        CStorySet set;
        // Quotes are doubled for the literal, so L'ALBA is sent as L''ALBA. Operator, date and
        // paper format together pick the one row stored for that name.
        set.m_strFilter = "[OPERATORE] Like '" + SqlEscapeQuotes(name) +
                          "' AND [DATA] = " + SqlDateLiteral(today) + " AND [FORMATO_CARTA]=4";
        const std::vector<std::string> found = RunDbOperation(set, std::vector<std::string>{}, [&] {
            std::vector<std::string> rows;
            for (set.Open(); !set.IsEOF(); set.MoveNext())
                rows.push_back(set.m_OPERATORE);
            set.Close();
            return rows;
        });
        EXPECT_EQ(found, std::vector<std::string>{name}) << set.m_strFilter;
    }
    EXPECT_TRUE(m_archive.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, OperatorFilterTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
