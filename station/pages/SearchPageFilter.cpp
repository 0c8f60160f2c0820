/*
 * Turns the text of the search fields into a WHERE-style condition, in one pass without shared
 * state. Dates, operator and roll are parsed in that order, and the first one that fails ends the
 * build with its error message. The clauses are put together only once all of these have passed,
 * so a caller gets either a complete filter or none. A photo number typed after the roll stays out
 * of the condition and is handed back beside it.
 */
#include "station/pages/SearchPageFilter.h"

#include "archive/SqlLiterals.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// True for an empty text as well, which lets a blank operator or roll pass as "not given"; callers
// that need a digit test for emptiness themselves. The unsigned char parameter matters because
// isdigit is undefined for negative char values.
bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// d/m/y with one or two digits for day and month and two or four for the year (20yy); a real calendar day.
std::optional<QDate> ParseFieldDate(const std::string& text)
{
    const size_t first = text.find('/');
    const size_t second = first == std::string::npos ? first : text.find('/', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const std::string day = text.substr(0, first);
    const std::string month = text.substr(first + 1, second - first - 1);
    const std::string year = text.substr(second + 1);
    if (day.empty() || day.size() > 2 || month.empty() || month.size() > 2) return std::nullopt;
    if (year.size() != 2 && year.size() != 4) return std::nullopt;
    // With the lengths already bounded, this check keeps std::stoi from throwing. It also refuses
    // a third slash, which would have ended up in the year.
    if (!AllDigits(day) || !AllDigits(month) || !AllDigits(year)) return std::nullopt;
    const int y = std::stoi(year) + (year.size() == 2 ? 2000 : 0);
    const QDate date(y, std::stoi(month), std::stoi(day));
    if (!date.isValid()) return std::nullopt;
    return date;
}

// One to four digits, left-padded to "hhmm": a real hour and minute.
std::optional<QTime> ParseFieldTime(const std::string& text)
{
    if (text.empty() || text.size() > 4 || !AllDigits(text)) return std::nullopt;
    // "930" becomes "0930", 9:30, while "9" becomes "0009", nine minutes past midnight.
    const std::string padded = std::string(4 - text.size(), '0') + text;
    const QTime time(std::stoi(padded.substr(0, 2)), std::stoi(padded.substr(2, 2)));
    if (!time.isValid()) return std::nullopt;
    return time;
}

COleDateTime ToOle(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return COleDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Starts from a fresh result, so a photo number already stored is dropped and ok stays false.
SearchFilter Refused(const std::string& error)
{
    SearchFilter refused;
    refused.error = error;
    return refused;
}

} // namespace

std::string FieldDateText(const QDate& day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

SearchFilter BuildSearchFilter(const SearchFields& fields, int windowSeconds, const QDateTime& now)
{
    SearchFilter result;

    // 1. The dates, rewritten as the filter writes them; the to-date one day on.
    std::optional<QDate> from;
    std::string fromText;
    std::string toText;
    if (!fields.fromDate.empty()) {
        from = ParseFieldDate(fields.fromDate);
        if (!from) return Refused("Data iniziale non valida:\n" + fields.fromDate);
        fromText = FieldDateText(*from);
    }
    if (!fields.toDate.empty()) {
        const std::optional<QDate> to = ParseFieldDate(fields.toDate);
        if (!to) return Refused("Data finale non valida:\n" + fields.toDate);
        // Paired with the strict "<" below, this takes in the whole last day at any hour:
        // 31/12/2024 gives "< 01/01/2025".
        toText = FieldDateText(to->addDays(1));
    }

    // 2. The operator, with the pseudo-operators of the imports.
    std::string operatorName = fields.operatorName;
    if (operatorName == "/0")
        operatorName = "Floppy";
    else if (operatorName == "/1")
        operatorName = "Twain";
    else if (!AllDigits(operatorName))
        return Refused("Fotografo non valido:\n" + fields.operatorName);

    // 3. The roll, with its time of day or its photo number.
    std::string roll = fields.roll;
    std::optional<QDateTime> windowStart;
    std::optional<QDateTime> windowEnd;
    // The double slash has to be looked for first, since a search for a single one would match it
    // too.
    if (const size_t twice = roll.find("//"); twice != std::string::npos) {
        const std::optional<QTime> time = ParseFieldTime(roll.substr(twice + 2));
        if (!time) return Refused("Ora non valida:\n" + roll.substr(twice + 2));
        // The from-date, or today without one, fixes the day. With 600 seconds, "3//930" spans
        // 9:20 to 9:40, and "3//5" starts at 23:55 the day before.
        const QDateTime moment(from ? *from : now.date(), *time);
        windowStart = moment.addSecs(-windowSeconds);
        windowEnd = moment.addSecs(windowSeconds);
        roll = roll.substr(0, twice);
    } else if (const size_t once = roll.find('/'); once != std::string::npos) {
        result.photoNumber = roll.substr(once + 1);
        roll = roll.substr(0, once);
        if (!AllDigits(result.photoNumber)) return Refused("Numero di foto non valido:\n" + fields.roll);
    }
    if (!AllDigits(roll)) return Refused("Rullino non valido:\n" + fields.roll);

    // 4.-5. The clauses in their order, joined with AND.
    auto add = [&result](const std::string& clause) {
        if (!result.filter.empty()) result.filter += " AND ";
        result.filter += clause;
    };
    if (!operatorName.empty()) add("[OPERATORE] Like '" + SqlEscapeQuotes(operatorName) + "'");
    // The event is free text with no format check, so its quotes must be escaped to stay inside
    // the literal.
    if (!fields.event.empty()) add("[EVENTO] Like '" + SqlEscapeQuotes(fields.event) + "'");
    if (!roll.empty()) add("[RULLINO] Like '" + roll + "'");
    // The time window takes the place of both date bounds.
    if (windowStart) {
        add("[DATA] >= " + SqlDateTimeLiteral(ToOle(*windowStart)) +
            " AND [DATA] <= " + SqlDateTimeLiteral(ToOle(*windowEnd)));
    } else {
        if (!fromText.empty()) add("[DATA] >= " + SqlQuote(fromText));
        if (!toText.empty()) add("[DATA] < " + SqlQuote(toText));
    }
    // Reached with every field blank too: the filter is then empty and still valid.
    result.ok = true;
    return result;
}
