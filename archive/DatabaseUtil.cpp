/*
 * Checks that the archive's connection opens, and turns a folder of pictures into photo rows.
 * RegisterRollFolder resolves the roll's path, has FindFilesRecursive gather paths and times, then
 * adds a row for each file that passes the day test. For a recursive search FindFilesRecursive
 * calls FindFiles twice on a folder, first for files and then for subfolders, and calls itself on
 * each subfolder. Paths and times grow in step: one index must mean the same file in both.
 */
#include "archive/DatabaseUtil.h"

#include "archive/DatabaseAccess.h"
#include "archive/FotoSet.h"
#include "platform/odbc/Database.h"
#include "platform/share/PathMapper.h"
#include "platform/ui/MessageBox.h"
#include "platform/win/Files.h"
#include "platform/win/NamePattern.h"
#include "platform/win/Strings.h"
#include "resources/StringTable.h"
#include "station/App.h"

#include <ctime>
#include <sys/stat.h>

namespace {

// A tm counts years from 1900 and months from 0, hence the additions: 124 and 0 become 2024 and
// January. A leap second, 60, is held at 59.
COleDateTime LocalTime(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec);
}

// Midnight of the same day, so that two times can be compared by date alone.
COleDateTime DayOf(const COleDateTime& t)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

std::string FileName(const std::string& path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    return path.substr(path.rfind('/') + 1);
}

} // namespace

BOOL CDatabaseUtil::CheckDatabases(const std::string&, BOOL)
{
    // 2.-3. Every test opens the same connection, so in practice all pass or all fail.
    const std::pair<const char*, const char*> databases[] = {
        {"Layout", " layout"}, {"Story", " story"}, {"Fotografie", " foto"}, {"Spooler", " spooler"}};
    std::string failed;
    for (const auto& [name, word] : databases)
        if (!TestConnection("", name)) failed += word;
    // 4.
    if (failed.empty()) return TRUE;
    fp::ui::MessageBox("Impossibile accedere al/i database" + failed + ".\nVerificare il server",
                       kMessageTitle, MB_OK);
    return FALSE;
}

BOOL CDatabaseUtil::TestConnection(const std::string&, const std::string&)
{
    try {
        CDatabase database;
        database.OpenEx(ArchiveConnectString());
        database.Close();
        return TRUE;
    } catch (const CDBException&) {
        return FALSE;
    }
}

BOOL CDatabaseUtil::RegisterRollFolder(const std::string& strOperator, const std::string& strRoll,
                                       BOOL bTodayOnly, int& nCount)
{
    nCount = 0;
    // Each text names one folder below Images: one that could name another place is refused.
    if (!fp::IsSafePathComponent(strOperator) || !fp::IsSafePathComponent(strRoll)) return FALSE;

    // 1. The folders were named on a file system that ignores case, and the import names its folder
    // "images": each one is found without regard to case.
    std::string folder =
        MakeLocalPath(GetApp()->GetProfileString(kProgramSetting, "Database Path", std::string()));
    // Each name is looked up in the folder found so far, so the order matters; the slash at the
    // end is what FindFilesRecursive needs to append its pattern.
    for (const std::string& name : {std::string("Images"), strOperator, strRoll})
        folder += fp::ResolveNoCase(folder, name) + "/";

    // 2.
    std::vector<std::string> paths;
    std::vector<COleDateTime> times;
    FindFilesRecursive(folder, "jpg", TRUE, paths, times);

    // 3.
    const COleDateTime today = DayOf(COleDateTime::GetCurrentTime());

    // 4. The set is opened on no row: only rows are added.
    BOOL bResult = TRUE;
    CFotoSet set;
    try {
        set.m_strFilter = "1=0";
        set.Open();
        const LONG nRoll = fp::LeadingNumber(strRoll);
        for (size_t i = 0; i < paths.size(); ++i) {
            // A skipped file takes no number: if the first of three is old, the other two get 1
            // and 2.
            if (bTodayOnly && DayOf(times[i]) != today) continue;
            set.AddNew();
            set.SetDefaultLayout();
            set.m_NOME_FILE = FileName(paths[i]);
            set.m_OPERATORE = strOperator;
            set.m_RULLINO = nRoll;
            set.m_CONTATORE = nCount + 1;
            set.m_DATA = times[i];
            set.Update();
            // Counted after Update returns, so when it throws nCount still tells how many rows
            // were added.
            ++nCount;
        }
        // 5.
        set.Close();
    } catch (const CDBException&) {
        if (set.IsOpen()) set.Close();
        bResult = FALSE;
    }
    // 6.
    return bResult;
}

BOOL FindFilesRecursive(const std::string& folder, const std::string& ext, BOOL bRecursive,
                        std::vector<std::string>& paths, std::vector<COleDateTime>& times)
{
    // 1.
    std::vector<std::string> names;
    FindFiles(folder + "*." + ext, FALSE, names, times);
    for (const std::string& name : names)
        paths.push_back(folder + name);

    // 2.
    if (bRecursive) {
        std::vector<std::string> subfolders;
        std::vector<COleDateTime> unused;
        // The folders' times go to a list of their own; in times they would shift every later file
        // against its path.
        FindFiles(folder + "*.*", TRUE, subfolders, unused);
        for (const std::string& name : subfolders)
            FindFilesRecursive(folder + name + "/", ext, bRecursive, paths, times);
    }
    return FALSE;
}

BOOL FindFiles(const std::string& pattern, BOOL bFoldersOnly, std::vector<std::string>& names,
               std::vector<COleDateTime>& times)
{
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    const std::string match = pattern.substr(folder.size());
    for (const std::string& name : fp::ListFolderSorted(folder.empty() ? "." : folder)) {
        if (!fp::MatchesNamePattern(name, match)) continue;
        // A link is followed by neither: a link to a folder above would search for ever.
        struct stat st;
        // An entry that vanished since the listing is passed over.
        if (::lstat((folder + name).c_str(), &st) != 0) continue;
        if (bFoldersOnly ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
        times.push_back(LocalTime(st.st_mtime));
    }
    return TRUE;
}
