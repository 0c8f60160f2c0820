#pragma once
// The ODBC calls' common ground, for the layer's own files only: the process's environment handle, and the
// check that turns a failed call into CDBException with the diagnostics of its handle.
#include <sql.h>
#include <sqlext.h>

SQLHENV OdbcEnvironment();

// Raises CDBException unless rc is SQL_SUCCESS or SQL_SUCCESS_WITH_INFO.
void CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle);
