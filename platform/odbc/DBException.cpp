/*
 * Builds the layer's exceptions; a refusal or conflict raised without a failed ODBC call carries
 * -1 and an empty state text.
 */
#include "platform/odbc/DBException.h"

namespace {
constexpr short kSqlError = -1;
}

CDBException::CDBException(short nRetCode, std::string strError, std::string strStateNativeOrigin)
    : m_nRetCode(nRetCode), m_strError(std::move(strError)),
      m_strStateNativeOrigin(std::move(strStateNativeOrigin))
{
}

DBConflictException::DBConflictException(std::string strError) : CDBException(kSqlError, std::move(strError))
{
}

void ThrowDBError(const std::string& text)
{
    throw CDBException(kSqlError, text);
}
