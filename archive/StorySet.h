#pragma once
// The daily activity totals [Story].
#include "platform/odbc/Recordset.h"
#include "platform/win/OleDateTime.h"

#include <string>

class CStorySet : public CRecordset
{
public:
    explicit CStorySet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Story]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    LONG m_ID = 0;
    std::string m_OPERATORE;
    COleDateTime m_DATA;
    LONG m_IMPORTATE = 0;
    LONG m_STAMPATE = 0;
    LONG m_FORMATO_CARTA = 0;
};
