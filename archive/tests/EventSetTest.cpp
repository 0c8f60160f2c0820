#include "archive/EventSet.h"
#include "platform/ui/MessageBox.h"
#include "testing/TestApp.h"
#include "testing/TestArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Names = std::vector<std::string>;

class EventSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT flags) {
            m_boxes.push_back(text);
            EXPECT_EQ(flags, MB_ICONWARNING);
            return IDOK;
        });
    }
    void TearDown() override { fp::ui::SetMessageBoxHandler(nullptr); }

    void SetConnect(const std::string& connect)
    {
        m_app.App().WriteProfileString("Program Setting", "ODBC Default Connection", connect);
    }

    // The table's names in [ID] order.
    static Names Events()
    {
        CEventSet set;
        set.m_strSort = "[ID]";
        Names names;
        for (set.Open(); !set.IsEOF(); set.MoveNext())
            names.push_back(set.m_EVENTO);
        return names;
    }

    TestApp m_app;
    Names m_boxes;
};

class EventSetEngineTest : public EventSetTest, public ::testing::WithParamInterface<TestEngine>
{
};

TEST_P(EventSetEngineTest, EventsAreAddedOnceRenamedAndDeletedInIdOrder)
{
    TestArchive archive(GetParam());
    FP_REQUIRE_ARCHIVE(archive);
    SetConnect(archive.Connect());

    for (const char* name : {"SPOSI", "COMUNIONE", "L'ALBA", "SPOSI", "L'ALBA", "100%", "A_C"})
        CEventSet().AddEvent(name);
    EXPECT_EQ(Events(), (Names{"SPOSI", "COMUNIONE", "L'ALBA", "100%", "A_C"}));

    // Names that a pattern would match are other names.
    EXPECT_TRUE(CEventSet().IsEventMissing("1000"));
    EXPECT_TRUE(CEventSet().IsEventMissing("ABC"));
    EXPECT_TRUE(CEventSet().IsEventMissing("L''ALBA"));
    EXPECT_FALSE(CEventSet().IsEventMissing("L'ALBA"));
    CEventSet().DeleteEvent("A%");
    CEventSet().RenameEvent("SPOS_", "MATRIMONIO");
    EXPECT_EQ(Events().size(), 5u);

    CEventSet().RenameEvent("L'ALBA", "L'AURORA");
    CEventSet().RenameEvent("MISSING", "NUOVO");
    EXPECT_EQ(Events(), (Names{"SPOSI", "COMUNIONE", "L'AURORA", "100%", "A_C"}));
    CEventSet().DeleteEvent("L'AURORA");
    CEventSet().DeleteEvent("MISSING");
    EXPECT_EQ(Events(), (Names{"SPOSI", "COMUNIONE", "100%", "A_C"}));

    // A rename onto a name in use makes two rows of it, and each delete then takes one.
    CEventSet().RenameEvent("COMUNIONE", "SPOSI");
    EXPECT_EQ(Events(), (Names{"SPOSI", "SPOSI", "100%", "A_C"}));
    CEventSet().DeleteEvent("SPOSI");
    EXPECT_EQ(Events(), (Names{"SPOSI", "100%", "A_C"}));
    CEventSet().DeleteEvent("SPOSI");
    EXPECT_EQ(Events(), (Names{"100%", "A_C"}));
    EXPECT_TRUE(CEventSet().IsEventMissing("SPOSI"));
    EXPECT_TRUE(m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, EventSetEngineTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

TEST_F(EventSetTest, AnUnreachableArchiveShowsOneBoxPerOperationAndGivesTheFailureValue)
{
    TempFolder nowhere;
    SetConnect("ODBC;DRIVER=SQLite3;Database=" + nowhere.Path() + "archivio.sqlite;NoCreat=1");
    CEventSet set;
    EXPECT_FALSE(set.IsEventMissing("SPOSI"));
    EXPECT_FALSE(set.IsOpen());
    set.AddEvent("SPOSI");
    set.RenameEvent("SPOSI", "MATRIMONIO");
    set.DeleteEvent("SPOSI");
    EXPECT_FALSE(set.IsOpen());
    ASSERT_EQ(m_boxes.size(), 4u);
    for (const std::string& text : m_boxes)
        EXPECT_EQ(text.rfind("ODBC Error:\n\n Error Code: -1\nDescription: ", 0), 0u) << text;
}

} // namespace
