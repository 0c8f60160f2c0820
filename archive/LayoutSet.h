#pragma once
// The saved layouts [Layout], bound in the alphabetical order of their columns.
#include "archive/LayoutColumns.h"
#include "platform/odbc/Recordset.h"

#include <string>

class CLayoutSet : public CRecordset, public LayoutColumns
{
public:
    explicit CLayoutSet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Layout]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    LONG m_ID = 0;
};
