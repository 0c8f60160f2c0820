#pragma once
// The error of a DAO operation: the engine's error code and what it says about it.
#include "platform/win/WinTypes.h"

#include <exception>
#include <string>

struct CDaoErrorInfo
{
    LONG m_lErrorCode = 0;
    std::string m_strSource;
    std::string m_strDescription;
};

class CDaoException : public std::exception
{
public:
    CDaoException() = default;
    CDaoException(LONG scode, CDaoErrorInfo info) : m_scode(scode), m_errorInfo(std::move(info)) {}

    const char* what() const noexcept override { return m_errorInfo.m_strDescription.c_str(); }

    LONG m_scode = 0;
    CDaoErrorInfo m_errorInfo;
};
