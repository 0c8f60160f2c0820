/*
 * Checks how filter, sort and table texts become SQL for each engine, with no database involved:
 * the results are strings and parameter values. Text outside the accepted grammar must raise
 * CDBException instead of being passed on. Filter checks names and value kinds against a column
 * list and returns the SQL together with its parameters, in the order of their question marks.
 */
#include "platform/odbc/SqlDialect.h"
#include "platform/odbc/DBException.h"

#include <gtest/gtest.h>

namespace {

// Names stand here without brackets, though filters write them as [ID].
const std::vector<SqlColumn> kColumns = {
    {"ID", FieldKind::Long},      {"OPERATORE", FieldKind::Text},      {"DATA", FieldKind::Date},
    {"RULLINO", FieldKind::Long}, {"ASPECT_RATIO", FieldKind::Single}, {"MIRROR", FieldKind::Bool}};

TEST(SqlDialectTest, FiltersOutsideTheGrammarAreRefusedOnBothEngines)
{
    // Several entries are well formed and fail on their meaning: 31/2/2003 is no calendar day,
    // 99999999999 exceeds 32 bits, and [MIRROR] = 2 is no value for a Bool column.
    const char* const refused[] = {
        "1=0; DROP TABLE [Fotografie]",
        "[ID] = 1 OR 1=1 --",
        "[ID] = 1 /* */",
        "[OPERATORE] = 'a' UNION SELECT [ID] FROM [Story]",
        "[ID] IN (SELECT [ID] FROM [Story])",
        "lower([OPERATORE]) = 'x'",
        "[NOPE] = 1",
        "[Story].[ID] = 1",
        "[OPERATORE] Like 'x' ESCAPE '!'",
        "[DATA] = 'Invalid DateTime'",
        "[DATA] = ' 31/2/2003 '",
        "[DATA] = ' 5/3/2003 25:0:0 '",
        "[DATA] = '2003-03-05'",
        "[DATA] = 5",
        "[ID] = 1.5",
        "[ID] = 'abc'",
        "[ID] = 99999999999",
        "[OPERATORE] = 5",
        "'a' = 'a'",
        "[ID] = \"x\"",
        "[OPERATORE] = 'abc",
        "[OPE RATORE] = 1",
        "[ID] Like [RULLINO]",
        "[DATA] Like ' 5/3/2003 '",
        "([ID] = 1",
        "[ID] = 1)",
        "[ID] = 1 AND",
        "NOT",
        "[ID]",
        "[ID] == 1",
        "[ID] != 1",
        "[OPERATORE] = [ID]",
        "([OPERATORE] & 1) <> 0",
        "[MIRROR] = 2",
        "[ID] IS NULL",
    };
    for (SqlEngine engine : {SqlEngine::SQLite, SqlEngine::PostgreSQL})
        for (const char* filter : refused)
            EXPECT_THROW(SqlDialect(engine).Filter(filter, kColumns), CDBException) << filter;
}

TEST(SqlDialectTest, NestingIsBoundedSoNoFilterExhaustsTheStack)
{
    // Wraps one valid comparison in depth copies of open and close, so nested(2, "(", ")") gives
    // (([ID] = 1)). An empty close suits NOT, or leaves parentheses unbalanced.
    const auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += "[ID] = 1";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    const SqlDialect dialect(SqlEngine::SQLite);
    EXPECT_NO_THROW(dialect.Filter(nested(30, "(", ")"), kColumns));
    EXPECT_NO_THROW(dialect.Filter(nested(30, "NOT ", ""), kColumns));
    for (const std::string& deep :
         {nested(9000, "(", ")"), nested(9000, "NOT ", ""), nested(9000, "(", ""), nested(40, "NOT (", ")")})
        EXPECT_THROW(dialect.Filter(deep, kColumns), CDBException) << deep.substr(0, 20);
    // Levels that follow each other are not nested.
    std::string flat = "[ID] = 1";
    // 200 groups side by side, far more than the nesting that is refused above, must pass: the
    // depth has to drop again when a group closes.
    for (int i = 0; i < 200; ++i)
        flat += " OR ([ID] = " + std::to_string(i) + ")";
    EXPECT_NO_THROW(dialect.Filter(flat, kColumns));
}

TEST(SqlDialectTest, SortsOutsideTheGrammarAreRefused)
{
    // A bare 1 is refused because ORDER BY would read it as a column position.
    for (const char* sort : {"[ID]; DROP TABLE [Story]", "[ID] DESC DESC", "RANDOM()", "[NOPE]", "1", "[ID],",
                             "[ID] [RULLINO]", "[ID] COLLATE NOCASE"})
        EXPECT_THROW(SqlDialect(SqlEngine::PostgreSQL).Sort(sort, kColumns), CDBException) << sort;
}

TEST(SqlDialectTest, PostgreSqlGetsLowerCaseQuotedNamesAndTheNullOrderOfSqlite)
{
    const SqlDialect pg(SqlEngine::PostgreSQL);
    EXPECT_EQ(pg.Table("[Fotografie]"), "\"fotografie\"");
    // PostgreSQL by default puts NULLs last when ascending and first when descending, the reverse
    // of SQLite, so both directions need the order spelled out.
    EXPECT_EQ(pg.Sort("[DATA],ID DESC", kColumns), "\"data\" ASC NULLS FIRST, \"id\" DESC NULLS LAST");
    EXPECT_EQ(SqlDialect(SqlEngine::SQLite).Sort("[DATA],ID DESC", kColumns), "[DATA] ASC, [ID] DESC");
    EXPECT_THROW(pg.Table("[Fotografie] WHERE 1=1"), CDBException);
}

TEST(SqlDialectTest, ValuesBecomeParametersNeverText)
{
    const SqlCondition c =
        SqlDialect(SqlEngine::PostgreSQL)
            .Filter("[OPERATORE] Like 'L''AL%BA' AND [RULLINO] Like '12' AND [DATA] >= ' 9/1/2004 '",
                    kColumns);
    EXPECT_EQ(c.sql, "\"operatore\" ILIKE ? ESCAPE '!' AND \"rullino\" = ? AND \"data\" >= ?");
    ASSERT_EQ(c.params.size(), 3u);
    // The doubled quote becomes one, and % gets the escape character '!' so that it matches itself
    // and not any text.
    EXPECT_EQ(std::get<std::string>(c.params[0].value), "L'AL!%BA");
    // Like on a number column turns into an equality, and the quoted '12' is bound as an integer.
    EXPECT_EQ(std::get<std::int32_t>(c.params[1].value), 12);
    EXPECT_EQ(std::get<COleDateTime>(c.params[2].value), COleDateTime(2004, 1, 9, 0, 0, 0));
}

TEST(SqlDialectTest, SqliteStoresDatesAsSortableText)
{
    const SqlParam p =
        SqlDialect(SqlEngine::SQLite).Param(FieldKind::Date, COleDateTime(2003, 3, 5, 14, 7, 9));
    EXPECT_EQ(p.kind, FieldKind::Text);
    // Zero-padded fields from year down to second make text order the same as time order.
    EXPECT_EQ(std::get<std::string>(p.value), "2003-03-05 14:07:09");
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_THROW(SqlDialect(SqlEngine::SQLite).Param(FieldKind::Date, invalid), CDBException);
}

TEST(SqlDialectTest, OnlyTheTwoArchiveEnginesAreTaken)
{
    EXPECT_EQ(SqlDialect::ForDbms("SQLite").Engine(), SqlEngine::SQLite);
    EXPECT_EQ(SqlDialect::ForDbms("PostgreSQL").Engine(), SqlEngine::PostgreSQL);
    // An unknown engine name raises instead of falling back to one of the two dialects.
    EXPECT_THROW(SqlDialect::ForDbms("Microsoft SQL Server"), CDBException);
}

} // namespace
