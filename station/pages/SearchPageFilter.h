#pragma once
// The search page's filter over [Fotografie], built from what the operator typed into the four search fields
// and the event chosen. Every field is checked against what it may hold before anything of it reaches the
// filter: a field that does not parse gives an error and no filter, never a wider search.
#include <QDateTime>

#include <string>

struct SearchFields
{
    std::string roll;         // "12", "5/120" (roll and photo number), "3//930" (roll and time of day)
    std::string operatorName; // digits, or "/0" Floppy and "/1" Twain
    std::string fromDate;     // d/m/yyyy, or empty
    std::string toDate;       // d/m/yyyy, or empty
    std::string event;        // the event list's text; empty for all events
};

struct SearchFilter
{
    bool ok = false;
    std::string filter;      // empty: every photo
    std::string photoNumber; // the text after a single "/" of the roll field
    std::string error;       // what to tell the operator when not ok
};

// windowSeconds: the half-width of the time window; now: the moment the search runs.
SearchFilter BuildSearchFilter(const SearchFields& fields, int windowSeconds, const QDateTime& now);

// A day as the fields show it, "dd/MM/yyyy".
std::string FieldDateText(const QDate& day);
