#pragma once
// One ODBC connection handle, for the layer's own files: connect without a prompt, with a login time-out, and
// the time-out of every statement on it.
#include "platform/odbc/ConnectionSocket.h"

#include <string>

class OdbcConnection
{
public:
    OdbcConnection() = default;
    ~OdbcConnection() { Disconnect(); }
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // Raises CDBException when the driver manager or the driver refuses. A query time-out of 0: none.
    void Connect(const std::string& connectString, unsigned loginTimeoutSeconds,
                 unsigned queryTimeoutSeconds);
    void Disconnect();
    bool IsConnected() const { return m_hdbc != nullptr; }

    // The engine as the driver names it (SQL_DBMS_NAME), "SQLite" or "PostgreSQL".
    std::string DbmsName() const;
    void* Handle() const { return m_hdbc; }
    unsigned QueryTimeout() const { return m_queryTimeout; }
    // The driver's TCP socket, fd -1 for an engine in this process or where it could not be told.
    const ConnectionSocket& Socket() const { return m_socket; }

private:
    void* m_hdbc = nullptr;
    unsigned m_queryTimeout = 0;
    ConnectionSocket m_socket;
};
