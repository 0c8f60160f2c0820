/*
 * Converts between calendar fields and a single double that counts days, with the time of day as
 * the fraction. SetDateTime checks the fields and goes through DaysFromCivil; the getters all go
 * through Split, which undoes the encoding with CivilFromDays. Each getter decodes the value
 * afresh, because nothing but m_dt and m_status is stored. Both directions must use the same
 * kEpochShift and the same sign rule for days before day 0.
 */
#include "platform/win/OleDateTime.h"

#include <cmath>
#include <ctime>

namespace {

constexpr int kSecondsPerDay = 86400;
// Days from 1 March of year 0 (proleptic Gregorian) to 30 December 1899, the day numbered 0.
constexpr long kEpochShift = 693899;
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Civil date to and from a day number, counted from 1 March of year 0 so that the leap day ends each year.
long DaysFromCivil(int y, int m, int d)
{
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // last.
    y -= m <= 2;
    const long era = y / 400;
    const long yoe = y - era * 400;
    // The term (153 * month + 2) / 5 gives the days before a month counted from March. For 30
    // December 1899 it is 275, so doy is 304; with era 4 and yoe 299 the result is 693899, which
    // is kEpochShift.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

void CivilFromDays(long z, int& y, int& m, int& d)
{
    const long era = z / 146097;
    const long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 693899 has doe 109511, and (109511 - 75
    // + 2 - 0) / 365 gives year 299 of era 4.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month term above: doy 304 gives mp 9, which is December, and day 304 - 275 +
    // 1 = 30.
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

} // namespace

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        // A leap second counts as the last second of its minute.
                        local.tm_sec > 59 ? 59 : local.tm_sec);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    if (nYear < kMinYear || nYear > kMaxYear || nMonth < 1 || nMonth > 12 || nDay < 1 ||
        nDay > DaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 ||
        nSec > 59) {
        // A refused date leaves no trace of the earlier value, so invalid values set here compare
        // equal.
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    // 29 December 1899 at 06:00 is day -1 with a time of 0.25, stored as -1.25 and not as -0.75.
    const long day = DaysFromCivil(nYear, nMonth, nDay) - kEpochShift;
    const double time = (nHour * 3600 + nMin * 60 + nSec) / static_cast<double>(kSecondsPerDay);
    // Before day 0 the fraction still counts forward from midnight, so it is subtracted from the negative
    // day.
    m_dt = day >= 0 ? day + time : day - time;
    m_status = valid;
    return 0;
}

bool COleDateTime::Split(Fields& out) const
{
    // The last day of year 9999 is 2958465, so the limit of 3.0e6 loses no date and keeps the cast
    // to long in range. m_dt is public and may hold anything, NaN included.
    if (m_status != valid || !std::isfinite(m_dt) || std::fabs(m_dt) > 3.0e6) return false;
    // Truncating toward zero matches the encoding: -1.25 splits into day -1 and 0.25, or 21600
    // seconds.
    long day = static_cast<long>(std::trunc(m_dt));
    long seconds = std::lround(std::fabs(m_dt - static_cast<double>(day)) * kSecondsPerDay);
    // Rounding can reach a full 86400 seconds when the fraction lies just below 1; that is
    // midnight of the next day, before day 0 as well as after.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        ++day;
    }
    CivilFromDays(day + kEpochShift, out.year, out.month, out.day);
    if (out.year < kMinYear || out.year > kMaxYear) return false;
    out.hour = static_cast<int>(seconds / 3600);
    out.minute = static_cast<int>(seconds / 60 % 60);
    out.second = static_cast<int>(seconds % 60);
    return true;
}

int COleDateTime::GetYear() const
{
    Fields f;
    return Split(f) ? f.year : -1;
}

int COleDateTime::GetMonth() const
{
    Fields f;
    return Split(f) ? f.month : -1;
}

int COleDateTime::GetDay() const
{
    Fields f;
    return Split(f) ? f.day : -1;
}

int COleDateTime::GetHour() const
{
    Fields f;
    return Split(f) ? f.hour : -1;
}

int COleDateTime::GetMinute() const
{
    Fields f;
    return Split(f) ? f.minute : -1;
}

int COleDateTime::GetSecond() const
{
    Fields f;
    return Split(f) ? f.second : -1;
}
