// Every filter and sort that the station writes, run on both engines over the same rows: each must find the
// same rows in the same order on both.
#include "platform/odbc/DBException.h"
#include "platform/odbc/tests/TableSet.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

namespace {

// [ID] is listed so that filters and sorts can name it, but Fill never assigns it: the engine
// gives the key, and the expected lists in kCases count on that.
const std::vector<TestColumn> kFoto = {{"[ID]", FieldKind::Long},        {"[OPERATORE]", FieldKind::Text},
                                       {"[DATA]", FieldKind::Date},      {"[RULLINO]", FieldKind::Long},
                                       {"[CONTATORE]", FieldKind::Long}, {"[EVENTO]", FieldKind::Text}};
const std::vector<TestColumn> kSpooler = {{"[ID]", FieldKind::Long},
                                          {"[PRIORITA]", FieldKind::Long},
                                          {"[SPOOLERID]", FieldKind::Long},
                                          {"[STATO]", FieldKind::Long},
                                          {"[FORMATO_CARTA]", FieldKind::Long}};
const std::vector<TestColumn> kStory = {{"[ID]", FieldKind::Long},
                                        {"[OPERATORE]", FieldKind::Text},
                                        {"[DATA]", FieldKind::Date},
                                        {"[FORMATO_CARTA]", FieldKind::Long}};

// One photo without its key. The rows below are brace-initialised by position, so moving or
// inserting a member here shifts their values.
struct FotoRow
{
    const char* operatore;
    COleDateTime data;
    LONG rullino, contatore;
    const char* evento; // nullptr: NULL
};

// Keys 1 to 8 in this order.
const FotoRow kFotoRows[] = {
    {"MARIO", {2003, 3, 5, 0, 0, 0}, 12, 1, "SPOSI"},     {"MARIO", {2003, 3, 5, 0, 0, 0}, 12, 7, nullptr},
    {"mario", {2003, 3, 5, 0, 0, 0}, 12, 3, "SPOSI"},     {"L'ALBA", {2002, 12, 17, 0, 0, 0}, 3, 1, "L'ALBA"},
    {"M_RIO", {2003, 3, 5, 0, 0, 0}, 12, 9, nullptr},     {"Floppy", {2004, 1, 9, 0, 0, 0}, 5, 2, nullptr},
    {"Twain", {2004, 1, 9, 14, 7, 9}, 5, 1, nullptr}, // a recovered roll keeps the file's time
    {"MARIO", {2003, 3, 3, 0, 0, 0}, 12, 2, "BATTESIMO"},
};

// As with FotoRow, the key is left out: the position in the array stands for it.
struct SpoolerRow
{
    LONG priorita, spoolerId, stato, formato;
};

// Keys 1 to 8 in this order. For the priority 200 pass on bit 4, rows 1 and 2 qualify; rows 6 and
// 8 fail by their state, and row 7 by its format, 8, which lacks the bit. A changed value here can
// therefore alter several expected lists.
const SpoolerRow kSpoolerRows[] = {
    {200, 0, 0, 4},
    {200, 3, 0, 4},
    {100, 7, 0, 4},
    {100, -1, 0, 4},
    {0, 0, 0, static_cast<LONG>(0x80000004u)}, // a half-sheet job: the mask is negative
    {200, 0, 2, 4},
    {200, 0, 0, 8},
    {200, 0, 1, 4},
};

struct StoryRow
{
    const char* operatore;
    COleDateTime data;
    LONG formato;
};

// Keys 1 to 5 in this order. As a signed 32-bit number 0xC0000004 is -1073741820, which is what
// the last case in kCases filters by and why row 5 sorts before row 4, whose format is -1.
const StoryRow kStoryRows[] = {
    {"MARIO", {2003, 3, 5, 0, 0, 0}, -1},
    {"MARIO", {2003, 3, 5, 0, 0, 0}, 4},
    {"L'ALBA", {2003, 3, 5, 0, 0, 0}, 4},
    {"ANNA", {2003, 3, 6, 0, 0, 0}, -1},
    {"ANNA", {2003, 3, 6, 0, 0, 0}, static_cast<LONG>(0xC0000004u)}, // system printer, half sheets
};

// One filter and sort with the keys it must find. The same expectation serves both engines, so a
// case cannot allow for a difference between them.
struct Case
{
    // The bare name: the test adds the brackets for TableSet, while ColumnsOf compares the name
    // without them.
    const char* table;
    const char* filter;
    // Empty when no order is asked for. Otherwise the sort must leave no ties among the rows
    // found, because the engines are free to return tied rows in different orders.
    const char* sort;
    std::vector<LONG> keys; // in the order found; sorted when the case has no sort
};

// In the first counter case Like takes rows 1, 2 and 3, as 'mario' matches too, and the date drops
// row 8; counters 1, 7 and 3 in descending order give 2, 3, 1. In the sort by [EVENTO],[OPERATORE]
// the four NULL rows lead as Floppy, MARIO, M_RIO, Twain, because 'A' precedes '_' in bytes. In
// [ID] = 1 OR [ID] = 2 AND [ID] = 3 the AND binds first, so row 1 is found; read left to right,
// nothing would be.
const Case kCases[] = {
    // Inserts open on an empty set.
    {"Fotografie", "1=0", "", {}},
    // One row by its key.
    {"Fotografie", "[ID] Like 4", "", {4}},
    {"Spooler", "[ID] = 5", "", {5}},
    // The last counter of a roll: Like ignores case and takes '_' as itself.
    {"Fotografie",
     "[OPERATORE] Like 'MARIO' AND [RULLINO] = 12 AND [DATA] = ' 5/3/2003 '",
     "[CONTATORE] DESC",
     {2, 3, 1}},
    {"Fotografie",
     "[OPERATORE] Like 'M_RIO' AND [RULLINO] = 12 AND [DATA] = ' 5/3/2003 '",
     "[CONTATORE] DESC",
     {5}},
    {"Fotografie",
     "[OPERATORE] Like 'L''ALBA' AND [RULLINO] = 3 AND [DATA] = ' 17/12/2002 '",
     "[CONTATORE] DESC",
     {4}},
    // The purge: day-first date-times compare as dates, not as text.
    {"Fotografie", "[DATA] <= ' 4/3/2003 10:0:0 '", "", {4, 8}},
    {"Fotografie", "[DATA] <= ' 5/3/2003 0:0:0 '", "", {1, 2, 3, 4, 5, 8}},
    // Statistics and report ranges.
    {"Fotografie", "[DATA] >= ' 17/12/2002 ' AND [DATA] < ' 5/3/2003 '", "[DATA]", {4, 8}},
    // Pseudo-rolls: Like on a number; a recovered row with a time of day is not that day at 00:00.
    {"Fotografie", "[OPERATORE] Like 'Floppy' AND [RULLINO] Like 5 AND [DATA] = ' 9/1/2004 '", "", {6}},
    {"Fotografie", "[OPERATORE] Like 'Twain' AND [RULLINO] Like 5 AND [DATA] = ' 9/1/2004 '", "", {}},
    // The search page: Like on a number given as text, dates with leading zeros, the time window.
    {"Fotografie",
     "[OPERATORE] Like 'MARIO' AND [EVENTO] Like 'SPOSI' AND [RULLINO] Like '12' AND [DATA] >= ' 05/03/2003 "
     "' "
     "AND [DATA] < ' 06/03/2003 '",
     "[ID]",
     {1, 3}},
    {"Fotografie", "[DATA] >= ' 9/1/2004 14:0:0 ' AND [DATA] <= ' 9/1/2004 15:0:0 '", "[ID]", {7}},
    {"Fotografie", "[RULLINO] Like '012'", "", {}},
    {"Fotografie", "[EVENTO] = 'SPOSI'", "[ID]", {1, 3}},
    {"Fotografie", "[EVENTO] = 'L''ALBA'", "", {4}},
    {"Fotografie", "NOT ([RULLINO] = 12 OR [RULLINO] = 3)", "[ID]", {6, 7}},
    {"Fotografie", "[ID] = 1 OR [ID] = 2 AND [ID] = 3", "", {1}},
    // Sorts: NULLs first, text by its bytes.
    {"Fotografie", "", "[DATA],[RULLINO],[CONTATORE]", {4, 8, 1, 3, 2, 5, 6, 7}},
    {"Fotografie", "", "[EVENTO],[OPERATORE]", {6, 2, 5, 7, 8, 4, 1, 3}},
    {"Fotografie", "[RULLINO] = 5", "[OPERATORE]", {6, 7}},
    // The spooler's three passes, the station tests and the paper bit.
    {"Spooler",
     "[PRIORITA] = 0 AND [SPOOLERID] >= 0 AND [STATO] = 0 AND ([FORMATO_CARTA] & 4) <> 0",
     "[ID]",
     {5}},
    {"Spooler",
     "[PRIORITA] = 100 AND [SPOOLERID] >= 0 AND [STATO] = 0 AND ([FORMATO_CARTA] & 4) <> 0",
     "ID DESC",
     {3}},
    {"Spooler",
     "[PRIORITA] = 100 AND [SPOOLERID] = -1 AND [STATO] = 0 AND ([FORMATO_CARTA] & 4) <> 0",
     "ID DESC",
     {4}},
    {"Spooler",
     "[PRIORITA] = 200 AND [SPOOLERID] >= 0 AND [STATO] = 0 AND ([FORMATO_CARTA] & 4) <> 0",
     "[ID]",
     {1, 2}},
    {"Spooler",
     "[PRIORITA] = 200 AND [SPOOLERID] = 3 AND [STATO] = 0 AND ([FORMATO_CARTA] & 8) <> 0",
     "[ID]",
     {}},
    {"Spooler", "([FORMATO_CARTA] & -2147483648) <> 0", "", {5}},
    {"Spooler", "[SPOOLERID] >= 0", "[ID]", {1, 2, 3, 5, 6, 7, 8}},
    {"Spooler", "[SPOOLERID] = 3", "", {2}},
    {"Spooler", "", "ID DESC", {8, 7, 6, 5, 4, 3, 2, 1}},
    // Activity totals.
    {"Story", "[OPERATORE] Like 'MARIO' AND [DATA] = ' 5/3/2003 ' AND [FORMATO_CARTA]=4", "", {2}},
    {"Story", "[OPERATORE] Like 'L''ALBA' AND [DATA] = ' 5/3/2003 ' AND [FORMATO_CARTA]=4", "", {3}},
    {"Story", "[DATA] >= ' 5/3/2003 ' AND [DATA] < ' 6/3/2003 '", "[OPERATORE],[FORMATO_CARTA]", {3, 1, 2}},
    {"Story", "[OPERATORE] Like 'ANNA'", "[FORMATO_CARTA]", {5, 4}},
    {"Story", "[FORMATO_CARTA]=-1", "[DATA]", {1, 4}},
    {"Story", "[FORMATO_CARTA] = -1073741820", "", {5}},
};

// The parameter is a std::string so that == compares characters and not pointers. A name that
// matches neither test falls through to kStory, so a case on a new table needs its own branch
// here.
const std::vector<TestColumn>& ColumnsOf(const std::string& table)
{
    return table == "Fotografie" ? kFoto : table == "Spooler" ? kSpooler : kStory;
}

// Holds no state of its own; the parameter is the engine on which the test creates its archive.
class FilterTableTest : public ::testing::TestWithParam<TestEngine>
{
};

// Writes the three row arrays through the same recordset class that later reads them. Rows go in
// one at a time in array order, and the table must start empty, or the keys would not match the
// positions that kCases relies on.
void Fill(const std::string& connect)
{
    TableSet foto(connect, "[Fotografie]", kFoto);
    // A filter that no row meets opens the set empty, ready for adding.
    foto.m_strFilter = "1=0";
    foto.Open();
    for (const FotoRow& r : kFotoRows) {
        foto.AddNew();
        foto.Text("[OPERATORE]") = r.operatore;
        foto.Date("[DATA]") = r.data;
        foto.Long("[RULLINO]") = r.rullino;
        foto.Long("[CONTATORE]") = r.contatore;
        // A field left unassigned after AddNew is stored as NULL; assigning an empty string
        // instead would spoil the cases that expect NULLs first.
        if (r.evento) foto.Text("[EVENTO]") = r.evento;
        foto.Update();
    }
    TableSet spooler(connect, "[Spooler]", kSpooler);
    spooler.m_strFilter = "1=0";
    spooler.Open();
    for (const SpoolerRow& r : kSpoolerRows) {
        spooler.AddNew();
        spooler.Long("[PRIORITA]") = r.priorita;
        spooler.Long("[SPOOLERID]") = r.spoolerId;
        spooler.Long("[STATO]") = r.stato;
        spooler.Long("[FORMATO_CARTA]") = r.formato;
        spooler.Update();
    }
    TableSet story(connect, "[Story]", kStory);
    story.m_strFilter = "1=0";
    story.Open();
    for (const StoryRow& r : kStoryRows) {
        story.AddNew();
        story.Text("[OPERATORE]") = r.operatore;
        story.Date("[DATA]") = r.data;
        story.Long("[FORMATO_CARTA]") = r.formato;
        story.Update();
    }
}

// Fills one archive and runs the whole case list over it, each case on a newly opened set. A
// failed fill ends the test at once, since every later comparison would fail for that reason
// alone.
TEST_P(FilterTableTest, EveryStationFilterFindsTheSameRowsOnBothEngines)
{
    TestArchive archive(GetParam());
    FP_REQUIRE_ARCHIVE(archive);
    ASSERT_NO_THROW(Fill(archive.Connect()));
    for (const Case& c : kCases) {
        TableSet set(archive.Connect(), std::string("[") + c.table + "]", ColumnsOf(c.table));
        set.m_strFilter = c.filter;
        set.m_strSort = c.sort;
        std::vector<LONG> keys;
        try {
            set.Open();
            keys = set.Keys();
        } catch (const CDBException& e) {
            // A filter the engine rejects is recorded with its text and the loop goes on, so one
            // bad case does not hide the others; the key comparison is skipped for it.
            ADD_FAILURE() << c.table << ": " << c.filter << " / " << c.sort << ": " << e.m_strError;
            continue;
        }
        // Without a sort the engine may return rows in any order, so the keys are put in ascending
        // order first, and such cases must list theirs ascending.
        if (!*c.sort) std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, c.keys) << c.table << ": " << c.filter << " / " << c.sort;
    }
}

// No rows are needed, as the refusal depends on the filter text and not on the data.
TEST_P(FilterTableTest, ARefusedFilterRaisesTheDatabaseErrorAndLeavesTheSetClosed)
{
    TestArchive archive(GetParam());
    FP_REQUIRE_ARCHIVE(archive);
    TableSet set(archive.Connect(), "[Fotografie]", kFoto);
    // The part before the semicolon is a valid filter by itself, so it is the second statement
    // that must cause the refusal.
    set.m_strFilter = "[ID] = 1; DELETE FROM [Fotografie]";
    try {
        set.Open();
        // FAIL leaves the test here, so the check on the closed set below runs only after the
        // exception was caught.
        FAIL() << "opened";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, -1);
    }
    EXPECT_FALSE(set.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Engines, FilterTableTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
