#pragma once
// The event names [Eventi].
#include "platform/odbc/Recordset.h"

#include <string>

class CEventSet : public CRecordset
{
public:
    explicit CEventSet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Eventi]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    LONG m_ID = 0;
    std::string m_EVENTO;
};
