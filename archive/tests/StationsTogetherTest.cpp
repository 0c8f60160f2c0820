// Two stations on one archive adding to the same counts at the same moment, on both engines: each station is
// a process of its own with its own connections, as on the floor.
#include "archive/FotoSet.h"
#include "archive/StorySet.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class StationsTogetherTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_db);
        m_archive.SetConnect(m_db->Connect());
    }

    ArchiveFixture m_archive;
    std::unique_ptr<TestArchive> m_db;
};

TEST_P(StationsTogetherTest, TwoStationsAddingAtOnceLoseNoCountAndMakeOneRowPerKey)
{
    constexpr int kAdds = 25;
    // One photo at position 0, so that the final position is the plain sum of all additions.
    m_db->Sql("INSERT INTO fotografie (operatore, rullino, contatore, nome_file, posizione) "
              "VALUES ('MARIO', 4, 1, 'P1.JPG', 0)");
    CFotoInfo photo;
    photo.m_nId = std::stoi(m_db->Sql("SELECT id FROM fotografie"));
    // Every addition uses a fresh set, and both processes run this same loop.
    const auto addAll = [&] {
        for (int i = 0; i < kAdds; ++i) {
            CStorySet().AddTotals("MARIO", 1, 2, STORY_IMPORT);
            CFotoSet().AddToPosition(photo, 1);
        }
    };

    // Both start on the word, so the first row of the day is made by both at once.
    int start[2];
    // Made before the fork so that both processes share it; the child waits on it until the parent
    // gives the word.
    ASSERT_EQ(pipe(start), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // With its own copy of the write end closed, the child's read returns 0 instead of hanging
        // if the parent ends without writing.
        close(start[1]);
        char go;
        const bool started = read(start[0], &go, 1) == 1;
        if (started) addAll();
        // _exit skips the destructors and the test framework's own ending, which belong to the
        // parent. The child's boxes exist only in its own memory, so the exit code has to report
        // them.
        _exit(started && m_archive.Boxes().empty() ? 0 : 1);
    }
    close(start[0]);
    ASSERT_EQ(write(start[1], "g", 1), 1);
    close(start[1]);
    addAll();
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other station met an error box";
    EXPECT_TRUE(m_archive.Boxes().empty());
    // Each pass adds 1 import and 2 prints, so two stations with 25 passes give 50 and 100. A lost
    // update would lower the sums, and a duplicate key would show a second line.
    EXPECT_EQ(m_db->Sql("SELECT operatore, importate, stampate FROM story"),
              "MARIO|" + std::to_string(2 * kAdds) + "|" + std::to_string(4 * kAdds));
    EXPECT_EQ(m_db->Sql("SELECT posizione FROM fotografie"), std::to_string(2 * kAdds));
}

TEST_P(StationsTogetherTest, TheArchiveRefusesASecondRowForADaysKey)
{
    CStorySet().AddTotals("MARIO", 1, 0, STORY_IMPORT);
    // The day is read back from the row, so the insert below repeats the stored key exactly,
    // whatever the clock says by then.
    const std::string day = m_db->Sql("SELECT data FROM story");
    m_db->Sql("INSERT INTO story (operatore, data, importate, stampate, formato_carta) VALUES ('MARIO', '" +
              day + "', 5, 0, " + std::to_string(STORY_IMPORT) + ")");
    // The second row was turned away and the first one is still there.
    EXPECT_EQ(m_db->Sql("SELECT COUNT(*) FROM story"), "1");
}

INSTANTIATE_TEST_SUITE_P(Engines, StationsTogetherTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
