#include "platform/odbc/OdbcConnection.h"

#include "platform/odbc/DBException.h"
#include "platform/odbc/OdbcCheck.h"
#include "platform/odbc/OdbcStatement.h"

#include <mutex>
#include <sys/stat.h>
#include <utility>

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

bool IsServer(const std::string& dbmsName)
{
    return dbmsName == "PostgreSQL";
}
} // namespace

OdbcConnection::OdbcConnection(OdbcConnection&& other) noexcept
{
    TakeFrom(other);
}

OdbcConnection& OdbcConnection::operator=(OdbcConnection&& other) noexcept
{
    if (this != &other) {
        Disconnect();
        TakeFrom(other);
    }
    return *this;
}

void OdbcConnection::TakeFrom(OdbcConnection& other)
{
    m_hdbc = std::exchange(other.m_hdbc, nullptr);
    m_queryTimeout = std::exchange(other.m_queryTimeout, 0);
    m_dbmsName = std::exchange(other.m_dbmsName, {});
    m_socket = std::exchange(other.m_socket, {});
    m_file = std::exchange(other.m_file, {});
    m_fileDevice = std::exchange(other.m_fileDevice, 0);
    m_fileInode = std::exchange(other.m_fileInode, 0);
    m_openStatements = std::exchange(other.m_openStatements, 0);
    m_bFailed = std::exchange(other.m_bFailed, false);
    m_bSessionBound = std::exchange(other.m_bSessionBound, false);
}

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
        m_dbmsName = DbmsNameOf(hdbc);
        // Only the PostgreSQL driver talks to a server; a socket another thread opened meanwhile is not its.
        if (IsServer(m_dbmsName)) m_socket = NewTcpSocket(before);
        // A server that has gone from the network, unanswered probes or data that stays unacknowledged end
        // the connection within the statement's own time.
        if (queryTimeoutSeconds > 0)
            BoundSilence(m_socket, kKeepAliveIdleSeconds, queryTimeoutSeconds * 1000);
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        m_dbmsName.clear();
        m_socket = {};
        throw;
    }
    m_hdbc = hdbc;
    m_queryTimeout = queryTimeoutSeconds;
    if (IsServer(m_dbmsName)) return;
    LearnFile();
    try {
        MakeCommitsDurable();
    } catch (...) {
        Disconnect();
        throw;
    }
}

// The embedded engine in WAL mode at the driver's default level (NORMAL) puts a commit on disk only at its
// next checkpoint, so a power cut can take back rows the station has acted on: a card picture is deleted
// once its row is committed. At FULL every commit is on disk when it returns, as a server's is.
void OdbcConnection::MakeCommitsDurable()
{
    OdbcStatement(*this).Execute("PRAGMA synchronous = FULL", {});
}

// The SQLite engine names the file of its main database; without it the connection is never reused.
void OdbcConnection::LearnFile()
{
    try {
        OdbcStatement list(*this);
        list.Execute("PRAGMA database_list", {});
        while (list.Fetch()) {
            const FieldValue name = list.Read(2, FieldKind::Text);
            const FieldValue file = list.Read(3, FieldKind::Text);
            const auto* n = std::get_if<std::string>(&name);
            const auto* f = std::get_if<std::string>(&file);
            struct stat st;
            if (n && *n == "main" && f && !f->empty() && stat(f->c_str(), &st) == 0) {
                m_file = *f;
                m_fileDevice = st.st_dev;
                m_fileInode = st.st_ino;
            }
        }
    } catch (const CDBException&) {
        m_file.clear();
    }
}

void OdbcConnection::Disconnect()
{
    if (!m_hdbc) return;
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = nullptr;
    m_dbmsName.clear();
    m_socket = {};
    m_file.clear();
    m_openStatements = 0;
    m_bFailed = false;
    m_bSessionBound = false;
}

void OdbcConnection::Abandon()
{
    OdbcConnection forgotten;
    forgotten.TakeFrom(*this);
    forgotten.m_hdbc = nullptr;
}

bool OdbcConnection::IsReusable() const
{
    if (!m_hdbc || m_bFailed || m_bSessionBound || m_openStatements != 0) return false;
    SQLUINTEGER autocommit = SQL_AUTOCOMMIT_OFF;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr)) ||
        autocommit != SQL_AUTOCOMMIT_ON)
        return false;
    return IsAlive();
}

bool OdbcConnection::IsAlive() const
{
    if (!m_hdbc) return false;
    // A driver that does not keep the attribute refuses it; the checks below hold for every driver.
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (SQL_SUCCEEDED(SQLGetConnectAttr(m_hdbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
        dead == SQL_CD_TRUE)
        return false;
    if (IsServer(m_dbmsName)) return IsQuiet(m_socket);
    struct stat st;
    return !m_file.empty() && stat(m_file.c_str(), &st) == 0 && st.st_dev == m_fileDevice &&
           st.st_ino == m_fileInode;
}
