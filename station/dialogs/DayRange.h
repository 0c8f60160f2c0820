#pragma once
// A range of days as the statistics and the report choose it: two date pickers, and the filter on [DATA]
// from the start day's midnight up to, not including, the midnight after the end day.
#include "platform/win/OleDateTime.h"

#include <string>

class QDateEdit;

struct DayRangeFilter
{
    std::string from; // "[DATA] >= ..." or empty for no start
    std::string to;   // "[DATA] < ..." or empty for no end
    // Both joined by " AND ", the one present, or none.
    std::string Joined() const;
};

// A date that is not valid leaves its bound out.
DayRangeFilter MakeDayRangeFilter(const COleDateTime& start, const COleDateTime& end);

// The picker's day at the current time of day, as a date-time picker holds it.
COleDateTime PickerDate(const QDateEdit* picker);
void ShowPickerDate(QDateEdit* picker, const COleDateTime& date);
// The current date and time.
COleDateTime Now();
// "dd-mm-yyyy" and "yyyy-mm-dd"; empty for a date that is not valid.
std::string DayMonthYearText(const COleDateTime& date);
std::string YearMonthDayText(const COleDateTime& date);
