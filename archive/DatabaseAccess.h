#pragma once
// What the five archive recordsets share: the connection string, the text shown for a database error, and the
// one pattern of every operation on a table.
#include "platform/odbc/DBException.h"
#include "platform/odbc/Recordset.h"

#include <chrono>
#include <string>
#include <thread>

// The setting "ODBC Default Connection", read at every open. Its default names only the data source Data.
std::string ArchiveConnectString();

// "ODBC Error:\n\n Error Code: <return code>\nDescription: <error text>".
std::string GetOdbcErrorText(const CDBException& e);

// Shows the error in the warning box and closes the set if it is open.
void ReportDbError(CRecordset& set, const CDBException& e);

// Runs the steps of one operation on its recordset (open or requery, act, close). A database exception is
// shown once in the warning box, the set is closed, and the operation gives its failure value; other
// exceptions pass.
template <typename Result, typename Steps>
Result RunDbOperation(CRecordset& set, Result failure, Steps&& steps)
{
    try {
        return steps();
    } catch (const CDBException& e) {
        ReportDbError(set, e);
        return failure;
    }
}

// The same for an operation that returns nothing.
template <typename Steps> void RunDbOperation(CRecordset& set, Steps&& steps)
{
    try {
        steps();
    } catch (const CDBException& e) {
        ReportDbError(set, e);
    }
}

// Runs the steps of an addition to a stored count again while another station's change of the same row gets
// in between (DBConflictException): each attempt reads the row anew, so what the other station added is
// kept. The set is closed before the next attempt; past the last attempt the conflict passes on.
template <typename Steps> void RetryOnConflict(CRecordset& set, Steps&& steps)
{
    constexpr int kAttempts = 50;
    for (int attempt = 1;; ++attempt) {
        try {
            steps();
            return;
        } catch (const DBConflictException&) {
            if (attempt >= kAttempts) throw;
            if (set.IsOpen()) set.Close();
            // Stations that met once would meet again at once: the pause grows with each attempt.
            std::this_thread::sleep_for(std::chrono::milliseconds(attempt));
        }
    }
}
