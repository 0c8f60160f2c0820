// The activity totals on both engines.
#include "archive/StorySet.h"
#include "archive/SqlLiterals.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Midnight of the current day, since the totals are stored by day without a time.
COleDateTime Today()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

// The totals are filed under the day the code reads from the clock itself: a test that ran across midnight
// proves nothing either way.
constexpr const char* kDayChanged = "the day changed while the test ran";
// Called after the additions and before the checks that depend on the day; if it is true, the test
// skips.
bool Changed(const COleDateTime& day)
{
    return Today().m_dt != day.m_dt;
}

// "yyyy-mm-dd 00:00:00", as both engines print a day.
std::string Stored(const COleDateTime& day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", day.GetYear(), day.GetMonth(), day.GetDay());
    return text;
}

TEST(StoryCodeTest, PrintsCarryThePaperCodeWithTheSystemAndHalfSheetBits)
{
    struct Case
    {
        MediaCode paper;
        bool system, half;
        StoryCode code;
    };
    // The system flag adds bit 30 and the half-sheet flag bit 31 to the paper code. With both,
    // paper 4 becomes 0xC0000004. The casts are there because values from 0x80000000 up do not fit
    // a signed 32-bit code.
    const Case cases[] = {
        {0, false, false, 0},
        {16, false, false, 16},
        {4, true, false, 0x40000004},
        {4, false, true, static_cast<StoryCode>(0x80000004u)},
        {4, true, true, static_cast<StoryCode>(0xC0000004u)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintStoryCode(c.paper, c.system, c.half), c.code) << c.paper << c.system << c.half;
    // Bit 31 is the sign bit, so half-sheet codes are negative numbers in the table.
    EXPECT_LT(PrintStoryCode(4, true, true), 0);
}

class StorySetTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_db);
        m_archive.SetConnect(m_db->Connect());
    }

    // Ordered by id, so the rows appear in the order in which their keys were first used.
    std::string Totals() const
    {
        return m_db->Sql("SELECT operatore, importate, stampate, formato_carta FROM story ORDER BY id");
    }

    // Writes a row directly, which allows past days; AddTotals files under the current day.
    void Insert(const char* op, const COleDateTime& day, int imported, int printed, StoryCode code) const
    {
        m_db->Sql("INSERT INTO story (operatore, data, importate, stampate, formato_carta) VALUES ('" +
                  SqlEscapeQuotes(op) + "', '" + Stored(day) + "', " + std::to_string(imported) + ", " +
                  std::to_string(printed) + ", " + std::to_string(code) + ")");
    }

    ArchiveFixture m_archive;
    std::unique_ptr<TestArchive> m_db;
};

TEST_P(StorySetTest, EachOperatorCodeAndDayKeepsOneRowThatIsAddedTo)
{
    // Read before the first addition, so that Changed can tell whether any of them fell on another
    // day.
    const COleDateTime today = Today();
    CStorySet().AddTotals("MARIO", 0, 3, 4);
    EXPECT_EQ(Totals(), "MARIO|0|3|4");
    CStorySet().AddTotals("MARIO", 0, 2, 4);
    CStorySet().AddTotals("MARIO", 0, 1, 5);
    CStorySet().AddTotals("MARIO", 36, 0, STORY_IMPORT);
    CStorySet().AddTotals("MARIO", 24, 0, STORY_IMPORT);
    CStorySet().AddTotals("MARIO", 0, 2, PrintStoryCode(4, true, true));
    CStorySet().AddTotals("MARIO", 0, 1, STORY_EXPORT_FULL_PROCESSED);
    CStorySet().AddTotals("MARIO", 0, 1, STORY_EXPORT_FULL_PROCESSED);
    CStorySet().AddTotals("MARIO", 0, 1, STORY_MAIL_SMALL);
    // Names stand as they are: an apostrophe is part of the name, wildcards match nothing but themselves.
    CStorySet().AddTotals("L'ALBA", 0, 1, 4);
    CStorySet().AddTotals("L'ALBA", 0, 1, 4);
    CStorySet().AddTotals("M_RIO", 0, 7, 4);
    CStorySet().AddTotals("%", 0, 9, 4);
    if (Changed(today)) GTEST_SKIP() << kDayChanged;

    // Fourteen additions make nine rows: MARIO's paper 4 holds 3 + 2 = 5 and his imports 36 + 24 =
    // 60. 0xC0000004 is stored as -1073741820. M_RIO and % have rows of their own although the
    // filter uses Like, where they could have matched MARIO.
    EXPECT_EQ(Totals(), "MARIO|0|5|4\n"
                        "MARIO|0|1|5\n"
                        "MARIO|60|0|-1\n"
                        "MARIO|0|2|-1073741820\n"
                        "MARIO|0|2|1003\n"
                        "MARIO|0|1|2000\n"
                        "L'ALBA|0|2|4\n"
                        "M_RIO|0|7|4\n"
                        "%|0|9|4");
    EXPECT_EQ(m_db->Sql("SELECT DISTINCT data FROM story"), Stored(today));
    EXPECT_TRUE(m_archive.Boxes().empty());

    CStorySet set;
    set.AddTotals("L'ALBA", 0, 1, 4);
    if (Changed(today)) GTEST_SKIP() << kDayChanged;
    // The filter stays on the set after the call, so the key it looked up can be read here:
    // operator with the apostrophe doubled, day and code.
    EXPECT_EQ(set.m_strFilter,
              "[OPERATORE] Like 'L''ALBA' AND [DATA] = " + SqlDateLiteral(today) + " AND [FORMATO_CARTA]=4");
    EXPECT_FALSE(set.IsOpen());
}

TEST_P(StorySetTest, PrintsCountOnTheDayTheyAreAddedAndReadBackByDayRange)
{
    const COleDateTime march5(2003, 3, 5, 0, 0, 0);
    const COleDateTime march6(2003, 3, 6, 0, 0, 0);
    const COleDateTime may3(2003, 5, 3, 0, 0, 0); // the same day and month the other way round
    Insert("MARIO", march5, 10, 0, STORY_IMPORT);
    Insert("MARIO", march5, 0, 4, 4);
    Insert("ANNA", march6, 20, 0, STORY_IMPORT);
    Insert("MARIO", may3, 40, 0, STORY_IMPORT);
    const COleDateTime today = Today();
    Insert("MARIO", today, 0, 1, 4);
    // Adds to the row inserted for today with 1 print, which gives the 3 checked below.
    CStorySet().AddTotals("MARIO", 0, 2, 4);
    CStorySet().AddTotals("MARIO", 5, 0, STORY_IMPORT);
    if (Changed(today)) GTEST_SKIP() << kDayChanged;
    // The older row with the same operator and code keeps its 4 prints, because the day is part of
    // the key.
    EXPECT_EQ(m_db->Sql("SELECT COUNT(*) FROM story WHERE stampate = 4"), "1");
    EXPECT_EQ(
        m_db->Sql("SELECT stampate FROM story WHERE data = '" + Stored(today) + "' AND formato_carta = 4"),
        "3");

    // The report's range: the first day included, the day after the last excluded.
    CStorySet set;
    // Ending before 7 March takes in the whole of 6 March. The row of 3 May must stay out; it
    // would come in if 5/3 were read month first.
    set.m_strFilter =
        "[DATA] >= " + SqlDateLiteral(march5) + " AND [DATA] < " + SqlDateLiteralDMY(7, 3, 2003);
    set.m_strSort = "[OPERATORE],[FORMATO_CARTA]";
    std::vector<std::string> rows;
    for (set.Open(); !set.IsEOF(); set.MoveNext())
        rows.push_back(set.m_OPERATORE + " " + std::to_string(set.m_DATA.GetDay()) + "/" +
                       std::to_string(set.m_DATA.GetMonth()) + " " + std::to_string(set.m_IMPORTATE) + " " +
                       std::to_string(set.m_STAMPATE) + " " + std::to_string(set.m_FORMATO_CARTA));
    set.Close();
    // Sorted by operator and then by code, so MARIO's import row, code -1, comes before his prints
    // on paper 4.
    EXPECT_EQ(rows, (std::vector<std::string>{"ANNA 6/3 20 0 -1", "MARIO 5/3 10 0 -1", "MARIO 5/3 0 4 4"}));

    const std::string from = "[DATA] >= " + SqlDateLiteral(march6);
    const std::string to = "[DATA] < " + SqlDateLiteralDMY(1, 6, 2003);
    // An empty condition sets no limit. The imports are 10, 20, 40 and today's 5, so all make 75,
    // from 6 March 65, before 1 June 70, and both limits together 60.
    EXPECT_EQ(CStorySet().SumImported("", ""), 75);
    EXPECT_EQ(CStorySet().SumImported(from, ""), 65);
    EXPECT_EQ(CStorySet().SumImported("", to), 70);
    EXPECT_EQ(CStorySet().SumImported(from, to), 60);
    // Either argument takes any condition, not just a date, and the two are combined: ANNA's 20
    // alone.
    EXPECT_EQ(CStorySet().SumImported("[OPERATORE] Like 'ANNA'", to), 20);
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(StorySetTest, ThreadsOfOneStationAddingToTheSameRowLoseNoCount)
{
    constexpr int kThreads = 6;
    constexpr int kCalls = 8;
    std::vector<std::thread> threads;
    // The table starts empty, so the threads also compete to create the row, not just to add to
    // it.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kCalls; ++i)
                CStorySet().AddTotals("MARIO", 0, 1, 7);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(m_archive.Boxes().empty());
    // 6 threads with 8 calls of 1 print make 48, all in one row.
    EXPECT_EQ(Totals(), "MARIO|0|" + std::to_string(kThreads * kCalls) + "|7");
}

TEST_P(StorySetTest, AnUnreachableArchiveShowsOneBoxPerOperationAndLosesOnlyThatAddition)
{
    CStorySet().AddTotals("MARIO", 12, 0, STORY_IMPORT);
    const std::string reachable = m_db->Connect();
    m_archive.SetConnect(UnreachableConnect(reachable));

    CStorySet set;
    set.AddTotals("MARIO", 5, 0, STORY_IMPORT);
    EXPECT_FALSE(set.IsOpen());
    // A sum that cannot be read comes back as 0, with a box to tell it from an empty table.
    EXPECT_EQ(CStorySet().SumImported("", ""), 0);
    const std::vector<RecordedBox> boxes = m_archive.Boxes();
    // One box for the failed addition and one for the failed sum.
    ASSERT_EQ(boxes.size(), 2u);
    for (const RecordedBox& box : boxes)
        EXPECT_EQ(box.text.rfind("ODBC Error:\n\n Error Code: -1\nDescription: ", 0), 0u) << box.text;

    m_archive.SetConnect(reachable);
    CStorySet().AddTotals("MARIO", 3, 0, STORY_IMPORT);
    // 12 + 3: the 5 added while the archive was away is neither kept nor made up for later.
    EXPECT_EQ(CStorySet().SumImported("", ""), 15);
    EXPECT_EQ(m_archive.Boxes().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Engines, StorySetTest, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
