/*
 * Checks the exact text of the SQL literals: dates as day/month/year without padding, and texts
 * with their apostrophes doubled, both with a blank inside each quote.
 */
#include "archive/SqlLiterals.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlLiteralsTest, DatesAreDayFirstWithoutLeadingZerosAndBlanksInside)
{
    EXPECT_EQ(SqlDateLiteral(COleDateTime(2003, 3, 5, 14, 7, 9)), "' 5/3/2003 '");
    EXPECT_EQ(SqlDateLiteral(COleDateTime(2004, 1, 9, 0, 0, 0)), "' 9/1/2004 '");
    EXPECT_EQ(SqlDateLiteral(COleDateTime(2002, 12, 17, 23, 59, 59)), "' 17/12/2002 '");
    EXPECT_EQ(SqlDateLiteralDMY(9, 1, 2004), "' 9/1/2004 '");
    EXPECT_EQ(SqlDateTimeLiteral(COleDateTime(2003, 3, 5, 14, 7, 9)), "' 5/3/2003 14:7:9 '");
    EXPECT_EQ(SqlDateTimeLiteral(COleDateTime(2003, 3, 5, 0, 0, 0)), "' 5/3/2003 0:0:0 '");
    EXPECT_EQ(SqlDateTimeLiteral(COleDateTime(2026, 12, 31, 23, 59, 59)), "' 31/12/2026 23:59:59 '");
}

TEST(SqlLiteralsTest, TextsHaveEveryApostropheDoubled)
{
    EXPECT_EQ(SqlQuote("L'ALBA"), "' L''ALBA '");
    // Two apostrophes become four, between the blanks and the enclosing quotes.
    EXPECT_EQ(SqlQuote("''"), "' '''' '");
    // An empty text still gets both blanks.
    EXPECT_EQ(SqlQuote(""), "'  '");
    // This one doubles apostrophes without adding quotes or blanks.
    EXPECT_EQ(SqlEscapeQuotes("D'ANGELO L'ALBA"), "D''ANGELO L''ALBA");
}

} // namespace
