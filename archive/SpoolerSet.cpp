#include "archive/SpoolerSet.h"

#include "archive/DatabaseAccess.h"
#include "station/PhotoStationApp.h"

std::string CSpoolerSet::GetDefaultConnect() { return ArchiveConnectString(); }

std::string CSpoolerSet::GetDefaultDBName() { return GetApp()->m_strApplicationPath + "Database/Spooler.mdb"; }

void CSpoolerSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Long(pFX, "[STATO]", m_STATO);
    RFX_Long(pFX, "[CONTATORE]", m_CONTATORE);
    RFX_Text(pFX, "[OPERATORE]", m_OPERATORE);
    RFX_Long(pFX, "[RULLINO]", m_RULLINO);
    RFX_Date(pFX, "[DATA]", m_DATA);
    RFX_Long(pFX, "[PRIORITA]", m_PRIORITA);
    RFX_Long(pFX, "[SPOOLERID]", m_SPOOLERID);
    RFX_Long(pFX, "[PRINT_LAYOUT]", m_PRINT_LAYOUT);
    RFX_Bool(pFX, "[MIRROR]", m_MIRROR);
    RFX_Long(pFX, "[FORMATO_CARTA]", m_FORMATO_CARTA);
    RFX_Long(pFX, "[NUMERO_COPIE]", m_NUMERO_COPIE);
    RFX_Text(pFX, "[NOME_FILE]", m_NOME_FILE);
    ExchangeLayout(pFX);
}
