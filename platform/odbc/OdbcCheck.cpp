/*
 * Keeps the process's one ODBC environment and turns failed return codes into CDBException. The
 * environment is made at the first request and freed at process exit.
 */
#include "platform/odbc/OdbcCheck.h"

#include "platform/odbc/DBException.h"

#include <dlfcn.h>

namespace {

struct Environment
{
    Environment()
    {
        // The SQLite driver loads the installer library at every connection to read its data source and
        // unloads it again, losing the library's configuration cache each time; kept loaded, the cache is
        // made once.
        dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
        // A failure leaves the handle null instead of throwing. The static object then counts as
        // built, so OdbcEnvironment raises at each call and does not try again.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) return;
        // The version has to be set before any connection handle is allocated from the
        // environment.
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment()
    {
        if (handle != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, handle);
    }
    SQLHENV handle = SQL_NULL_HENV;
};

} // namespace

SQLHENV OdbcEnvironment()
{
    static Environment env;
    if (env.handle == SQL_NULL_HENV) ThrowDBError("Impossibile inizializzare ODBC");
    return env.handle;
}

// The handle is the one the failed call reported on: for a failed SQLAllocHandle of a connection,
// that is the environment.
void CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle)
{
    if (SQL_SUCCEEDED(rc)) return;
    std::string messages;
    std::string states;
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1];
    SQLINTEGER native = 0;
    SQLCHAR text[SQL_MAX_MESSAGE_LENGTH];
    SQLSMALLINT length = 0;
    // Diagnostic records count from 1, and the first unsuccessful read ends the list.
    for (SQLSMALLINT i = 1; handle != SQL_NULL_HANDLE; ++i) {
        const SQLRETURN d = SQLGetDiagRec(handleType, handle, i, state, &native, text, sizeof text, &length);
        // A message longer than the buffer comes back cut short with SQL_SUCCESS_WITH_INFO, and is
        // still kept.
        if (!SQL_SUCCEEDED(d)) break;
        if (!messages.empty()) {
            messages += '\n';
            states += '\n';
        }
        messages += reinterpret_cast<const char*>(text);
        states += "State:" + std::string(reinterpret_cast<const char*>(state)) +
                  ",Native:" + std::to_string(native);
    }
    if (messages.empty())
        messages = rc == SQL_INVALID_HANDLE ? "Handle ODBC non valido" : "Errore ODBC senza diagnostica";
    throw CDBException(static_cast<short>(rc), messages, states);
}
