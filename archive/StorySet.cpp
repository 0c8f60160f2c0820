#include "archive/StorySet.h"

#include "archive/DatabaseAccess.h"
#include "station/PhotoStationApp.h"

std::string CStorySet::GetDefaultConnect() { return ArchiveConnectString(); }

std::string CStorySet::GetDefaultDBName() { return GetApp()->m_strDatabasePath + "Database/Story.mdb"; }

void CStorySet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Text(pFX, "[OPERATORE]", m_OPERATORE);
    RFX_Date(pFX, "[DATA]", m_DATA);
    RFX_Long(pFX, "[IMPORTATE]", m_IMPORTATE);
    RFX_Long(pFX, "[STAMPATE]", m_STAMPATE);
    RFX_Long(pFX, "[FORMATO_CARTA]", m_FORMATO_CARTA);
}
