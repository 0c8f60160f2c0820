#pragma once
// One ODBC connection handle, for the layer's own files: connect without a prompt, with a login time-out.
#include <string>

class OdbcConnection
{
public:
    OdbcConnection() = default;
    ~OdbcConnection() { Disconnect(); }
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // Raises CDBException when the driver manager or the driver refuses.
    void Connect(const std::string& connectString, unsigned loginTimeoutSeconds);
    void Disconnect();
    bool IsConnected() const { return m_hdbc != nullptr; }

    // The engine as the driver names it (SQL_DBMS_NAME), "SQLite" or "PostgreSQL".
    std::string DbmsName() const;
    void* Handle() const { return m_hdbc; }

private:
    void* m_hdbc = nullptr;
};
