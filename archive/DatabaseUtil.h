#pragma once
// The archive's upkeep that belongs to no one table: the check at start-up that the database can be reached,
// the registration of a roll folder's pictures as photo rows, and the file search that it uses.
#include "platform/win/OleDateTime.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class CDatabaseUtil
{
public:
    virtual ~CDatabaseUtil() = default;

    // TRUE when the archive can be reached; else tells the operator which databases could not be, and FALSE.
    // Neither argument changes the check.
    BOOL CheckDatabases(const std::string& strBasePath, BOOL bUseRemoteServer);
    // TRUE when a connection with "ODBC Default Connection" opens; the arguments are not used.
    BOOL TestConnection(const std::string& strPath, const std::string& strName);
    // Adds a photo row for every jpg file below "<Database Path>Images/<operator>/<roll>/", counting from 1;
    // with bTodayOnly only those written today. The number of rows added in nCount; FALSE when the table work
    // failed (the rows added before stay) or the operator or roll is no folder name.
    BOOL RegisterRollFolder(const std::string& strOperator, const std::string& strRoll, BOOL bTodayOnly,
                            int& nCount);
};

// Appends the files of `folder` (ending with '/') whose extension is `ext`, as full paths with their
// last-write times in local time; with bRecursive then those of each subfolder in turn, depth first. Links
// are neither files nor folders here. FALSE: the search went through.
BOOL FindFilesRecursive(const std::string& folder, const std::string& ext, BOOL bRecursive,
                        std::vector<std::string>& paths, std::vector<COleDateTime>& times);
// Appends the names of the entries that match the pattern ("<folder>/<name pattern>", matched without regard
// to case, in name order): folders only with bFoldersOnly, else files only. TRUE.
BOOL FindFiles(const std::string& pattern, BOOL bFoldersOnly, std::vector<std::string>& names,
               std::vector<COleDateTime>& times);
