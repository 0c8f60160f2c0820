/*
 * Puts the event table through adding, renaming and deleting, and reads the whole list back after
 * each group of changes. Names are compared as exact text, so each step uses names that a pattern
 * or a badly quoted literal would confuse. A last test cuts the archive off and checks what each
 * operation shows and returns.
 */
#include "archive/EventSet.h"
#include "testing/EventArchive.h"

#include <gtest/gtest.h>

namespace {

class EventSetTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    EventArchive m_archive{GetParam()};
};

TEST_P(EventSetTest, EventsAreAddedOnceRenamedAndDeletedInIdOrder)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // Seven names go in and five rows come out: the second SPOSI and the second L'ALBA are already
    // there and are skipped.
    m_archive.Add({"SPOSI", "COMUNIONE", "L'ALBA", "SPOSI", "L'ALBA", "100%", "A_C"});
    EXPECT_EQ(EventArchive::Events(), (EventNames{"SPOSI", "COMUNIONE", "L'ALBA", "100%", "A_C"}));

    // Names that a pattern would match are other names.
    EXPECT_TRUE(CEventSet().IsEventMissing("1000"));
    EXPECT_TRUE(CEventSet().IsEventMissing("ABC"));
    EXPECT_TRUE(CEventSet().IsEventMissing("L''ALBA"));
    EXPECT_FALSE(CEventSet().IsEventMissing("L'ALBA"));
    // As patterns, A% would delete A_C and SPOS_ would rename SPOSI; as plain names they match no
    // row.
    CEventSet().DeleteEvent("A%");
    CEventSet().RenameEvent("SPOS_", "MATRIMONIO");
    EXPECT_EQ(EventArchive::Events().size(), 5u);

    CEventSet().RenameEvent("L'ALBA", "L'AURORA");
    // Renaming or deleting an unknown name changes nothing and adds no row.
    CEventSet().RenameEvent("MISSING", "NUOVO");
    EXPECT_EQ(EventArchive::Events(), (EventNames{"SPOSI", "COMUNIONE", "L'AURORA", "100%", "A_C"}));
    CEventSet().DeleteEvent("L'AURORA");
    CEventSet().DeleteEvent("MISSING");
    EXPECT_EQ(EventArchive::Events(), (EventNames{"SPOSI", "COMUNIONE", "100%", "A_C"}));

    // A rename onto a name in use makes two rows of it, and each delete then takes one.
    CEventSet().RenameEvent("COMUNIONE", "SPOSI");
    EXPECT_EQ(EventArchive::Events(), (EventNames{"SPOSI", "SPOSI", "100%", "A_C"}));
    CEventSet().DeleteEvent("SPOSI");
    EXPECT_EQ(EventArchive::Events(), (EventNames{"SPOSI", "100%", "A_C"}));
    CEventSet().DeleteEvent("SPOSI");
    EXPECT_EQ(EventArchive::Events(), (EventNames{"100%", "A_C"}));
    EXPECT_TRUE(CEventSet().IsEventMissing("SPOSI"));
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, EventSetTest, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

TEST(EventSetUnreachableTest, AnUnreachableArchiveShowsOneBoxPerOperationAndGivesTheFailureValue)
{
    EventArchive archive(TestEngine::SQLite);
    archive.Unplug();
    CEventSet set;
    // The failure value is FALSE, the same answer as for an event that exists, so an unreachable
    // archive never reports a name as missing.
    EXPECT_FALSE(set.IsEventMissing("SPOSI"));
    EXPECT_FALSE(set.IsOpen());
    set.AddEvent("SPOSI");
    set.RenameEvent("SPOSI", "MATRIMONIO");
    set.DeleteEvent("SPOSI");
    EXPECT_FALSE(set.IsOpen());
    // One box each for the query, the addition, the rename and the deletion.
    ASSERT_EQ(archive.m_boxes.size(), 4u);
    for (const std::string& text : archive.m_boxes)
        EXPECT_EQ(text.rfind("ODBC Error:\n\n Error Code: -1\nDescription: ", 0), 0u) << text;
}

} // namespace
