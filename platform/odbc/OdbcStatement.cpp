/*
 * Runs SQL on one ODBC statement handle and gives back its result one column at a time. Execute
 * prepares the text, binds each parameter to a buffer of its own and runs it under a watch whose
 * deadline lies a little after the driver's own time-out. Fetch then steps through the rows and
 * Read takes columns of the row it reached, while RowCount serves statements that change rows. The
 * time-out and socket are copied from the connection at construction.
 */
#include "platform/odbc/OdbcStatement.h"

#include "platform/odbc/OdbcCheck.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/StatementWatchdog.h"

#include <chrono>

namespace {

// The buffer of one bound parameter; it must live until the statement has run.
struct ParamBuffer
{
    SQLINTEGER l = 0;
    SQLREAL f = 0;
    SQLCHAR bit = 0;
    SQL_TIMESTAMP_STRUCT ts{};
    std::string text;
    // Either SQL_NULL_DATA or, for text, the length in bytes; the driver reads it when the
    // statement runs, not when it is bound.
    SQLLEN indicator = 0;
};

// How long after the query time-out the client ends a statement that the server has not ended: a server that
// is there answers its own time-out well within it.
constexpr auto kWatchdogGrace = std::chrono::seconds(5);

SQL_TIMESTAMP_STRUCT ToTimestamp(const COleDateTime& d)
{
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(d.GetYear());
    ts.month = static_cast<SQLUSMALLINT>(d.GetMonth());
    ts.day = static_cast<SQLUSMALLINT>(d.GetDay());
    ts.hour = static_cast<SQLUSMALLINT>(d.GetHour());
    ts.minute = static_cast<SQLUSMALLINT>(d.GetMinute());
    ts.second = static_cast<SQLUSMALLINT>(d.GetSecond());
    return ts;
}

} // namespace

OdbcStatement::OdbcStatement(const OdbcConnection& connection)
{
    SQLHDBC hdbc = connection.Handle();
    SQLHSTMT hstmt = SQL_NULL_HSTMT;
    // The diagnostics of a failed allocation are on the connection, since there is no statement
    // handle yet to ask.
    CheckOdbc(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &hstmt), SQL_HANDLE_DBC, hdbc);
    m_hstmt = hstmt;
    m_timeout = connection.QueryTimeout();
    m_socket = connection.Socket();
    // A driver that cannot bound statements keeps its own way; the watchdog bounds them all the same.
    SQLSetStmtAttr(hstmt, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_timeout)), 0);
}

OdbcStatement::~OdbcStatement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
}

void OdbcStatement::Execute(const std::string& sql, const std::vector<SqlParam>& params)
{
    CheckOdbc(SQLPrepare(m_hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                         static_cast<SQLINTEGER>(sql.size())),
              SQL_HANDLE_STMT, m_hstmt);
    // Sized once and never grown: the driver keeps pointers into these elements until SQLExecute,
    // and a reallocation would leave them dangling.
    std::vector<ParamBuffer> buffers(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const SqlParam& p = params[i];
        ParamBuffer& b = buffers[i];
        const bool isNull = std::holds_alternative<std::monostate>(p.value);
        b.indicator = isNull ? SQL_NULL_DATA : 0;
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLPOINTER data = nullptr;
        SQLLEN bufferLength = 0;
        // A null still gets its type and a data pointer; the indicator alone makes it NULL.
        switch (p.kind) {
        case FieldKind::Long:
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            if (!isNull) b.l = std::get<std::int32_t>(p.value);
            data = &b.l;
            break;
        case FieldKind::Single:
            cType = SQL_C_FLOAT;
            sqlType = SQL_REAL;
            if (!isNull) b.f = std::get<float>(p.value);
            data = &b.f;
            break;
        case FieldKind::Bool:
            cType = SQL_C_BIT;
            sqlType = SQL_BIT;
            if (!isNull) b.bit = std::get<bool>(p.value) ? 1 : 0;
            data = &b.bit;
            break;
        case FieldKind::Date:
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            // The 19 characters of yyyy-mm-dd hh:mm:ss; digits stays 0, for no fractional seconds.
            size = 19;
            if (!isNull) b.ts = ToTimestamp(std::get<COleDateTime>(p.value));
            data = &b.ts;
            break;
        case FieldKind::Text:
            if (!isNull) b.text = std::get<std::string>(p.value);
            // Counted in bytes; an empty or null text still declares 1, because ODBC drivers may
            // refuse a varchar of size 0.
            size = b.text.empty() ? 1 : b.text.size();
            data = b.text.data();
            bufferLength = static_cast<SQLLEN>(b.text.size());
            if (!isNull) b.indicator = bufferLength;
            break;
        }
        CheckOdbc(SQLBindParameter(m_hstmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType,
                                   size, digits, data, bufferLength, &b.indicator),
                  SQL_HANDLE_STMT, m_hstmt);
    }
    // With a time-out of 30 seconds the deadline falls 35 seconds from here; preparing and binding
    // do not count. A time-out of 0 means no limit, so the watch gets a default socket in place of
    // the connection's. The watch lives until Execute returns.
    const StatementWatch watch(m_timeout > 0 ? m_socket : ConnectionSocket{},
                               std::chrono::steady_clock::now() + std::chrono::seconds(m_timeout) +
                                   kWatchdogGrace);
    const SQLRETURN rc = SQLExecute(m_hstmt);
    // A searched UPDATE or DELETE that matched no row answers SQL_NO_DATA; RowCount tells the caller.
    if (rc != SQL_NO_DATA) CheckOdbc(rc, SQL_HANDLE_STMT, m_hstmt);
    // The driver must forget the buffers before they are destroyed at the end of this function.
    SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS);
}

bool OdbcStatement::Fetch()
{
    const SQLRETURN rc = SQLFetch(m_hstmt);
    if (rc == SQL_NO_DATA) return false;
    CheckOdbc(rc, SQL_HANDLE_STMT, m_hstmt);
    return true;
}

// Needs a row reached by Fetch. The driver converts the column to the C type of the asked kind,
// and an SQL NULL comes back as an empty FieldValue, which is different from 0, false or an empty
// text.
FieldValue OdbcStatement::Read(int column, FieldKind kind)
{
    const auto col = static_cast<SQLUSMALLINT>(column);
    SQLLEN indicator = 0;
    switch (kind) {
    case FieldKind::Long: {
        SQLINTEGER v = 0;
        CheckOdbc(SQLGetData(m_hstmt, col, SQL_C_SLONG, &v, 0, &indicator), SQL_HANDLE_STMT, m_hstmt);
        return indicator == SQL_NULL_DATA ? FieldValue{} : FieldValue{static_cast<std::int32_t>(v)};
    }
    case FieldKind::Single: {
        SQLREAL v = 0;
        CheckOdbc(SQLGetData(m_hstmt, col, SQL_C_FLOAT, &v, 0, &indicator), SQL_HANDLE_STMT, m_hstmt);
        return indicator == SQL_NULL_DATA ? FieldValue{} : FieldValue{static_cast<float>(v)};
    }
    case FieldKind::Bool: {
        SQLCHAR v = 0;
        CheckOdbc(SQLGetData(m_hstmt, col, SQL_C_BIT, &v, 0, &indicator), SQL_HANDLE_STMT, m_hstmt);
        return indicator == SQL_NULL_DATA ? FieldValue{} : FieldValue{v != 0};
    }
    case FieldKind::Date: {
        SQL_TIMESTAMP_STRUCT ts{};
        CheckOdbc(SQLGetData(m_hstmt, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator), SQL_HANDLE_STMT,
                  m_hstmt);
        if (indicator == SQL_NULL_DATA) return {};
        return COleDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
    }
    case FieldKind::Text: {
        // Read in pieces: a text may be longer than any buffer chosen beforehand.
        std::string text;
        char chunk[1024];
        for (;;) {
            const SQLRETURN rc = SQLGetData(m_hstmt, col, SQL_C_CHAR, chunk, sizeof chunk, &indicator);
            if (rc == SQL_NO_DATA) break;
            CheckOdbc(rc, SQL_HANDLE_STMT, m_hstmt);
            if (indicator == SQL_NULL_DATA) return {};
            // The indicator gives the bytes that were left before this call, and a chunk carries
            // at most 1023 of them plus a terminator. A text of 2500 bytes reports 2500, then
            // 1477, then 454, which ends the loop; one of exactly 1024 needs a second call.
            // SQL_NO_TOTAL means that the driver cannot tell the length but has more to give.
            const bool more = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof chunk);
            text.append(chunk, more ? sizeof chunk - 1 : static_cast<size_t>(indicator));
            if (!more) break;
        }
        return text;
    }
    }
    return {};
}

long long OdbcStatement::RowCount()
{
    SQLLEN count = 0;
    CheckOdbc(SQLRowCount(m_hstmt, &count), SQL_HANDLE_STMT, m_hstmt);
    return count;
}
