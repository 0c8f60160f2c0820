#include "archive/PurgeOldFotos.h"

#include "archive/ArchivePhotoFile.h"
#include "archive/DatabaseAccess.h"
#include "archive/FotoSet.h"
#include "archive/SqlLiterals.h"
#include "station/App.h"

#include <charconv>
#include <chrono>
#include <optional>

namespace {

// More days than lie between any two dates the archive can hold.
constexpr int kMaxDays = 10000 * 366;

// "Days to delete" as a count of days, blanks around it allowed. Empty, 0, a sign, a fraction or any other
// text gives none: a count read as 0 would put the cut-off at this moment and take every photo of the
// archive, today's included.
std::optional<int> DaysToDelete(const std::string& setting)
{
    const size_t first = setting.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::string digits = setting.substr(first, setting.find_last_not_of(' ') - first + 1);
    int days = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), days);
    if (ec != std::errc() || end != digits.data() + digits.size() || days < 1 || days > kMaxDays)
        return std::nullopt;
    return days;
}

// The same time of day, nDays calendar days earlier; invalid when that lies before the years a date can hold.
COleDateTime DaysBefore(const COleDateTime& when, int nDays)
{
    using namespace std::chrono;
    const year_month_day day{sys_days{year{when.GetYear()} / when.GetMonth() / when.GetDay()} - days{nDays}};
    return COleDateTime(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                        static_cast<int>(static_cast<unsigned>(day.day())), when.GetHour(), when.GetMinute(),
                        when.GetSecond());
}

} // namespace

void PurgeOldFotos()
{
    PurgeOldFotos(COleDateTime::GetCurrentTime());
}

void PurgeOldFotos(const COleDateTime& now)
{
    CPhotoStationApp* app = GetApp();
    if (!app->m_bDeleteImages || app->m_bUseRemoteServer) return;
    const std::optional<int> days = DaysToDelete(app->m_strDaysToDelete);
    if (!days || now.GetStatus() != COleDateTime::valid) return;
    const COleDateTime cutOff = DaysBefore(now, *days);
    if (cutOff.GetStatus() != COleDateTime::valid) return;

    CFotoSet set;
    // [DATA] holds days at 00:00: this takes the day N days ago and every day before it.
    set.m_strFilter = "[DATA] <= " + SqlDateTimeLiteral(cutOff);
    RunDbOperation(set, [&] {
        for (set.Open(); !set.IsEOF(); set.MoveNext())
            if (DeleteArchivePhotoFile(app->m_strDatabasePath, set.m_OPERATORE, set.m_RULLINO,
                                       set.m_NOME_FILE))
                set.Delete();
        set.Close();
    });
}
