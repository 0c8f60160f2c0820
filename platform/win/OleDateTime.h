#pragma once
// The date-time value of the station: a day count since 30 December 1899 with the time of day as its
// fraction, and a status. Whole seconds only; years 100 to 9999.
class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2
    };

    COleDateTime() = default;
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    // The local date and time now.
    static COleDateTime GetCurrentTime();

    // Both return 0 on success; a field out of range makes the value invalid and returns 1.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Each gives -1 when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    bool operator==(const COleDateTime& other) const = default;

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    struct Fields
    {
        int year, month, day, hour, minute, second;
    };
    // False when the value is not valid or lies outside the years the type holds.
    bool Split(Fields& out) const;
};
