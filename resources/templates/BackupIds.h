/*
 * The template and the code that handles the backup dialog name its controls by these constants,
 * so each value has to stay different from the others here; the plain texts of the template use -1
 * instead.
 */
#pragma once
// The backup dialog's template and control ids.
namespace BackupIds {
constexpr int Template = 166;
constexpr int DatabaseFolder = 1024;
constexpr int DatabaseDest = 1025;
constexpr int BrowseDatabaseFolder = 1026;
constexpr int BrowseDatabaseDest = 1027;
constexpr int Backup = 1028;
constexpr int Progress = 1029;
constexpr int ProgramFolder = 1030;
constexpr int BrowseProgramFolder = 1031;
constexpr int SqlFolder = 1032;
constexpr int BrowseSqlFolder = 1033;
constexpr int Stop = 1034;
constexpr int Restore = 1035;
constexpr int ProgramDest = 1036;
constexpr int BrowseProgramDest = 1037;
constexpr int SqlDest = 1038;
constexpr int BrowseSqlDest = 1039;
constexpr int Status = 1209;
constexpr int ForceRestore = 1301;
} // namespace BackupIds
