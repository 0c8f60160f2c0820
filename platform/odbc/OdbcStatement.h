#pragma once
// One statement on a connection, for the layer's own files: runs SQL text with bound parameters and reads the
// result's columns by kind.
#include "platform/odbc/ConnectionSocket.h"
#include "platform/odbc/FieldValue.h"

#include <string>
#include <vector>

class OdbcConnection;

class OdbcStatement
{
public:
    explicit OdbcStatement(const OdbcConnection& connection);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // Each '?' of sql takes the next parameter. Raises CDBException, also when the statement outlasts the
    // connection's query time-out.
    void Execute(const std::string& sql, const std::vector<SqlParam>& params);
    // Moves to the next row of the result; false at its end.
    bool Fetch();
    // Column 1 is the first.
    FieldValue Read(int column, FieldKind kind);
    // The rows an UPDATE, INSERT or DELETE changed.
    long long RowCount();

private:
    void* m_hstmt = nullptr;
    unsigned m_timeout = 0;
    ConnectionSocket m_socket;
};
