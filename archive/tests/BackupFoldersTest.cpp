// The folder routines of the backup on real folders: what a mirror copies, prunes and leaves alone, what it
// refuses, a copy cut short, and the database files.
#include "archive/BackupFolders.h"
#include "archive/SqliteCopy.h"
#include "platform/testing/FaultyFileOps.h"
#include "platform/testing/TempFolder.h"
#include "testing/FolderTrees.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// Takes the progress calls without showing anything: positions are dropped, while the upper ends
// of the ranges and the number of steps are kept.
class NoProgress : public IBackupProgress
{
public:
    void SetPos(int) override {}
    void SetRange(int, int upper) override { ranges.push_back(upper); }
    void StepIt() override { ++steps; }
    std::vector<int> ranges;
    int steps = 0;
};

// Works in a temporary root with a source and a target folder, neither of which exists until a
// test puts something there. Both paths end in a slash, so the tests append names directly.
class BackupFoldersTest : public ::testing::Test
{
protected:
    std::string Src() const { return m_root.Path() + "src/"; }
    std::string Dst() const { return m_root.Path() + "dst/"; }

    // A larger age means an earlier file time: 10 in the source is newer than 50 in the target.
    static void Put(const std::string& path, const std::string& content, int age = 100)
    {
        PutFile(path, content, age);
    }
    static std::map<std::string, std::string> Tree(const std::string& folder) { return FolderTree(folder); }

    TempFolder m_root;
    NoProgress m_progress;
    // Stands before m_folders, which is built from it and from m_progress and must see a later
    // change of the flag.
    std::atomic<int> m_running = 1;
    BackupFolders m_folders{m_progress, m_running};
};

// Each file put here is one case of the comparison, and the expected tree lists every entry that
// may be left, so an extra copy or a missed deletion fails as well.
TEST_F(BackupFoldersTest, MirrorCopiesNewAndNewerPrunesWhatTheSourceLacksAndLeavesHiddenEntries)
{
    Put(Src() + "new.jpg", "new");
    Put(Src() + "newer.jpg", "newer", 10);
    Put(Dst() + "newer.jpg", "old", 50);
    // The target's file is the newer one, 20 against 80, so it stays until the forced run at the
    // end.
    Put(Src() + "older.jpg", "source", 80);
    Put(Dst() + "older.jpg", "target keeps", 20);
    Put(Src() + "A/12/p.jpg", "deep");
    Put(Src() + ".hidden", "not copied");
    Put(Dst() + ".mine", "not pruned");
    Put(Dst() + "gone.jpg", "pruned");
    Put(Dst() + "Old/7/x.jpg", "pruned too");

    ASSERT_TRUE(m_folders.MirrorFolder(Src(), Dst(), false));

    EXPECT_EQ(Tree(Dst()), (std::map<std::string, std::string>{
                               {".mine", "not pruned"},
                               {"A", "<dir>"},
                               {"A/12", "<dir>"},
                               {"A/12/p.jpg", "deep"},
                               {"Old", "<dir>"}, // emptied, it stays
                               {"new.jpg", "new"},
                               {"newer.jpg", "newer"},
                               {"older.jpg", "target keeps"},
                           }));
    // The copies keep the source's times, so a second run finds nothing to copy.
    EXPECT_EQ(fs::last_write_time(Dst() + "new.jpg"), fs::last_write_time(Src() + "new.jpg"));
    // With the source's age the file is not older than the source's, so its different content
    // stays: the time decides, not the content.
    Put(Dst() + "new.jpg", "changed in the backup", 100);
    ASSERT_TRUE(m_folders.MirrorFolder(Src(), Dst(), false));
    EXPECT_EQ(Tree(Dst())["new.jpg"], "changed in the backup");

    // Forced, every entry is copied whatever the times say.
    ASSERT_TRUE(m_folders.MirrorFolder(Src(), Dst(), true));
    EXPECT_EQ(Tree(Dst())["new.jpg"], "new");
    EXPECT_EQ(Tree(Dst())["older.jpg"], "source");
}

// Both folders hold a file, so a mirror that ran in spite of the refusal would show as a copy or a
// deletion.
TEST_F(BackupFoldersTest, AMissingSourceOrFoldersInsideEachOtherChangeNothing)
{
    Put(Dst() + "backup.jpg", "the backup");
    Put(Src() + "live.jpg", "live");
    // Taken from the common root, so that a change in either folder is noticed.
    const auto before = Tree(m_root.Path());

    // A backup disk that is not mounted must not empty the live folder at a restore.
    EXPECT_FALSE(m_folders.MirrorFolder(m_root.Path() + "not-mounted/", Src(), true));
    EXPECT_FALSE(m_folders.MirrorFolder(Src(), Src(), true));
    EXPECT_FALSE(m_folders.MirrorFolder(Src(), Src() + "inside/", true));
    // The same folder under another spelling: comparing the two texts would not find them equal.
    EXPECT_FALSE(m_folders.MirrorFolder(Src() + "../src/", Src(), true));
    // Reports no result here, so the comparison of the trees below has to show that files copied
    // onto themselves keep their content.
    m_folders.CopyMatchingFiles(Src(), "*.*", Src(), true);

    EXPECT_EQ(Tree(m_root.Path()), before);
}

TEST_F(BackupFoldersTest, LinksAreNeitherFollowedCopiedNorPruned)
{
    const std::string outside = m_root.Path() + "outside/";
    Put(outside + "precious.jpg", "outside");
    Put(Src() + "p.jpg", "photo");
    fs::create_directory_symlink(outside, Src() + "link-in-source");
    fs::create_directories(Dst());
    fs::create_directory_symlink(outside, Dst() + "link-in-target");
    // This folder is missing in the source, so the mirror empties it. The link directly in the
    // target stays, while the one in here goes.
    fs::create_directories(Dst() + "stale");
    fs::create_directory_symlink(outside, Dst() + "stale/link");

    ASSERT_TRUE(m_folders.MirrorFolder(Src(), Dst(), true));

    // The file behind the links is the real stake: following one of them while pruning would
    // delete it.
    EXPECT_EQ(Tree(outside), (std::map<std::string, std::string>{{"precious.jpg", "outside"}}));
    const auto tree = Tree(Dst());
    EXPECT_EQ(tree.count("link-in-source"), 0u);
    EXPECT_EQ(tree.at("link-in-target"), "-> " + outside);
    // Emptying a folder removes a link inside it, never what it points to.
    EXPECT_EQ(tree.count("stale/link"), 0u);
    EXPECT_EQ(tree.at("p.jpg"), "photo");
}

// The 300000 bytes of b.jpg take more than one write, which lets the copy break off in the middle.
TEST_F(BackupFoldersTest, ACopyCutShortLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const std::string big(300000, 'n');
    Put(Src() + "a.jpg", "first file");
    Put(Src() + "b.jpg", big, 10);
    Put(Dst() + "b.jpg", "old backup of b", 50);

    // The second piece of b's copy fails to be written, the first one is on disk already.
    FaultyFileOps files;
    int writes = 0;
    // The name picks out the temporary file of b.jpg. The counter moves just for writes to that
    // file, because && stops before it for other calls, so the copy of a.jpg does not shift the
    // count.
    files.decide = [&](const FaultyFileOps::Call& call) {
        const bool copyOfB = call.what == "write" && call.path.find("/.b.jpg.") != std::string::npos;
        return copyOfB && ++writes == 2 ? FaultyFileOps::Verdict::Fail : FaultyFileOps::Verdict::Run;
    };
    BackupFolders folders(m_progress, m_running, files);
    // One file that could not be copied does not make the whole mirror fail.
    ASSERT_TRUE(folders.MirrorFolder(Src(), Dst(), false));

    // Comparing the whole tree also proves that the temporary file is gone.
    EXPECT_EQ(Tree(Dst()),
              (std::map<std::string, std::string>{{"a.jpg", "first file"}, {"b.jpg", "old backup of b"}}));
}

TEST_F(BackupFoldersTest, AClearedRunningFlagStopsBetweenEntries)
{
    for (int i = 0; i < 5; ++i)
        Put(Src() + "p" + std::to_string(i) + ".jpg", "x");
    // Cleared before the call, so not even the first of the five files is copied.
    m_running = 0;
    m_folders.CopyTreeNewer(Src(), Dst(), true);
    EXPECT_TRUE(Tree(Dst()).empty());
}

TEST_F(BackupFoldersTest, PatternsMatchAsTheDataFilesAreNamed)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool match;
    };
    // The cases show that letter case does not matter, that a closing *.* also accepts a name
    // without a dot, and that the pattern must cover the whole name: a leading x or a trailing
    // -wal is no match.
    const Case cases[] = {
        {"data 2002.mdf", "data 2002*.*", true},    {"Data 2002_log.LDF", "data 2002*.*", true},
        {"data 2002", "data 2002*.*", true},        {"data 2001.mdf", "data 2002*.*", false},
        {"xdata 2002.mdf", "data 2002*.*", false},  {"archivio.sqlite", "*.sqlite", true},
        {"archivio.sqlite-wal", "*.sqlite", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupFolders::MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(BackupFoldersTest, TheDatabaseInUseIsCopiedWholeWithoutItsJournalsAndRestoredUnderItsConnection)
{
    fs::create_directories(Src());
    Put(Src() + "data 2002.mdf", "server data");
    Put(Src() + "notes.txt", "not a database file");
    LiveDatabase live(Src() + "archivio.sqlite");
    live.Exec("INSERT INTO t VALUES('one'), ('two');");
    // The new rows are still in the log beside the database, so a plain copy of the main file
    // could miss them.
    ASSERT_TRUE(fs::exists(Src() + "archivio.sqlite-wal"));

    m_folders.MakeFolderPath(Dst());
    for (const char* pattern : {"data 2002*.*", "*.sqlite"})
        m_folders.CopyMatchingFiles(Src(), pattern, Dst(), false);

    // Two files mean that neither notes.txt nor a journal came along. This is counted before the
    // copy is opened below, since an open database may bring journals of its own.
    EXPECT_EQ(Tree(Dst()).size(), 2u);
    EXPECT_EQ(Tree(Dst())["data 2002.mdf"], "server data");
    ASSERT_TRUE(IsSqliteDatabase(Dst() + "archivio.sqlite"));
    EXPECT_EQ(LiveDatabase(Dst() + "archivio.sqlite").Rows(), "one;two;");

    // Changes since the backup: the restore puts the backup's rows back under the open connection.
    live.Exec("INSERT INTO t VALUES('three');");
    // Forced, because the live database has changed since the backup. Reading through the
    // connection that stayed open shows that it sees the restored rows.
    m_folders.CopyMatchingFiles(Dst(), "*.sqlite", Src(), true);
    EXPECT_EQ(live.Rows(), "one;two;");

    // Not forced, a database changed since (in its log only) is copied again.
    live.Exec("INSERT INTO t VALUES('four');");
    m_folders.CopyMatchingFiles(Src(), "*.sqlite", Dst(), false);
    // The row 'three' is missing because the restore took it away before 'four' was added.
    EXPECT_EQ(LiveDatabase(Dst() + "archivio.sqlite").Rows(), "one;two;four;");
}

TEST_F(BackupFoldersTest, ADatabaseCopyThatFailsLeavesTheTargetAsItWas)
{
    // SQLite takes an empty file for an empty database, which the connection below then fills. Its
    // block ends before the copy starts, so the connection is closed by then.
    Put(Dst() + "archivio.sqlite", "");
    {
        LiveDatabase backup(Dst() + "archivio.sqlite");
        backup.Exec("INSERT INTO t VALUES('backup');");
    }
    // A source that is no database at all.
    Put(Src() + "broken.sqlite", std::string("SQLite format 3") + '\0' + std::string(200, 'x'));
    // The source begins with the 16 bytes of a real SQLite header, so looking at the signature
    // alone would accept it. The first call has a target to preserve, the second must not leave a
    // new one behind.
    EXPECT_FALSE(CopySqliteDatabase(Src() + "broken.sqlite", Dst() + "archivio.sqlite"));
    EXPECT_FALSE(CopySqliteDatabase(Src() + "broken.sqlite", Dst() + "new.sqlite"));
    EXPECT_EQ(LiveDatabase(Dst() + "archivio.sqlite").Rows(), "backup;");
    // The prefix admits journals of the old target, but neither new.sqlite nor a temporary file
    // under another name.
    for (const auto& [name, content] : Tree(Dst()))
        EXPECT_TRUE(name.rfind("archivio.sqlite", 0) == 0) << name;
}

} // namespace
