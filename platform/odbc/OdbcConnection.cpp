#include "platform/odbc/OdbcConnection.h"

#include "platform/odbc/OdbcCheck.h"

#include <mutex>

namespace {
// The PostgreSQL driver switches the C library's locale while it connects, and setlocale is not safe between
// threads: two threads connecting at once read freed memory. Connections are therefore made one at a time.
std::mutex g_connectMutex;
// A connection silent this long is probed.
constexpr int kKeepAliveIdleSeconds = 10;

std::string DbmsNameOf(SQLHDBC hdbc)
{
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    CheckOdbc(SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof name, &length), SQL_HANDLE_DBC, hdbc);
    return reinterpret_cast<const char*>(name);
}
} // namespace

void OdbcConnection::Connect(const std::string& connectString, unsigned loginTimeoutSeconds,
                             unsigned queryTimeoutSeconds)
{
    Disconnect();
    SQLHDBC hdbc = SQL_NULL_HDBC;
    SQLHENV env = OdbcEnvironment();
    CheckOdbc(SQLAllocHandle(SQL_HANDLE_DBC, env, &hdbc), SQL_HANDLE_ENV, env);
    try {
        CheckOdbc(SQLSetConnectAttr(hdbc, SQL_ATTR_LOGIN_TIMEOUT,
                                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)),
                                    0),
                  SQL_HANDLE_DBC, hdbc);
        // The completed connection string the driver hands back is never kept: some drivers echo the
        // password.
        std::lock_guard oneAtATime(g_connectMutex);
        const std::set<ino_t> before = OpenSocketInodes();
        CheckOdbc(SQLDriverConnect(hdbc, nullptr,
                                   reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectString.c_str())),
                                   static_cast<SQLSMALLINT>(connectString.size()), nullptr, 0, nullptr,
                                   SQL_DRIVER_NOPROMPT),
                  SQL_HANDLE_DBC, hdbc);
        // Only the PostgreSQL driver talks to a server; a socket another thread opened meanwhile is not its.
        if (DbmsNameOf(hdbc) == "PostgreSQL") m_socket = NewTcpSocket(before);
        // A server that has gone from the network, unanswered probes or data that stays unacknowledged end
        // the connection within the statement's own time.
        if (queryTimeoutSeconds > 0)
            BoundSilence(m_socket, kKeepAliveIdleSeconds, queryTimeoutSeconds * 1000);
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        throw;
    }
    m_hdbc = hdbc;
    m_queryTimeout = queryTimeoutSeconds;
}

void OdbcConnection::Disconnect()
{
    if (!m_hdbc) return;
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = nullptr;
    m_socket = {};
}

std::string OdbcConnection::DbmsName() const
{
    return DbmsNameOf(m_hdbc);
}
