// The photo table's operations on both engines.
#include "archive/FotoSet.h"
#include "archive/SqlLiterals.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/odbc/DBException.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>

namespace {

const COleDateTime kJanuary9(2004, 1, 9, 0, 0, 0);
const COleDateTime kSeptember1(2004, 9, 1, 0, 0, 0); // the same day and month the other way round

// Each test runs once per engine on a new archive, so row counts and the order of ids start from
// nothing.
class FotoSetTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_db);
        m_archive.SetConnect(m_db->Connect());
        // GetFotoInfo puts this folder in front of the picture paths. No picture is needed there,
        // as these tests only compare the text.
        m_archive.App().m_strDatabasePath = "/srv/foto/";
    }

    // Every row, by [ID].
    static std::vector<CFotoInfo> Photos(const std::string& filter = "")
    {
        // The set is opened directly, outside the operations that show a box, so a wrong filter
        // raises an exception and fails the test.
        CFotoSet set;
        set.m_strFilter = filter;
        // Tests index the result by the order in which they added the photos, which this sort
        // provides.
        set.m_strSort = "[ID]";
        std::vector<CFotoInfo> photos;
        for (set.Open(); !set.IsEOF(); set.MoveNext()) {
            // GetFotoInfo fills a record that exists already, so an empty one is appended first.
            photos.emplace_back();
            set.GetFotoInfo(photos.back());
        }
        return photos;
    }

    // The whole table as text, for comparing before and after an operation that must change
    // nothing.
    std::string Table() const { return m_db->Sql("SELECT * FROM fotografie ORDER BY id"); }

    ArchiveFixture m_archive;
    std::unique_ptr<TestArchive> m_db;
};

TEST_P(FotoSetTest, AnAddedPhotoReadsBackWithTheNewRowLayoutAndTheDefaultZoom)
{
    // AddFoto takes both defaults from the settings, so they are written first. The ratio is held
    // in thousandths: 1500 reads back as 1.5.
    m_archive.App().WriteProfileInt("Program Setting", "Default Zoom Factor", 7);
    m_archive.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1500);
    CFotoSet().AddFoto("L'ALBA", "SPOSI", 12, 3, kJanuary9, "P0000003.JPG");

    // A photo added here starts with position 0, unlike a recovered row, whose position is empty.
    EXPECT_EQ(m_db->Sql("SELECT data, posizione, zoom FROM fotografie"), "2004-01-09 00:00:00|0|7");
    CFotoSet set;
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    CFotoInfo info;
    // Set before the read, so that the checks below can tell a field left alone from one that was
    // reset.
    info.m_nPrintLayout = 4;
    info.m_bSelected = TRUE;
    set.GetFotoInfo(info);
    EXPECT_GT(info.m_nId, 0);
    EXPECT_EQ(info.m_strOperator, "L'ALBA");
    EXPECT_EQ(info.m_strEvent, "SPOSI");
    EXPECT_EQ(info.m_date, kJanuary9);
    EXPECT_EQ(info.m_nRoll, 12);
    EXPECT_EQ(info.m_nCounter, 3);
    EXPECT_EQ(info.m_nPosition, 0);
    // The path is built from the data folder, images, the operator, the roll and the file name;
    // the row stores only the last three.
    EXPECT_EQ(info.m_strPath, "/srv/foto/images/L'ALBA/12/P0000003.JPG");
    EXPECT_EQ(info.m_nCropLeft, -2147483647);
    EXPECT_EQ(info.m_nCropTop, -500);
    EXPECT_EQ(info.m_nCropRight, 2147483647);
    EXPECT_EQ(info.m_nCropBottom, 500);
    EXPECT_EQ(info.m_strFontName, "Times New Roman");
    EXPECT_EQ(info.m_strFgImageName + info.m_strBgImageName + info.m_strIconImageName + info.m_strText, "");
    EXPECT_EQ(info.m_nZoom, 7);
    EXPECT_FLOAT_EQ(info.m_fAspectRatio, 1.5f);
    EXPECT_EQ(info.m_nImageX + info.m_nRotation + info.m_nRed + info.m_nSaturation + info.m_nIconZoom +
                  info.m_nTextY + info.m_nTextAlign + static_cast<int>(info.m_crTextColor) +
                  info.m_nFontStyle,
              0);
    // What the row holds, not the record's own fields.
    EXPECT_EQ(info.m_nPrintLayout, 4);
    EXPECT_TRUE(info.m_bSelected);

    // An operator name from a card that would lead out of the images folder gives no path.
    CFotoSet().AddFoto("..", "", 12, 4, kJanuary9, "P0000004.JPG");
    // The row itself is still stored: at(1) would throw if it were missing.
    EXPECT_EQ(Photos().at(1).m_strPath, "");
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(FotoSetTest, TheLastCounterIsTheHighestOfThatOperatorsRollOfThatDay)
{
    struct Row
    {
        const char* op;
        LONG roll, counter;
        COleDateTime day;
    };
    // Counter 7 goes in before 3, so the latest row is not the highest. The 50 and the 90 belong
    // to another day and another roll and must not leak into the result.
    const Row rows[] = {
        {"MARIO", 12, 1, kJanuary9},    {"MARIO", 12, 7, kJanuary9},  {"MARIO", 12, 3, kJanuary9},
        {"MARIO", 12, 50, kSeptember1}, {"MARIO", 13, 90, kJanuary9}, {"M_RIO", 12, 2, kJanuary9},
        {"100%", 12, 20, kJanuary9},    {"1000", 12, 30, kJanuary9},  {"L'ALBA", 12, 5, kJanuary9}};
    for (const Row& r : rows)
        CFotoSet().AddFoto(r.op, "", r.roll, r.counter, r.day, "P.JPG");

    struct Case
    {
        const char* op;
        LONG roll;
        COleDateTime day;
        LONG last;
    };
    // A roll without rows gives 0, so that adding one makes the first counter 1. Taken as patterns
    // the names would give other numbers: M_RIO would find MARIO's 7 instead of 2, 100% would find
    // the 30 of 1000 instead of 20, and a lone % would give 30 instead of 0.
    const Case cases[] = {
        {"MARIO", 12, kJanuary9, 7},
        {"MARIO", 12, kSeptember1, 50},
        {"MARIO", 14, kJanuary9, 0},
        {"MARIO", 12, COleDateTime(2004, 1, 10, 0, 0, 0), 0},
        // Names are matched as they stand: no wildcard, and an apostrophe is part of the name.
        {"M_RIO", 12, kJanuary9, 2},
        {"M%", 12, kJanuary9, 0},
        {"100%", 12, kJanuary9, 20},
        {"L'ALBA", 12, kJanuary9, 5},
        {"L''ALBA", 12, kJanuary9, 0},
        {"%", 12, kJanuary9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFotoSet().GetLastCounter(c.op, c.roll, c.day), c.last) << c.op << " " << c.roll;
    EXPECT_TRUE(m_archive.Boxes().empty());

    CFotoSet set;
    set.GetLastCounter("L'ALBA", 12, kJanuary9);
    // The set keeps the filter and sort of its last search. The apostrophe is doubled and the date
    // is written day first, 9/1/2004 for 9 January.
    EXPECT_EQ(set.m_strFilter, "[OPERATORE] Like 'L''ALBA' AND [RULLINO] = 12 AND [DATA] = ' 9/1/2004 '");
    // With the highest counter sorted first, the first row holds the answer.
    EXPECT_EQ(set.m_strSort, "[CONTATORE] DESC");
}

TEST_P(FotoSetTest, EventNamesInAFilterAreMatchedAsTheyStand)
{
    // Three pairs in which one name would match the other if _ or % were a wildcard, or if the
    // apostrophe were lost.
    const char* const events[] = {"SPOSI_2026", "SPOSIX2026", "100%", "1000", "L'ALBA", "LALBA"};
    for (const char* event : events)
        CFotoSet().AddFoto("MARIO", event, 12, 1, kJanuary9, "P1.JPG");
    for (const char* event : events) {
        std::vector<std::string> found;
        for (const CFotoInfo& p : Photos("[EVENTO] Like '" + SqlEscapeQuotes(event) + "'"))
            found.push_back(p.m_strEvent);
        EXPECT_EQ(found, std::vector<std::string>{event});
    }
}

TEST_P(FotoSetTest, SaveLayoutWritesOnlyTheLayoutColumnsOfTheRecordsOwnRow)
{
    CFotoSet().AddFoto("MARIO", "SPOSI", 12, 1, kJanuary9, "P1.JPG");
    CFotoSet().AddFoto("MARIO", "SPOSI", 12, 2, kJanuary9, "P2.JPG");
    std::vector<CFotoInfo> photos = Photos();
    ASSERT_EQ(photos.size(), 2u);

    CFotoInfo edited = photos[0];
    edited.m_nCropLeft = -120;
    edited.m_nCropTop = 480;
    edited.m_nZoom = -3;
    edited.m_nRotation = 157;
    edited.m_strFgImageName = "Frame/Cuori/rosso.png";
    edited.m_strText = "Auguri\r\n%d/%m/%Y";
    edited.m_strFontName = "DejaVu Sans";
    edited.m_crTextColor = RGB(200, 10, 30);
    edited.m_fAspectRatio = 0.75f;
    // The operator and the position are changed in the record only to show that SaveLayout does
    // not write them.
    edited.m_strOperator = "ALTRO"; // not a layout column
    edited.m_nPosition = 9;
    CFotoSet().SaveLayout(edited);

    photos = Photos();
    const CFotoInfo& saved = photos[0];
    EXPECT_EQ(saved.m_nCropLeft, -120);
    EXPECT_EQ(saved.m_nCropTop, 480);
    EXPECT_EQ(saved.m_nZoom, -3);
    EXPECT_EQ(saved.m_nRotation, 157);
    EXPECT_EQ(saved.m_strFgImageName, "Frame/Cuori/rosso.png");
    EXPECT_EQ(saved.m_strText, "Auguri\r\n%d/%m/%Y");
    EXPECT_EQ(saved.m_strFontName, "DejaVu Sans");
    EXPECT_EQ(saved.m_crTextColor, RGB(200, 10, 30));
    EXPECT_FLOAT_EQ(saved.m_fAspectRatio, 0.75f);
    EXPECT_EQ(saved.m_strOperator, "MARIO");
    EXPECT_EQ(saved.m_nPosition, 0);
    // The second photo keeps its default crop, so the update reached one row only.
    EXPECT_EQ(photos[1].m_nCropLeft, -2147483647);
    EXPECT_EQ(photos[1].m_strFgImageName, "");

    // The blank record and a record whose row is gone change nothing and show nothing.
    const std::string before = Table();
    edited.m_nCropLeft = 1;
    edited.m_nId = kBlankFotoId;
    CFotoSet().SaveLayout(edited);
    CFotoSet().AddToPosition(edited, 2);
    // The photos are sorted by id and the second is the last, so 100 beyond it is an id that no
    // row has.
    edited.m_nId = photos[1].m_nId + 100;
    CFotoSet().SaveLayout(edited);
    CFotoSet().AddToPosition(edited, 2);
    EXPECT_EQ(Table(), before);
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(FotoSetTest, AddToPositionCountsAnEmptyValueAsZero)
{
    // A row that the roll recovery inserts leaves [POSIZIONE] empty.
    m_db->Sql(
        "INSERT INTO fotografie (operatore, rullino, contatore, nome_file) VALUES ('MARIO', 4, 1, 'P1.JPG')");
    // The engines print a truth value differently: 1 on SQLite, t on PostgreSQL.
    ASSERT_EQ(m_db->Sql("SELECT posizione IS NULL FROM fotografie"),
              GetParam() == TestEngine::SQLite ? "1" : "t");
    CFotoInfo info = Photos().at(0);
    EXPECT_EQ(info.m_nPosition, 0);

    CFotoSet().AddToPosition(info, 2);
    EXPECT_EQ(m_db->Sql("SELECT posizione FROM fotografie"), "2");
    // The second call adds to what the first one stored, 2 + 3 = 5; starting again from the empty
    // value would give 3.
    CFotoSet().AddToPosition(info, 3);
    EXPECT_EQ(m_db->Sql("SELECT posizione FROM fotografie"), "5");
    EXPECT_EQ(Photos().at(0).m_nPosition, 5);

    // A count written by another station stops at the column's end instead of wrapping round.
    m_db->Sql("UPDATE fotografie SET posizione = 2147483646");
    // The record was read before the change made by SQL, so the sum has to start from the row's
    // present value. 2147483646 + 3 would pass the largest 32-bit number and is held at
    // 2147483647.
    CFotoSet().AddToPosition(info, 3);
    EXPECT_EQ(m_db->Sql("SELECT posizione FROM fotografie"), "2147483647");
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(FotoSetTest, RequeryFilteredFindsTheGivenRowsKeepsTheSetsFilterAndLetsErrorsThrough)
{
    for (LONG counter = 1; counter <= 3; ++counter)
        CFotoSet().AddFoto("MARIO", "", 12, counter, kJanuary9, "P.JPG");
    const std::vector<CFotoInfo> photos = Photos();
    ASSERT_EQ(photos.size(), 3u);

    CFotoSet set;
    set.m_strFilter = "[RULLINO] = 12";
    set.Open();
    const std::string byId = "[ID] Like " + std::to_string(photos[1].m_nId);
    // The extra condition holds for this one query; the set's own filter is back in place
    // afterwards.
    set.RequeryFiltered(byId);
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_ID, photos[1].m_nId);
    EXPECT_EQ(set.m_strFilter, "[RULLINO] = 12");

    // The deletion of the search page: find the row by its key, delete it.
    set.Delete();
    // The same search after the deletion ends in an empty result, not in an error.
    set.RequeryFiltered(byId);
    EXPECT_TRUE(set.IsEOF());
    EXPECT_EQ(m_db->Sql("SELECT COUNT(*) FROM fotografie"), "2");

    // A second statement smuggled in after the condition is refused with an exception, which
    // reaches the caller without a box. The set's own filter is restored on this path as well.
    EXPECT_THROW(set.RequeryFiltered("[ID] = 1; DELETE FROM [Fotografie]"), CDBException);
    EXPECT_EQ(set.m_strFilter, "[RULLINO] = 12");
    // The set is still usable after the exception, and the two remaining rows show that the DELETE
    // in the text did not run.
    set.Requery();
    int rows = 0;
    for (; !set.IsEOF(); set.MoveNext())
        ++rows;
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(FotoSetTest, AnUnreachableArchiveShowsOneBoxPerOperationAndTheNextOperationConnectsAgain)
{
    CFotoSet().AddFoto("MARIO", "", 12, 7, kJanuary9, "P7.JPG");
    // Read while the archive can still be reached, so that the later calls have the id of a real
    // row.
    CFotoInfo info = Photos().at(0);
    const std::string reachable = m_db->Connect();
    m_archive.SetConnect(UnreachableConnect(reachable));

    CFotoSet set;
    set.AddFoto("MARIO", "", 12, 8, kJanuary9, "P8.JPG");
    EXPECT_FALSE(set.IsOpen());
    // The failure value 0 is also the answer for a roll without photos, so the caller cannot tell
    // the two apart by the number.
    EXPECT_EQ(CFotoSet().GetLastCounter("MARIO", 12, kJanuary9), 0);
    info.m_nCropLeft = 5;
    CFotoSet().SaveLayout(info);
    CFotoSet().AddToPosition(info, 1);
    // The blank record never reaches the archive, so it fails nothing.
    info.m_nId = kBlankFotoId;
    CFotoSet().SaveLayout(info);
    CFotoSet().AddToPosition(info, 1);

    const std::vector<RecordedBox> boxes = m_archive.Boxes();
    // One box each for AddFoto, GetLastCounter, SaveLayout and AddToPosition; the two calls with
    // the blank record add none.
    ASSERT_EQ(boxes.size(), 4u);
    for (const RecordedBox& box : boxes) {
        EXPECT_EQ(box.text.rfind("ODBC Error:\n\n Error Code: -1\nDescription: ", 0), 0u) << box.text;
        EXPECT_EQ(box.flags, MB_ICONWARNING);
    }

    m_archive.SetConnect(reachable);
    // The answer is 7 and not 8: the photo added during the failure was dropped, not kept for
    // later.
    EXPECT_EQ(CFotoSet().GetLastCounter("MARIO", 12, kJanuary9), 7);
    const std::vector<CFotoInfo> photos = Photos();
    ASSERT_EQ(photos.size(), 1u);
    // The crop and the position are still those of the new row, so the failed updates are not made
    // up for after reconnecting.
    EXPECT_EQ(photos[0].m_nCropLeft, -2147483647);
    EXPECT_EQ(photos[0].m_nPosition, 0);
    EXPECT_EQ(m_archive.Boxes().size(), 4u);
}

TEST_P(FotoSetTest, SeveralThreadsFileTheirRollsAtOnce)
{
    constexpr int kThreads = 6;
    constexpr int kPhotos = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kPhotos; ++i) {
                // Reading the last counter and adding the next photo are two separate operations.
                // The numbers stay unique because each thread has a roll of its own; two threads
                // on one roll could read the same last counter.
                const LONG counter = CFotoSet().GetLastCounter("MARIO", t, kJanuary9) + 1;
                CFotoSet().AddFoto("MARIO", "", t, counter, kJanuary9,
                                   "P" + std::to_string(counter) + ".JPG");
            }
        });
    // The captured results are complete only once all threads have ended.
    for (std::thread& t : threads)
        t.join();

    EXPECT_TRUE(m_archive.Boxes().empty());
    std::string expected;
    // One line per roll, such as 0|10|10: ten different counters with 10 as the highest, so there
    // is neither a gap nor a repeat.
    for (int t = 0; t < kThreads; ++t)
        expected += (t ? "\n" : "") + std::to_string(t) + "|" + std::to_string(kPhotos) + "|" +
                    std::to_string(kPhotos);
    EXPECT_EQ(
        m_db->Sql(
            "SELECT rullino, COUNT(DISTINCT contatore), MAX(contatore) FROM fotografie GROUP BY rullino "
            "ORDER BY rullino"),
        expected);
    std::set<LONG> ids;
    for (const CFotoInfo& p : Photos())
        ids.insert(p.m_nId);
    // Sixty different ids for 6 threads of 10 photos, so no row was lost and no id was given
    // twice.
    EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kPhotos));
}

INSTANTIATE_TEST_SUITE_P(Engines, FotoSetTest, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
