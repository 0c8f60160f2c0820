#pragma once
// A connection to the archive database through the ODBC driver manager, and the SQL dialect of its engine.
// Connections come from the process's pool and go back to it at Close, unless the database keeps its own.
#include "platform/odbc/ConnectionPool.h"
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
    // Off: the next OpenEx makes a connection of its own and Close ends it, for a connection whose session
    // holds state (locks) that must end with it.
    void SetPooling(bool bPooling) { m_bPooling = bPooling; }

    // The dialect of the connected engine.
    const SqlDialect& Dialect() const;
    const OdbcConnection& Connection() const { return m_connection; }

private:
    OdbcConnection m_connection;
    PoolKey m_poolKey;
    std::optional<SqlDialect> m_dialect;
    DWORD m_dwLoginTimeout = 5;
    DWORD m_dwQueryTimeout = 15;
    bool m_bPooling = true;
};
