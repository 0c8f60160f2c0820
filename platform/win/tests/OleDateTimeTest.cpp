/*
 * Sets the fields of a COleDateTime and reads them back, on both sides of day zero, 30 December
 * 1899, and checks the day number in m_dt directly for two values. Fields out of range and a time
 * a hair before midnight follow.
 */
#include "platform/win/OleDateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(OleDateTimeTest, FieldsComeBackAsSetOnEitherSideOfDayZero)
{
    const int cases[][6] = {
        {1899, 12, 30, 0, 0, 0}, {1899, 12, 29, 6, 0, 0},    {1800, 1, 1, 23, 59, 59},
        {2003, 3, 5, 14, 7, 9},  {2004, 2, 29, 0, 0, 0},     {2000, 1, 1, 12, 0, 0},
        {100, 1, 1, 0, 0, 0},    {9999, 12, 31, 23, 59, 59},
    };
    for (const auto& c : cases) {
        const COleDateTime d(c[0], c[1], c[2], c[3], c[4], c[5]);
        ASSERT_EQ(d.GetStatus(), COleDateTime::valid) << c[0] << "-" << c[1] << "-" << c[2];
        EXPECT_EQ(d.GetYear(), c[0]);
        EXPECT_EQ(d.GetMonth(), c[1]);
        EXPECT_EQ(d.GetDay(), c[2]);
        EXPECT_EQ(d.GetHour(), c[3]);
        EXPECT_EQ(d.GetMinute(), c[4]);
        EXPECT_EQ(d.GetSecond(), c[5]);
    }
    // Before day zero the fraction still counts forward through the day but adds to the size of
    // the number: 29 December is -1, and 6:00 makes it -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).m_dt, -1.25);
    EXPECT_DOUBLE_EQ(COleDateTime(1900, 1, 1, 18, 0, 0).m_dt, 2.75);
}

TEST(OleDateTimeTest, FieldsOutOfRangeMakeAnInvalidValue)
{
    // Neither 2003 nor 1900 is a leap year, and year 99 is just below the year 100 accepted above.
    const int cases[][6] = {{2003, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2003, 13, 1, 0, 0, 0},
                            {2003, 1, 0, 0, 0, 0},  {2003, 1, 1, 24, 0, 0}, {99, 1, 1, 0, 0, 0}};
    for (const auto& c : cases) {
        COleDateTime d;
        EXPECT_EQ(d.SetDateTime(c[0], c[1], c[2], c[3], c[4], c[5]), 1);
        EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(d.GetYear(), -1);
    }
}

TEST(OleDateTimeTest, ATimeJustBeforeMidnightRoundsToTheNextDay)
{
    COleDateTime d;
    // 1e-9 of a day is about 86 microseconds, so cutting off the fraction of a second would give
    // 23:59:59 on the 5th.
    d.m_dt = COleDateTime(2003, 3, 5, 0, 0, 0).m_dt + 1.0 - 1e-9;
    EXPECT_EQ(d.GetDay(), 6);
    EXPECT_EQ(d.GetHour(), 0);
}

} // namespace
