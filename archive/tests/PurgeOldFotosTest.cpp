// The start-up purge on both engines, over real files in a data folder of the test's own.
#include "archive/PurgeOldFotos.h"
#include "archive/FotoSet.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/share/FakeShareTable.h"
#include "platform/share/PathMapper.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/TestArchive.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True for folders as well as files, which the checks for emptied folders use.
bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The path needs a '/', as the part before the last one is created as the folder. A failed ASSERT
// leaves just this helper; the calling test goes on.
void WriteFile(const std::string& path)
{
    ASSERT_TRUE(fp::MakeFolders(path.substr(0, path.rfind('/'))));
    ASSERT_TRUE(fp::WriteFileAtomic(path, "JPEG"));
}

// Midnight at the start of a day in 2026: Day(2) is 2 March, Day(20, 2) is 20 February.
COleDateTime Day(int nDay, int nMonth = 3)
{
    return COleDateTime(2026, nMonth, nDay, 0, 0, 0);
}

class PurgeOldFotosTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_db);
        m_archive.SetConnect(m_db->Connect());
        CPhotoStationApp& app = m_archive.App();
        // With these settings a purge does run; the tests change single ones from here.
        app.m_strDatabasePath = DataFolder();
        app.m_bDeleteImages = TRUE;
        app.m_bUseRemoteServer = FALSE;
        app.m_strDaysToDelete = "15";
    }
    // Takes back the table that the share test sets, so later tests do not map paths through it.
    void TearDown() override { SetShareTable(nullptr); }

    // Ends in a slash, because callers append names directly.
    std::string DataFolder() const { return m_data.Path() + "dati/"; }
    std::string ImagePath(const std::string& op, LONG roll, const std::string& file) const
    {
        return DataFolder() + "images/" + op + "/" + std::to_string(roll) + "/" + file;
    }

    // Files a photo as the import does: its row, and its file unless the test wants it missing.
    void AddPhoto(const std::string& op, LONG roll, const std::string& file, const COleDateTime& day,
                  bool bWithFile = true)
    {
        CFotoSet().AddFoto(op, "", roll, 1, day, file);
        if (bWithFile) WriteFile(ImagePath(op, roll, file));
    }

    // The rows left, "operator/roll/file" a line, by [ID].
    std::string Rows() const
    {
        // Asks the test database itself and not the station's connection, so it still works after
        // a test has pointed that connection elsewhere.
        return m_db->Sql(
            "SELECT operatore || '/' || rullino || '/' || nome_file FROM fotografie ORDER BY id");
    }

    ArchiveFixture m_archive;
    TempFolder m_data;
    std::unique_ptr<TestArchive> m_db;
};

// 17 March 10:00 less 15 days is 2 March 10:00. Photos are dated at midnight, so Day(2) falls
// before the cut-off and goes, while Day(3) stays.
TEST_P(PurgeOldFotosTest, ThePhotosOfTheDayNDaysAgoAndEarlierGoWithTheirFilesAndEmptiedFolders)
{
    AddPhoto("MARIO", 1, "P1.JPG", Day(2)); // the last photo of its roll
    AddPhoto("MARIO", 2, "P1.JPG", Day(1));
    AddPhoto("MARIO", 2, "P2.JPG", Day(3));    // one day too young
    AddPhoto("ANNA", 5, "P1.JPG", Day(20, 2)); // the last roll of its operator
    AddPhoto("LUCA", 3, "P1.JPG", Day(1), false);
    // A read-only file must go too: on Linux, deleting it takes write permission on its folder,
    // not on the file.
    ASSERT_EQ(chmod(ImagePath("MARIO", 1, "P1.JPG").c_str(), 0444), 0);

    PurgeOldFotos(COleDateTime(2026, 3, 17, 10, 0, 0));

    // LUCA's photo is old enough, but its file was missing from the start, and such a row stays.
    EXPECT_EQ(Rows(), "MARIO/2/P2.JPG\nLUCA/3/P1.JPG");
    EXPECT_FALSE(Exists(ImagePath("MARIO", 1, "P1.JPG")));
    EXPECT_FALSE(Exists(DataFolder() + "images/MARIO/1"));
    EXPECT_FALSE(Exists(ImagePath("MARIO", 2, "P1.JPG")));
    EXPECT_TRUE(Exists(ImagePath("MARIO", 2, "P2.JPG")));
    EXPECT_FALSE(Exists(DataFolder() + "images/ANNA"));
    EXPECT_TRUE(Exists(DataFolder() + "images"));
    EXPECT_TRUE(m_archive.Boxes().empty());
}

// Here the cut-off equals a photo's date exactly, so the comparison has to include it. 1 January
// less 1 day is 31 December 00:00, which takes roll 3; 17 March 00:00 less 15 days is 2 March
// 00:00, which takes roll 1 and leaves roll 2.
TEST_P(PurgeOldFotosTest, ACutOffAtMidnightTakesThatDaysPhotos)
{
    AddPhoto("MARIO", 1, "P1.JPG", Day(2));
    AddPhoto("MARIO", 2, "P1.JPG", Day(3));
    AddPhoto("MARIO", 3, "P1.JPG", COleDateTime(2025, 12, 31, 0, 0, 0)); // across the turn of the year
    m_archive.App().m_strDaysToDelete = "1";
    PurgeOldFotos(COleDateTime(2026, 1, 1, 0, 0, 0));
    EXPECT_EQ(Rows(), "MARIO/1/P1.JPG\nMARIO/2/P1.JPG");

    m_archive.App().m_strDaysToDelete = "15";
    PurgeOldFotos(COleDateTime(2026, 3, 17, 0, 0, 0));
    EXPECT_EQ(Rows(), "MARIO/2/P1.JPG");
    EXPECT_TRUE(Exists(ImagePath("MARIO", 2, "P1.JPG")));
}

TEST_P(PurgeOldFotosTest, SettingsThatAskForNoPurgeDeleteNothing)
{
    // Old enough for the purge by many years, so it is the settings that keep it.
    AddPhoto("MARIO", 1, "P1.JPG", COleDateTime(2001, 5, 1, 0, 0, 0));
    struct Case
    {
        BOOL bDeleteImages, bUseRemoteServer;
        const char* days;
    };
    // The day count must be plain digits above zero: a sign, a fraction, a word behind it or
    // nothing but spaces turns the purge off, and so does a number too large for 32 bits.
    const Case cases[] = {{FALSE, FALSE, "15"}, {TRUE, TRUE, "15"},          {TRUE, FALSE, ""},
                          {TRUE, FALSE, "0"},   {TRUE, FALSE, "abc"},        {TRUE, FALSE, "-3"},
                          {TRUE, FALSE, "+15"}, {TRUE, FALSE, "1.5"},        {TRUE, FALSE, "15 giorni"},
                          {TRUE, FALSE, "   "}, {TRUE, FALSE, "99999999999"}};
    for (const Case& c : cases) {
        m_archive.App().m_bDeleteImages = c.bDeleteImages;
        m_archive.App().m_bUseRemoteServer = c.bUseRemoteServer;
        m_archive.App().m_strDaysToDelete = c.days;
        PurgeOldFotos(COleDateTime(2026, 3, 17, 10, 0, 0));
        EXPECT_EQ(Rows(), "MARIO/1/P1.JPG") << "'" << c.days << "'";
        EXPECT_TRUE(Exists(ImagePath("MARIO", 1, "P1.JPG"))) << "'" << c.days << "'";
    }

    m_archive.App().m_bUseRemoteServer = FALSE;
    // Spaces around the digits are accepted. This run also shows that the same photo does go once
    // the settings allow it.
    m_archive.App().m_strDaysToDelete = " 15 ";
    PurgeOldFotos(COleDateTime(2026, 3, 17, 10, 0, 0));
    EXPECT_EQ(Rows(), "");
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(PurgeOldFotosTest, ARowWhosePathWouldLeaveTheImagesFolderKeepsItsFileAndItsRow)
{
    const COleDateTime old(2001, 5, 1, 0, 0, 0);
    // What each row would reach if its names were used as they stand.
    WriteFile(DataFolder() + "1/vittima.jpg");
    WriteFile(DataFolder() + "vittima.jpg");
    WriteFile(m_data.Path() + "vittima.jpg");
    WriteFile(DataFolder() + "images/1/vittima.jpg");
    // The folder has to exist, because the system resolves ".." step by step and a path through a
    // missing folder would reach nothing.
    ASSERT_TRUE(fp::MakeFolders(DataFolder() + "images/MARIO/1"));
    // An ordinary photo of the same age, whose removal shows that the purge ran.
    AddPhoto("MARIO", 2, "P1.JPG", old);
    // images/../1/vittima.jpg is the file in the data folder's own folder 1.
    CFotoSet().AddFoto("..", "", 1, 1, old, "vittima.jpg");
    // Three steps up from images/MARIO/1 end in the data folder, at its vittima.jpg.
    CFotoSet().AddFoto("MARIO", "", 1, 1, old, "../../../vittima.jpg");
    // Here the operator's name climbs out, and the path ends at the same file as for "..".
    CFotoSet().AddFoto("MARIO/../..", "", 1, 1, old, "vittima.jpg");
    // An empty operator stays inside images but drops a folder level, giving images/1/vittima.jpg.
    // That row is refused as well.
    CFotoSet().AddFoto("", "", 1, 1, old, "vittima.jpg");
    // The "." adds no level, so two steps up from images/1 already reach the data folder.
    CFotoSet().AddFoto(".", "", 1, 1, old, "../../vittima.jpg");

    PurgeOldFotos(COleDateTime(2026, 3, 17, 10, 0, 0));

    EXPECT_EQ(Rows(),
              "../1/vittima.jpg\nMARIO/1/../../../vittima.jpg\nMARIO/../../1/vittima.jpg\n/1/vittima.jpg\n"
              "./1/../../vittima.jpg");
    EXPECT_TRUE(Exists(DataFolder() + "1/vittima.jpg"));
    EXPECT_TRUE(Exists(DataFolder() + "vittima.jpg"));
    EXPECT_TRUE(Exists(m_data.Path() + "vittima.jpg"));
    EXPECT_TRUE(Exists(DataFolder() + "images/1/vittima.jpg"));
    EXPECT_FALSE(Exists(ImagePath("MARIO", 2, "P1.JPG")));
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(PurgeOldFotosTest, AnArchiveOnThisComputersShareIsPurgedInTheSharedFolder)
{
    const std::string host = GetLocalComputerName();
    ASSERT_FALSE(host.empty());
    auto shares = std::make_shared<FakeShareTable>();
    shares->AddShare("Foto", DataFolder());
    SetShareTable(shares);
    AddPhoto("MARIO", 1, "P1.JPG", Day(1));
    // AddPhoto wrote its file by the local path, so the purge finds it only if this share path is
    // mapped back to the shared folder.
    m_archive.App().m_strDatabasePath = "//" + host + "/Foto/";

    PurgeOldFotos(COleDateTime(2026, 3, 17, 10, 0, 0));

    EXPECT_EQ(Rows(), "");
    EXPECT_FALSE(Exists(DataFolder() + "images/MARIO"));
}

TEST_P(PurgeOldFotosTest, ADatabaseErrorShowsOneBoxAndDeletesNothing)
{
    AddPhoto("MARIO", 1, "P1.JPG", Day(1));
    // No such database file exists, and NoCreat=1 keeps the SQLite driver from creating an empty
    // one, so opening it fails in both engine runs.
    m_archive.SetConnect("ODBC;DRIVER=SQLite3;Database=" + m_data.Path() + "assente.sqlite;NoCreat=1");
    PurgeOldFotos(COleDateTime(2026, 3, 17, 10, 0, 0));
    EXPECT_EQ(m_archive.Boxes().size(), 1u);
    EXPECT_TRUE(Exists(ImagePath("MARIO", 1, "P1.JPG")));
    EXPECT_EQ(Rows(), "MARIO/1/P1.JPG");
}

INSTANTIATE_TEST_SUITE_P(Engines, PurgeOldFotosTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
