/*
 * Turns a start and an end day into SQL conditions on [DATA], and moves dates between
 * COleDateTime, the pickers and text. Each condition is left empty when its date is not valid, and
 * Joined copes with either missing.
 */
#include "station/dialogs/DayRange.h"

#include "archive/SqlLiterals.h"

#include <QDateEdit>

#include <cstdio>

std::string DayRangeFilter::Joined() const
{
    return from.empty() ? to : to.empty() ? from : from + " AND " + to;
}

DayRangeFilter MakeDayRangeFilter(const COleDateTime& start, const COleDateTime& end)
{
    DayRangeFilter filter;
    // The literal drops the time of day.
    if (start.GetStatus() == COleDateTime::valid) filter.from = "[DATA] >= " + SqlDateLiteral(start);
    if (end.GetStatus() == COleDateTime::valid) {
        COleDateTime after = end;
        // The end day itself must count in full. An end of 31 January 18:30 becomes 1 February
        // 18:30, and the literal keeps the day alone, so the bound is "before 1 February".
        after.m_dt += 1.0;
        filter.to = "[DATA] < " + SqlDateLiteral(after);
    }
    return filter;
}

COleDateTime Now()
{
    return COleDateTime::GetCurrentTime();
}

COleDateTime PickerDate(const QDateEdit* picker)
{
    const QDate day = picker->date();
    const COleDateTime now = Now();
    COleDateTime date;
    date.SetDateTime(day.year(), day.month(), day.day(), now.GetHour(), now.GetMinute(), now.GetSecond());
    return date;
}

void ShowPickerDate(QDateEdit* picker, const COleDateTime& date)
{
    // A date that is not valid leaves the picker on the day it shows.
    if (date.GetStatus() == COleDateTime::valid)
        picker->setDate(QDate(date.GetYear(), date.GetMonth(), date.GetDay()));
}

std::string DayMonthYearText(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.GetDay(), date.GetMonth(), date.GetYear());
    return text;
}

std::string YearMonthDayText(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}
