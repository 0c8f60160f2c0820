/*
 * Opens the connection, then picks the SQL dialect from the engine name it reports; closing drops
 * both.
 */
#include "platform/odbc/Database.h"

#include "platform/odbc/DBException.h"

#include <strings.h>

BOOL CDatabase::OpenEx(const std::string& connect)
{
    Close();
    const char kPrefix[] = "ODBC;";
    const size_t prefix = sizeof kPrefix - 1;
    const bool hasPrefix = connect.size() >= prefix && strncasecmp(connect.c_str(), kPrefix, prefix) == 0;
    m_connection.Connect(hasPrefix ? connect.substr(prefix) : connect, m_dwLoginTimeout, m_dwQueryTimeout);
    try {
        m_dialect = SqlDialect::ForDbms(m_connection.DbmsName());
    } catch (...) {
        // Without a dialect the connection is dropped too, so IsOpen does not report a database
        // whose Dialect would throw.
        m_connection.Disconnect();
        throw;
    }
    return TRUE;
}

void CDatabase::Close()
{
    m_connection.Disconnect();
    m_dialect.reset();
}

const SqlDialect& CDatabase::Dialect() const
{
    if (!m_dialect) ThrowDBError("Database non aperto");
    return *m_dialect;
}
