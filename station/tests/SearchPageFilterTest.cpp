/*
 * Checks how the texts typed in the search fields become a database filter and a separate photo
 * number, and that such filters find the right photos. Two plain tests compare the result of
 * BuildSearchFilter with fixed cases, good and bad, without an archive. The parameterised fixture
 * then fills an archive with five photos for each database engine, loads a photo list through the
 * built filter and compares the keys found. A fixed present moment is passed in everywhere, so
 * searches for a time without a date do not depend on the day of the run.
 */
#include "station/pages/SearchPageFilter.h"
#include "archive/FotoSet.h"
#include "archive/PhotoList.h"
#include "testing/EventArchive.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 17), QTime(10, 0));

// The fields are listed by position as roll, operator, from-date, to-date and event. The window is
// in seconds on each side of the typed time: with 60, 9:30 becomes 9:29:0 to 9:31:0.
struct FilterCase
{
    const char* name;
    SearchFields fields;
    int window;
    const char* filter;
    const char* photoNumber;
};

TEST(SearchPageFilterTest, TheFieldsBecomeTheClausesInTheirOrder)
{
    // After "//" the digits are a time whose last two are minutes, so 930 is 9:30 and 7 is 0:07. A
    // time takes its day from the from-date, or from the present moment, and overrides the
    // to-date. A plain to-date includes its whole day by asking for less than the next one:
    // 31/12/2026 gives < 01/01/2027. A quote in an event is doubled.
    const FilterCase cases[] = {
        {"roll and from-date",
         {"12", "", "17/12/2026", "", ""},
         60,
         "[RULLINO] Like '12' AND [DATA] >= ' 17/12/2026 '",
         ""},
        {"Twain", {"", "/1", "", "", ""}, 60, "[OPERATORE] Like 'Twain'", ""},
        {"Floppy and a plain operator", {"", "/0", "", "", ""}, 60, "[OPERATORE] Like 'Floppy'", ""},
        {"time window today, the to-date left out",
         {"3//930", "", "", "20/12/2026", ""},
         60,
         "[RULLINO] Like '3' AND [DATA] >= ' 17/12/2026 9:29:0 ' AND [DATA] <= ' 17/12/2026 9:31:0 '",
         ""},
        {"time alone",
         {"//7", "", "", "", ""},
         60,
         "[DATA] >= ' 17/12/2026 0:6:0 ' AND [DATA] <= ' 17/12/2026 0:8:0 '",
         ""},
        {"time window on the from-date, over midnight",
         {"//1", "", "1/2/2026", "", ""},
         90,
         "[DATA] >= ' 31/1/2026 23:59:30 ' AND [DATA] <= ' 1/2/2026 0:2:30 '",
         ""},
        {"photo number", {"5/120", "", "", "", ""}, 60, "[RULLINO] Like '5'", "120"},
        {"event with an apostrophe", {"", "", "", "", "Sant'Angelo"}, 60, "[EVENTO] Like 'Sant''Angelo'", ""},
        {"every clause",
         {"7", "42", "1/3/26", "31/12/2026", "Nozze"},
         60,
         "[OPERATORE] Like '42' AND [EVENTO] Like 'Nozze' AND [RULLINO] Like '7' AND [DATA] >= ' 01/03/2026 "
         "' "
         "AND [DATA] < ' 01/01/2027 '",
         ""},
        {"nothing: every photo", {"", "", "", "", ""}, 60, "", ""},
    };
    // The trace names the case in a failure. A case that does not build stops the test here, since
    // its other values would mean nothing.
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchFilter built = BuildSearchFilter(c.fields, c.window, kNow);
        ASSERT_TRUE(built.ok) << built.error;
        EXPECT_EQ(built.filter, c.filter);
        EXPECT_EQ(built.photoNumber, c.photoNumber);
    }
}

// Each of these must give an error text and an empty filter. An empty filter from a good search
// means every photo, so ok is what tells the two apart.
TEST(SearchPageFilterTest, AFieldThatDoesNotParseGivesNoFilter)
{
    const SearchFields cases[] = {
        {"", "", "31/2/2026", "", ""}, // no such day
        {"", "", "", "12/13/2026", ""}, {"", "", "1/1", "", ""},     {"", "", "17122026", "", ""},
        {"", "", "1/1/202", "", ""},    {"3//2460", "", "", "", ""}, // no such hour
        {"3//961", "", "", "", ""},                                  // nor minute
        {"3//12345", "", "", "", ""},   {"3//", "", "", "", ""},     {"1/2/3", "", "", "", ""},
        {"3/1//5", "", "", "", ""},     {"", "/2", "", "", ""},      {"", "12/", "", "", ""},
    };
    for (const SearchFields& fields : cases) {
        const SearchFilter built = BuildSearchFilter(fields, 60, kNow);
        EXPECT_FALSE(built.ok) << fields.roll << " " << fields.operatorName << " " << fields.fromDate;
        EXPECT_TRUE(built.filter.empty());
        EXPECT_FALSE(built.error.empty());
    }
}

class SearchFilterArchiveTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    // The archive is made here because the engine is the test's parameter, and it must stand
    // before the photos are added. Day, roll, operator and event differ between the rows so that
    // each clause has something to leave out.
    void SetUp() override
    {
        m_archive = std::make_unique<EventArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(m_archive->Archive());
        Add("MARIO", "", 12, 1, QDate(2026, 12, 16));
        Add("MARIO", "", 12, 2, QDate(2026, 12, 17));
        Add("MARIO", "Sant'Angelo", 12, 3, QDate(2026, 12, 18));
        Add("Twain", "", 12, 1, QDate(2026, 12, 17));
        Add("MARIO", "", 3, 1, QDate(2026, 12, 17));
    }

    // The assertion returns from this helper alone; SetUp would go on to the next photo.
    static void Add(const std::string& op, const std::string& event, int roll, int counter, QDate day)
    {
        ASSERT_TRUE(CFotoSet().AddFoto(op, event, roll, counter,
                                       COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0), "P.JPG"));
    }

    // "operator/roll/counter" of each photo found, in the list's order, without the blank record.
    static std::vector<std::string> Found(const SearchFields& fields)
    {
        const SearchFilter built = BuildSearchFilter(fields, 60, kNow);
        EXPECT_TRUE(built.ok) << built.error;
        CPhotoList list;
        list.Load(built.filter);
        std::vector<std::string> found;
        // Stops one short of the end, because the list closes with a blank record; p + 1 on the
        // left also copes with an empty list.
        for (int p = 0; p + 1 < list.GetSize(); ++p)
            found.push_back(list[p].m_strOperator + "/" + std::to_string(list[p].m_nRoll) + "/" +
                            std::to_string(list[p].m_nCounter));
        return found;
    }

    std::unique_ptr<EventArchive> m_archive;
};

TEST_P(SearchFilterArchiveTest, TheFiltersFindTheirPhotos)
{
    using Found_ = std::vector<std::string>;
    EXPECT_EQ(Found({"12", "", "17/12/2026", "", ""}), (Found_{"Twain/12/1", "MARIO/12/2", "MARIO/12/3"}));
    // The to-date 17/12 lets in the photos of that day and leaves out MARIO/12/3 of the 18th.
    EXPECT_EQ(Found({"12", "", "16/12/2026", "17/12/2026", ""}),
              (Found_{"MARIO/12/1", "Twain/12/1", "MARIO/12/2"}));
    EXPECT_EQ(Found({"", "/1", "", "", ""}), (Found_{"Twain/12/1"}));
    EXPECT_EQ(Found({"", "", "", "", "Sant'Angelo"}), (Found_{"MARIO/12/3"}));
    // The rows hold the day at midnight: a window around another time of day finds nothing, one around
    // midnight finds the day.
    EXPECT_EQ(Found({"3//930", "", "", "", ""}), Found_{});
    // Time 0 on the 17th gives a window from 23:59 on the 16th to 0:01 on the 17th, which holds
    // the midnight stored for MARIO/3/1.
    EXPECT_EQ(Found({"3//0", "", "", "", ""}), (Found_{"MARIO/3/1"}));
    EXPECT_TRUE(m_archive->m_boxes.empty());
}

// Runs the test once for each engine and puts the engine's name in the test's name, so a failure
// shows which one it was.
INSTANTIATE_TEST_SUITE_P(Engines, SearchFilterArchiveTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return std::string(TestEngineName(info.param)); });

} // namespace
