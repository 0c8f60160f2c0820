/*
 * Exercises the recordset life cycle on both engines through TableSet: opening, adding, editing,
 * deleting, moving and requerying, then several threads adding at once. A change runs in a fixed
 * order: AddNew or Edit, assignments to the fields, then Update, which writes the row or raises
 * CDBException. The fixture gives each test its own archive, and its helpers open sets on it by
 * filter. Many checks close the set and open another with the same key, so that they see what the
 * engine stored and not what the first set still holds in memory.
 */
#include "platform/odbc/DBException.h"
#include "platform/odbc/tests/TableSet.h"
#include "platform/testing/TestArchive.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

// The columns these tests touch; together they cover the Long, Text, Date, Bool and Single kinds.
const std::vector<TestColumn> kSpooler = {
    {"[ID]", FieldKind::Long},        {"[STATO]", FieldKind::Long},
    {"[OPERATORE]", FieldKind::Text}, {"[DATA]", FieldKind::Date},
    {"[MIRROR]", FieldKind::Bool},    {"[ASPECT_RATIO]", FieldKind::Single},
    {"[NOME_FILE]", FieldKind::Text}, {"[NUMERO_COPIE]", FieldKind::Long}};

// GoogleTest builds a new fixture object for each test, so rows do not carry over. The width test
// counts on this when it reads the whole table and expects a single row.
class RecordsetTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_archive = std::make_unique<TestArchive>(GetParam());
        FP_REQUIRE_ARCHIVE(*m_archive);
    }

    // Returns a set that is already open, positioned on its first row if there is one. Two calls
    // with the same filter give two independent sets, which is how the tests play two stations; an
    // empty filter reads the whole table.
    std::unique_ptr<TableSet> Spooler(const std::string& filter)
    {
        auto set = std::make_unique<TableSet>(m_archive->Connect(), "[Spooler]", kSpooler);
        set->m_strFilter = filter;
        set->Open();
        return set;
    }

    // Adds a row with just these two columns assigned, leaving the others NULL, and returns the
    // key the engine gave it. The key is asked of the same set that made the insert.
    LONG AddJob(const std::string& operatore, LONG stato)
    {
        auto set = Spooler("1=0");
        set->AddNew();
        set->Text("[OPERATORE]") = operatore;
        set->Long("[STATO]") = stato;
        set->Update();
        return set->GetLastInsertId();
    }

    // Built in SetUp and destroyed with the fixture, so it outlives the sets that a test body
    // holds as locals.
    std::unique_ptr<TestArchive> m_archive;
};

TEST_P(RecordsetTest, AddedRowReadsBackWithEveryKindAndNullsWhereNothingWasAssigned)
{
    auto set = Spooler("1=0");
    // An empty set is at both ends at once.
    EXPECT_TRUE(set->IsBOF() && set->IsEOF());
    set->AddNew();
    set->Long("[STATO]") = -7;
    set->Text("[OPERATORE]") = "Città d'Ovest";
    set->Date("[DATA]") = COleDateTime(2003, 3, 5, 14, 7, 9);
    set->Bool("[MIRROR]") = TRUE;
    set->Single("[ASPECT_RATIO]") = 1.37f;
    set->Long("[NUMERO_COPIE]") = 0; // assigned 0 is a value, not NULL
    EXPECT_TRUE(set->Update());
    const LONG id = set->GetLastInsertId();
    EXPECT_GT(id, 0);
    set->Close();

    // A second set reads the row by its key, so the values below have made the round trip through
    // the engine.
    set = Spooler("[ID] = " + std::to_string(id));
    ASSERT_FALSE(set->IsEOF());
    EXPECT_EQ(set->Long("[ID]"), id);
    EXPECT_EQ(set->Long("[STATO]"), -7);
    EXPECT_EQ(set->Text("[OPERATORE]"), "Città d'Ovest");
    EXPECT_EQ(set->Date("[DATA]"), COleDateTime(2003, 3, 5, 14, 7, 9));
    EXPECT_EQ(set->Bool("[MIRROR]"), TRUE);
    EXPECT_FLOAT_EQ(set->Single("[ASPECT_RATIO]"), 1.37f);
    // A field is identified by the address of its variable, so the reference that Long returns is
    // passed as a pointer.
    EXPECT_FALSE(set->IsFieldNull(&set->Long("[NUMERO_COPIE]")));
    EXPECT_TRUE(set->IsFieldNull(&set->Text("[NOME_FILE]")));
    // A NULL text reads as an empty string; IsFieldNull is what tells the two apart.
    EXPECT_EQ(set->Text("[NOME_FILE]"), "");
    set->MoveNext();
    EXPECT_TRUE(set->IsEOF());
    // The first move past the only row reaches the end quietly; moving again from there is an
    // error.
    EXPECT_THROW(set->MoveNext(), CDBException);

    // What the engine holds: the text as UTF-8 characters, the date in its sortable form.
    const std::string where = " FROM " +
                              std::string(GetParam() == TestEngine::SQLite ? "[Spooler]" : "spooler") +
                              " WHERE id = " + std::to_string(id);
    // The text has 13 characters but 14 bytes in UTF-8, because 'à' takes two, so 13 shows that
    // the engine counts characters.
    EXPECT_EQ(m_archive->Sql("SELECT length(operatore)" + where), "13");
    EXPECT_EQ(m_archive->Sql("SELECT data" + where), "2003-03-05 14:07:09");
    EXPECT_EQ(m_archive->Sql("SELECT count(*)" + where + " AND nome_file IS NULL"), "1");
}

TEST_P(RecordsetTest, EditWritesOnlyTheChangedColumnsAndDeleteRemovesTheRow)
{
    const LONG id = AddJob("ANNA", 0);
    auto mine = Spooler("[ID] = " + std::to_string(id));
    // Another station changes another column meanwhile: it is kept.
    {
        // Closed at the end of this block, after mine has read the row but before it writes: mine
        // still holds state 0 while the table holds 1.
        auto other = Spooler("[ID] = " + std::to_string(id));
        other->Edit();
        other->Long("[STATO]") = 1;
        EXPECT_TRUE(other->Update());
    }
    mine->Edit();
    EXPECT_FALSE(mine->Update()); // nothing changed, nothing written
    mine->Edit();
    mine->Text("[OPERATORE]") = "BRUNO";
    // Clears the NULL mark without assigning a value, which must count as a change to be written.
    mine->SetFieldNull(&mine->Long("[NUMERO_COPIE]"), FALSE);
    // Succeeds although [STATO] changed since mine read it, because that column is not among those
    // being written.
    EXPECT_TRUE(mine->Update());
    EXPECT_EQ(mine->Text("[OPERATORE]"), "BRUNO");
    mine->Close();

    auto check = Spooler("[ID] = " + std::to_string(id));
    EXPECT_EQ(check->Text("[OPERATORE]"), "BRUNO");
    EXPECT_EQ(check->Long("[STATO]"), 1);
    EXPECT_FALSE(check->IsFieldNull(&check->Long("[NUMERO_COPIE]")));
    check->Delete();
    EXPECT_TRUE(check->IsDeleted());
    // After Delete the set stays on the removed row, marked as deleted, until it is moved.
    check->MoveNext();
    EXPECT_TRUE(check->IsEOF());
    check->Close();
    EXPECT_TRUE(Spooler("[ID] = " + std::to_string(id))->IsEOF());
}

TEST_P(RecordsetTest, AnEditOfARowChangedOrDeletedMeanwhileRaisesAndWritesNothing)
{
    const LONG id = AddJob("ANNA", 0);
    auto first = Spooler("[ID] = " + std::to_string(id));
    auto second = Spooler("[ID] = " + std::to_string(id));
    first->Edit();
    first->Long("[STATO]") = 1;
    first->Update();
    // The second taker read state 0 and would take the job again.
    second->Edit();
    // The value assigned equals what the table now holds, yet the update must fail: what counts is
    // that the row no longer has the 0 this set read.
    second->Long("[STATO]") = 1;
    second->Text("[OPERATORE]") = "SECONDO";
    EXPECT_THROW(second->Update(), CDBException);
    second->Close();
    // The operator was part of the refused update, so neither column may have been written.
    EXPECT_EQ(Spooler("[ID] = " + std::to_string(id))->Text("[OPERATORE]"), "ANNA");

    auto stale = Spooler("[ID] = " + std::to_string(id));
    Spooler("[ID] = " + std::to_string(id))->Delete();
    stale->Edit();
    stale->Text("[OPERATORE]") = "X";
    // The row has gone, so there is nothing to update; this must raise and not pass as a write of
    // no rows.
    EXPECT_THROW(stale->Update(), CDBException);
    stale->Close();
    EXPECT_TRUE(Spooler("[ID] = " + std::to_string(id))->IsEOF());
}

TEST_P(RecordsetTest, TextOverTheColumnWidthIsRefusedAndTheKeyIsNeverWritten)
{
    auto set = Spooler("1=0");
    set->AddNew();
    std::string longest;
    for (int i = 0; i < 255; ++i)
        longest += "è"; // 255 characters in 510 bytes
    set->Text("[NOME_FILE]") = longest;
    // The width is counted in characters: 255 of them pass despite their 510 bytes, and one more
    // is refused below.
    EXPECT_TRUE(set->Update());
    const LONG id = set->GetLastInsertId();

    set->AddNew();
    set->Text("[NOME_FILE]") = longest + "x";
    EXPECT_THROW(set->Update(), CDBException);
    set->AddNew();
    set->Long("[ID]") = 999;
    EXPECT_THROW(set->Update(), CDBException);
    set->Close();

    // With no filter the whole table is read, so finding a single row proves that the two refused
    // adds stored nothing.
    set = Spooler("");
    ASSERT_FALSE(set->IsEOF());
    EXPECT_EQ(set->Long("[ID]"), id);
    EXPECT_EQ(set->Text("[NOME_FILE]"), longest);
    set->MoveNext();
    EXPECT_TRUE(set->IsEOF());
}

TEST_P(RecordsetTest, KeysOfDeletedRowsAreNeverGivenAgain)
{
    AddJob("A", 0);
    const LONG second = AddJob("B", 0);
    // The highest key is the one deleted, the case where an engine that takes the current maximum
    // plus one would hand out the same number again.
    Spooler("[ID] = " + std::to_string(second))->Delete();
    EXPECT_GT(AddJob("C", 0), second);
}

TEST_P(RecordsetTest, RequeryRunsTheCurrentFilterAndAnAddedRowComesLast)
{
    AddJob("A", 0);
    AddJob("B", 2);
    auto set = Spooler("[STATO] = 0");
    EXPECT_EQ(set->Keys().size(), 1u);
    set->m_strFilter = "";
    set->m_strSort = "[ID]";
    // A new filter or sort takes effect here, not on assignment, and the set lands on the first
    // row of the new result.
    set->Requery();
    EXPECT_EQ(set->Text("[OPERATORE]"), "A");
    set->AddNew();
    set->Text("[OPERATORE]") = "C";
    set->Update();
    EXPECT_EQ(set->Text("[OPERATORE]"), "A"); // AddNew gives the current row back
    // The added row is last in the open set without another query.
    set->MoveLast();
    EXPECT_EQ(set->Long("[ID]"), set->GetLastInsertId());
    EXPECT_EQ(set->Text("[OPERATORE]"), "C");
}

TEST_P(RecordsetTest, ARowLimitReadsOnlyTheFirstRowsOfTheSort)
{
    for (LONG stato : {3, 9, 5})
        AddJob("A", stato);
    TableSet set(m_archive->Connect(), "[Spooler]", kSpooler);
    set.m_strSort = "[STATO] DESC";
    // The limit must apply after the sort: of the states 3, 9 and 5 the row kept is 9, not the
    // first one inserted.
    set.m_nMaxRows = 1;
    set.Open();
    EXPECT_EQ(set.Keys().size(), 1u);
    EXPECT_EQ(set.Long("[STATO]"), 9);
}

TEST_P(RecordsetTest, SeveralThreadsAddingAtOnceEachGetTheirOwnRowsAndKeys)
{
    constexpr int kThreads = 6;
    constexpr int kRows = 15;
    // Sized before the threads start, and each thread writes just its own element of keys and
    // errors, so no lock is needed.
    std::vector<std::vector<LONG>> keys(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // An exception that left the thread function would end the whole process, so the
            // message is kept and checked after the join.
            try {
                for (int r = 0; r < kRows; ++r) {
                    TableSet set(m_archive->Connect(), "[Spooler]", kSpooler);
                    set.m_strFilter = "1=0";
                    set.Open();
                    set.AddNew();
                    set.Long("[STATO]") = t;
                    set.Long("[NUMERO_COPIE]") = r;
                    set.Update();
                    keys[t].push_back(set.GetLastInsertId());
                }
            } catch (const CDBException& e) {
                errors[t] = e.m_strError;
            }
        });
    for (std::thread& t : threads)
        t.join();
    std::set<LONG> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(errors[t], "") << "thread " << t;
        all.insert(keys[t].begin(), keys[t].end());
    }
    // The set drops duplicates, so a key given twice makes the count fall short of 6 * 15 = 90.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kRows));
    // Each key a thread was given names the row that thread wrote.
    for (int t = 0; t < kThreads; ++t)
        for (size_t r = 0; r < keys[t].size(); ++r) {
            // Keys were appended in the order of r, so index r in the list is also the copy count
            // written in that row.
            auto set = Spooler("[ID] = " + std::to_string(keys[t][r]));
            ASSERT_FALSE(set->IsEOF());
            EXPECT_EQ(set->Long("[STATO]"), t);
            EXPECT_EQ(set->Long("[NUMERO_COPIE]"), static_cast<LONG>(r));
        }
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordsetTest,
                         ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto& info) { return TestEngineName(info.param); });

} // namespace
