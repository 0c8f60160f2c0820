#pragma once
// A connection to the archive database through the ODBC driver manager, and the SQL dialect of its engine.
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/SqlDialect.h"
#include "platform/win/WinTypes.h"

#include <optional>
#include <string>

class CDatabase
{
public:
    CDatabase() = default;
    virtual ~CDatabase() { Close(); }
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Connects without prompting. A leading "ODBC;" of the connection string is dropped, as the driver
    // manager takes only the attributes. Raises CDBException; returns TRUE.
    virtual BOOL OpenEx(const std::string& connect);
    virtual void Close();
    BOOL IsOpen() const { return m_connection.IsConnected(); }

    // How long a connection attempt may wait for the server, so that one out of reach never holds a thread.
    void SetLoginTimeout(DWORD dwSeconds) { m_dwLoginTimeout = dwSeconds; }
    // How long each statement may take, for connections opened after the call; 0: no bound.
    void SetQueryTimeout(DWORD dwSeconds) { m_dwQueryTimeout = dwSeconds; }

    // The dialect of the connected engine.
    const SqlDialect& Dialect() const;
    const OdbcConnection& Connection() const { return m_connection; }

private:
    OdbcConnection m_connection;
    std::optional<SqlDialect> m_dialect;
    DWORD m_dwLoginTimeout = 5;
    DWORD m_dwQueryTimeout = 15;
};
