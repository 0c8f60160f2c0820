// The photo list as the search page and the slide show load it, on both engines.
#include "archive/PhotoList.h"
#include "archive/FotoSet.h"
#include "archive/SqlLiterals.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const COleDateTime kMay2(2004, 5, 2, 0, 0, 0);
const COleDateTime kMay3(2004, 5, 3, 0, 0, 0);

class PhotoListTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_db);
        // CFotoSet is given no connection, so the archive's has to be in place before the first
        // AddFoto.
        m_archive.SetConnect(m_db->Connect());
        m_archive.App().m_strDatabasePath = "/srv/foto/";
        // Added out of order: the list sorts by date, roll and counter, not by [ID].
        CFotoSet().AddFoto("ANNA", "", 4, 9, kMay3, "P9.JPG");
        CFotoSet().AddFoto("ANNA", "", 5, 2, kMay2, "P2.JPG");
        CFotoSet().AddFoto("ANNA", "", 5, 1, kMay2, "P1.JPG");
        CFotoSet().AddFoto("ANNA", "", 3, 7, kMay2, "P7.JPG");
    }

    // Roll/counter of each record, the blank record as "blank".
    static std::string Order(const CPhotoList& list)
    {
        std::string order;
        for (int i = 0; i < list.GetSize(); ++i) {
            if (!order.empty()) order += ' ';
            order += list[i].IsBlank()
                         ? "blank"
                         : std::to_string(list[i].m_nRoll) + "/" + std::to_string(list[i].m_nCounter);
        }
        return order;
    }

    ArchiveFixture m_archive;
    std::unique_ptr<TestArchive> m_db;
};

// Date goes before roll: 4/9 is from 3 May and follows 5/2 from 2 May, although its roll is lower.
// Within 2 May roll 3 precedes roll 5, and counter 1 precedes 2.
TEST_P(PhotoListTest, PhotosComeOutByDateRollAndCounterWithTheBlankRecordLast)
{
    CPhotoList list;
    list.Load("");
    EXPECT_EQ(Order(list), "3/7 5/1 5/2 4/9 blank");
    EXPECT_EQ(list[1].m_strPath, "/srv/foto/images/ANNA/5/P1.JPG");
    // The index is valid even when no photo matches, since the blank record keeps the list from
    // being empty.
    const CFotoInfo& blank = list[list.GetSize() - 1];
    EXPECT_EQ(blank.m_strPath, "");
    EXPECT_EQ(blank.m_nRoll + blank.m_nCounter + blank.m_nPosition, 0);
    EXPECT_TRUE(m_archive.Boxes().empty());
}

TEST_P(PhotoListTest, AFilterMatchingNothingGivesOnlyTheBlankRecord)
{
    CPhotoList list;
    list.Load("");
    // Without TRUE a load replaces the list, so the four photos of the first load are gone.
    list.Load("[RULLINO] = 99");
    EXPECT_EQ(Order(list), "blank");
}

// The first load leaves "5/1 5/2 blank", and the append keeps that blank where it is. Code walking
// the list therefore cannot take the first blank record for the end.
TEST_P(PhotoListTest, AnAppendAddsBehindWithASecondBlankRecord)
{
    CPhotoList list;
    list.Load("[RULLINO] = 5");
    list.Load("[DATA] = " + SqlDateLiteral(kMay3), TRUE);
    EXPECT_EQ(Order(list), "5/1 5/2 blank 4/9 blank");
}

TEST_P(PhotoListTest, AFailingFilterShowsTheBoxAndStillEndsWithTheBlankRecord)
{
    CPhotoList list;
    list.Load("[RULLINO] = 4");
    list.Load("[NOPE] = 1", TRUE);
    // The failed append keeps 4/9 and its blank, and adds a blank of its own.
    EXPECT_EQ(Order(list), "4/9 blank blank");
    ASSERT_EQ(m_archive.Boxes().size(), 1u);
    EXPECT_EQ(m_archive.Boxes()[0].flags, MB_ICONWARNING);

    // A failing load that does not append still clears what was there before.
    list.Load("[NOPE] = 1");
    EXPECT_EQ(Order(list), "blank");
}

INSTANTIATE_TEST_SUITE_P(Engines, PhotoListTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
