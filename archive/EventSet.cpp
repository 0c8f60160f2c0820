#include "archive/EventSet.h"

#include "archive/DatabaseAccess.h"
#include "station/PhotoStationApp.h"

std::string CEventSet::GetDefaultConnect() { return ArchiveConnectString(); }

std::string CEventSet::GetDefaultDBName() { return GetApp()->m_strDatabasePath + "Database/eventi.mdb"; }

void CEventSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Text(pFX, "[EVENTO]", m_EVENTO);
}
