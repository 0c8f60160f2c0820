/*
 * Exercises ProfileStore on real files. The fixture gives each test a temporary folder of its own
 * and a path in a subfolder that does not exist yet, so the first write has to create it. Results
 * are checked through the raw text, the file modes, or another store on the same path, which shows
 * what reached the file.
 */
#include "platform/win/ProfileStore.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

class ProfileStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/fp-profile-XXXXXX";
        m_dir = mkdtemp(tmpl);
        m_path = m_dir + "/sub/settings.ini";
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    std::string m_dir;
    std::string m_path;
};

TEST_F(ProfileStoreTest, SectionsAndKeysCompareWithoutCaseAndKeepFirstSpelling)
{
    ProfileStore store(m_path);
    ASSERT_TRUE(store.Write("Program Setting", "Spooler ID", "0"));
    // Section and key differ from the first write in case alone, so this must replace the value
    // under the old spelling and add no second entry.
    ASSERT_TRUE(store.Write("Program setting", "spooler id", "3"));
    EXPECT_EQ(store.Read("PROGRAM SETTING", "Spooler ID").value(), "3");
    std::string text = fp::ReadWholeFile(m_path).value();
    EXPECT_EQ(text, "[Program Setting]\nSpooler ID=3\n");
}

TEST_F(ProfileStoreTest, FileAndFolderArePrivate)
{
    ProfileStore store(m_path);
    ASSERT_TRUE(store.Write("Program Setting", "ODBC Default Connection", "ODBC;DSN=Data;PWD=x"));
    struct stat st;
    ASSERT_EQ(stat(m_path.c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode holds too. The folder below has 0700
    // because it cannot be entered without the execute bit.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((m_dir + "/sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ProfileStoreTest, AwkwardValuesReadBackUnchanged)
{
    // Values that a bare key=value line could lose or misread: blanks and quotes at the ends, a
    // line break, text that looks like a section. The empty one must come back as a value, not as
    // a missing key.
    const std::string values[] = {" leading", "trailing ",       "\"quoted\"", "line\nbreak",  "tab\there",
                                  "a=b;c",    "[Not a section]", "",           "back\\slash\\"};
    {
        ProfileStore store(m_path);
        for (size_t i = 0; i < std::size(values); ++i)
            ASSERT_TRUE(store.Write("S", "k" + std::to_string(i), values[i]));
    }
    // The writing store is gone by now, so its memory cannot stand in for the file.
    ProfileStore fresh(m_path);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(fresh.Read("S", "k" + std::to_string(i)).value(), values[i]) << i;
}

TEST_F(ProfileStoreTest, SeesAnotherWritersChangesAndKeepsThem)
{
    ProfileStore a(m_path);
    ProfileStore b(m_path);
    ASSERT_TRUE(a.Write("S", "one", "1"));
    // b was made before the file existed and has to notice what a wrote since.
    EXPECT_EQ(b.Read("S", "one").value(), "1");
    ASSERT_TRUE(b.Write("S", "two", "2"));
    // a has not read since b added "two"; writing back an old picture of the file would drop that
    // key.
    ASSERT_TRUE(a.Write("S", "three", "3"));
    ProfileStore c(m_path);
    EXPECT_EQ(c.Read("S", "one").value(), "1");
    EXPECT_EQ(c.Read("S", "two").value(), "2");
    EXPECT_EQ(c.Read("S", "three").value(), "3");
}

TEST_F(ProfileStoreTest, WindowsLineEndsAndCommentsAreRead)
{
    // The file is written here without a store, so the folder has to be made first.
    fp::MakeFolders(m_dir + "/sub");
    ASSERT_TRUE(fp::WriteFileAtomic(m_path, "; comment\r\n[Film Setting]\r\nNext Film Number = 12\r\n"));
    ProfileStore store(m_path);
    EXPECT_EQ(store.Read("film setting", "next film number").value(), "12");
    EXPECT_FALSE(store.Read("Film Setting", "Missing").has_value());
}

TEST_F(ProfileStoreTest, ConcurrentWritersLoseNothing)
{
    ProfileStore a(m_path);
    ProfileStore b(m_path);
    // On failure ASSERT_TRUE leaves just this lambda, so both threads can still be joined.
    auto writer = [](ProfileStore& s, const char* prefix) {
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(s.Write("S", prefix + std::to_string(i), std::to_string(i)));
    };
    // Without std::ref the thread would try to copy the store instead of passing the reference.
    std::thread t1(writer, std::ref(a), "a");
    std::thread t2(writer, std::ref(b), "b");
    t1.join();
    t2.join();
    ProfileStore c(m_path);
    for (int i = 0; i < 50; ++i) {
        // A lost key shows up as "?" and the loop goes on, where value() would throw at the first
        // one.
        EXPECT_EQ(c.Read("S", "a" + std::to_string(i)).value_or("?"), std::to_string(i));
        EXPECT_EQ(c.Read("S", "b" + std::to_string(i)).value_or("?"), std::to_string(i));
    }
}

} // namespace
