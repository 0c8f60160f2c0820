#include "archive/FotoSet.h"

#include "archive/DatabaseAccess.h"
#include "station/PhotoStationApp.h"

std::string CFotoSet::GetDefaultConnect() { return ArchiveConnectString(); }

std::string CFotoSet::GetDefaultDBName() { return GetApp()->m_strDatabasePath + "Database/Foto.mdb"; }

void CFotoSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Text(pFX, "[OPERATORE]", m_OPERATORE);
    RFX_Date(pFX, "[DATA]", m_DATA);
    RFX_Long(pFX, "[RULLINO]", m_RULLINO);
    RFX_Long(pFX, "[CONTATORE]", m_CONTATORE);
    RFX_Text(pFX, "[NOME_FILE]", m_NOME_FILE);
    RFX_Long(pFX, "[POSIZIONE]", m_POSIZIONE);
    ExchangeLayout(pFX);
    RFX_Text(pFX, "[EVENTO]", m_EVENTO);
}
