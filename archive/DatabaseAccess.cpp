/*
 * Reads the connection string from the settings and turns a database exception into a warning.
 */
#include "archive/DatabaseAccess.h"

#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "station/App.h"

std::string ArchiveConnectString()
{
    return GetApp()->GetSettingString(kProgramSetting, "ODBC Default Connection", "ODBC;DSN=Data");
}

std::string GetOdbcErrorText(const CDBException& e)
{
    return "ODBC Error:\n\n Error Code: " + std::to_string(e.m_nRetCode) + "\nDescription: " + e.m_strError;
}

void ReportDbError(CRecordset& set, const CDBException& e)
{
    fp::ui::MessageBox(GetOdbcErrorText(e), kMessageTitle, MB_ICONWARNING);
    // A failed open can leave the set closed, so Close is called just for an open one.
    if (set.IsOpen()) set.Close();
}
