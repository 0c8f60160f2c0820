#pragma once
// The print queue [Spooler]: one row per print job.
#include "archive/LayoutColumns.h"
#include "platform/odbc/Recordset.h"
#include "platform/win/OleDateTime.h"

#include <string>

class CSpoolerSet : public CRecordset, public CLayoutColumns
{
public:
    explicit CSpoolerSet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Spooler]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    LONG m_ID = 0;
    LONG m_STATO = 0;
    LONG m_CONTATORE = 0;
    std::string m_OPERATORE;
    LONG m_RULLINO = 0;
    COleDateTime m_DATA;
    LONG m_PRIORITA = 0;
    LONG m_SPOOLERID = 0;
    LONG m_PRINT_LAYOUT = 0;
    BOOL m_MIRROR = FALSE;
    LONG m_FORMATO_CARTA = 0;
    LONG m_NUMERO_COPIE = 0;
    std::string m_NOME_FILE;
};
