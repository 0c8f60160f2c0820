#pragma once
// The photo table [Fotografie]: one row per archived photo.
#include "archive/LayoutColumns.h"
#include "platform/odbc/Recordset.h"
#include "platform/win/OleDateTime.h"

#include <string>

class CFotoSet : public CRecordset, public CLayoutColumns
{
public:
    explicit CFotoSet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Fotografie]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    LONG m_ID = 0;
    std::string m_OPERATORE;
    COleDateTime m_DATA;
    LONG m_RULLINO = 0;
    LONG m_CONTATORE = 0;
    std::string m_NOME_FILE;
    LONG m_POSIZIONE = 0;
    std::string m_EVENTO;
};
