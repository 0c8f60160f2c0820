#pragma once
// The one error of the database layer: a failed ODBC call, or a statement or value that the layer refuses.
#include <exception>
#include <string>

class CDBException : public std::exception
{
public:
    CDBException(short nRetCode, std::string strError, std::string strStateNativeOrigin = {});

    const char* what() const noexcept override { return m_strError.c_str(); }

    short m_nRetCode;                   // the ODBC return code, SQL_ERROR (-1) for the layer's own refusals
    std::string m_strError;             // the diagnostic messages, one a line
    std::string m_strStateNativeOrigin; // "State:...,Native:..." of each diagnostic, one a line
};

// An update of a row that another connection changed in a column being written, or deleted, since it was
// read, or an insert that a unique key refused because another connection inserted that key first: nothing
// was written.
class DBConflictException : public CDBException
{
public:
    explicit DBConflictException(std::string strError);
};

// Raises the layer's own refusal, with the return code of a failed call.
[[noreturn]] void ThrowDBError(const std::string& text);
