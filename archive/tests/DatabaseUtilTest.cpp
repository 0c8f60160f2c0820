// The start-up check and the registration of a roll folder's pictures, on both engines.
#include "archive/DatabaseUtil.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

// Each test runs once per engine on an archive of its own, with a data folder below the fixture's
// temporary folder.
class DatabaseUtilTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_db);
        m_archive.SetConnect(m_db->Connect());
        // RegisterRollFolder receives only an operator and a roll, so the data folder has to come
        // from this setting.
        m_archive.App().WriteProfileString("Program Setting", "Database Path", Data());
    }

    std::string Data() const { return m_archive.Folder() + "dati/"; }

    // A file below the data folder, last written at `when`.
    void Put(const std::string& path, std::time_t when) const
    {
        const std::string full = Data() + path;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full) << "picture";
        // Access and write time are both set. The stream is a temporary that is closed by the end
        // of the line above, so its own write cannot move the time afterwards.
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, full.c_str(), times, 0), 0) << full;
    }

    // The rows' registered columns, one line each in [ID] order.
    std::string Rows() const
    {
        // The position is cast to text because COALESCE needs both values of one type on
        // PostgreSQL. An empty column then shows as the word null, distinct from 0 and from an
        // empty text.
        return m_db->Sql("SELECT operatore, rullino, contatore, nome_file, data, COALESCE(evento, 'null'), "
                         "COALESCE(CAST(posizione AS VARCHAR(9)), 'null'), zoom FROM fotografie ORDER BY id");
    }

    ArchiveFixture m_archive;
    std::unique_ptr<TestArchive> m_db;
};

// Local times, as the rows carry them.
std::time_t At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so January 2004 is stored as 104 and 0.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime find out whether summer time applies on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::string Row(const std::string& op, int roll, int counter, const std::string& name,
                const std::string& date)
{
    // A recovered row has neither event nor position, and its zoom is 0.
    return op + "|" + std::to_string(roll) + "|" + std::to_string(counter) + "|" + name + "|" + date +
           "|null|null|0";
}

TEST_P(DatabaseUtilTest, EveryJpgBelowTheRollFolderBecomesARowWithItsFileTime)
{
    // The folders as the import names them; the jpg files in the folder first, then the subfolders'.
    Put("images/MARIO/12/P0000002.JPG", At(2004, 1, 9, 14, 7, 9));
    // Expected as counter 1, though it is created second and a plain byte comparison would put the
    // capital P first.
    Put("images/MARIO/12/p0000001.jpg", At(2004, 1, 9, 8, 0, 0));
    Put("images/MARIO/12/P0000003.BMP", At(2004, 1, 9, 9, 0, 0));
    // Subfolders are searched too: this picture continues the count as 3 and still belongs to roll
    // 12.
    Put("images/MARIO/12/scelte/P0000004.JPG", At(2004, 1, 10, 23, 59, 59));
    Put("images/MARIO/12/P0000005.JPEG", At(2004, 1, 9, 9, 0, 0));
    // Roll 120 starts with the same digits as roll 12 and must stay out.
    Put("images/MARIO/120/P0000006.JPG", At(2004, 1, 9, 9, 0, 0));
    // A folder whose name ends in .jpg is not a picture and must give no row.
    std::filesystem::create_directories(Data() + "images/MARIO/12/vuota.jpg");

    // Starting from -1 shows that the call itself sets the count.
    int count = -1;
    EXPECT_TRUE(CDatabaseUtil().RegisterRollFolder("MARIO", "12", FALSE, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Rows(), Row("MARIO", 12, 1, "p0000001.jpg", "2004-01-09 08:00:00") + "\n" +
                          Row("MARIO", 12, 2, "P0000002.JPG", "2004-01-09 14:07:09") + "\n" +
                          Row("MARIO", 12, 3, "P0000004.JPG", "2004-01-10 23:59:59"));
    EXPECT_TRUE(m_archive.Boxes().empty());

    // Nothing looks for the rows the roll has already: a second recovery adds them again, from 1.
    EXPECT_TRUE(CDatabaseUtil().RegisterRollFolder("MARIO", "12", FALSE, count));
    // The count covers this call alone, not the six rows now in the table.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(m_db->Sql("SELECT contatore FROM fotografie ORDER BY id"), "1\n2\n3\n1\n2\n3");
}

TEST_P(DatabaseUtilTest, WhatTheRecoveryTakesFromItsArguments)
{
    const std::time_t now = std::time(nullptr);
    // A local day lasts at most 25 hours, even when the clocks change, so 26 hours back is always
    // an earlier date.
    const std::time_t yesterday = now - 26 * 3600;
    Put("images/MARIO/12/IERI.JPG", yesterday);
    Put("images/MARIO/12/OGGI.JPG", now);
    Put("images/L'ALBA/7x/A.JPG", now);
    // This picture and the one in the data folder are bait: images/MARIO/12/.. and images/../..
    // lead to them, so a path that was followed would show up as a row.
    Put("images/MARIO/A.JPG", now);
    Put("A.JPG", now);
    struct Case
    {
        const char* name;
        const char* op;
        const char* roll;
        BOOL todayOnly;
        BOOL result;
        int count;
        const char* rows; // operator, roll and file name of each row
    };
    // A missing folder succeeds with no pictures, while a name that leads out of its own folder
    // fails. Both give a count of 0, so only the result tells them apart.
    const Case cases[] = {
        {"every file", "MARIO", "12", FALSE, TRUE, 2, "MARIO|12|IERI.JPG\nMARIO|12|OGGI.JPG"},
        {"today's only", "MARIO", "12", TRUE, TRUE, 1, "MARIO|12|OGGI.JPG"},
        {"the operator as typed, the folder as spelt", "mario", "12", TRUE, TRUE, 1, "mario|12|OGGI.JPG"},
        {"a roll text read up to its number", "L'ALBA", "7x", FALSE, TRUE, 1, "L'ALBA|7|A.JPG"},
        {"a missing folder", "MARIO", "13", FALSE, TRUE, 0, ""},
        {"a roll that leads up", "MARIO", "..", FALSE, FALSE, 0, ""},
        {"an operator that leads up", "..", "..", FALSE, FALSE, 0, ""},
        {"a roll of two folders", "MARIO", "12/..", FALSE, FALSE, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, since repeated recoveries add up.
        m_db->Sql("DELETE FROM fotografie");
        int count = -1;
        EXPECT_EQ(CDatabaseUtil().RegisterRollFolder(c.op, c.roll, c.todayOnly, count), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(m_db->Sql("SELECT operatore, rullino, nome_file FROM fotografie ORDER BY id"), c.rows);
    }
}

TEST_P(DatabaseUtilTest, AnUnreachableArchiveFailsTheRecoveryWithoutABox)
{
    // A picture is in place, so the failure comes from the archive and not from an empty folder.
    Put("images/MARIO/12/A.JPG", std::time(nullptr));
    m_archive.SetConnect(UnreachableConnect(m_db->Connect()));
    int count = -1;
    EXPECT_FALSE(CDatabaseUtil().RegisterRollFolder("MARIO", "12", FALSE, count));
    // The count is reset to 0 on failure too.
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(DatabaseUtilTest, TheStartUpCheckNamesEveryDatabaseItCouldNotReach)
{
    EXPECT_TRUE(CDatabaseUtil().CheckDatabases(Data(), FALSE));
    EXPECT_TRUE(m_archive.Boxes().empty());

    m_archive.SetConnect(UnreachableConnect(m_db->Connect()));
    EXPECT_FALSE(CDatabaseUtil().CheckDatabases(Data(), TRUE));
    const std::vector<RecordedBox> boxes = m_archive.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The single connection setting is broken, so all four names fail and are gathered into one
    // box.
    EXPECT_EQ(boxes[0].text,
              "Impossibile accedere al/i database layout story foto spooler.\nVerificare il server");
    EXPECT_EQ(boxes[0].flags, MB_OK);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseUtilTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
