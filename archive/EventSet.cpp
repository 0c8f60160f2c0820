/*
 * Looks up one event name and adds, deletes, renames or tests it. Each operation puts a filter for
 * the name in m_strFilter before Open, so that IsEOF tells whether the name exists, and hands the
 * whole cycle to RunDbOperation. The operations share m_strFilter and m_EVENTO, and the filter
 * stays set after Close.
 */
#include "archive/EventSet.h"

#include "archive/DatabaseAccess.h"
#include "archive/SqlLiterals.h"
#include "station/App.h"

namespace {

// The name as a text literal: any name selects only its own rows.
std::string NameFilter(const std::string& name)
{
    return "[EVENTO] = '" + SqlEscapeQuotes(name) + "'";
}

} // namespace

std::string CEventSet::GetDefaultConnect()
{
    return ArchiveConnectString();
}

std::string CEventSet::GetDefaultDBName()
{
    return GetApp()->m_strDatabasePath + "Database/eventi.mdb";
}

void CEventSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Text(pFX, "[EVENTO]", m_EVENTO);
}

void CEventSet::AddEvent(const std::string& strEvent)
{
    RunDbOperation(*this, [&] {
        m_strFilter = NameFilter(strEvent);
        Open();
        if (IsEOF()) {
            AddNew();
            m_EVENTO = strEvent;
            Update();
        }
        Close();
    });
}

void CEventSet::DeleteEvent(const std::string& strEvent)
{
    RunDbOperation(*this, [&] {
        m_strFilter = NameFilter(strEvent);
        Open();
        if (!IsEOF()) Delete();
        Close();
    });
}

void CEventSet::RenameEvent(const std::string& strOldEvent, const std::string& strNewEvent)
{
    RunDbOperation(*this, [&] {
        m_strFilter = NameFilter(strOldEvent);
        Open();
        if (!IsEOF()) {
            // Edit comes before the assignment, since Update stores what changed after it; the
            // filter still holds the old name.
            Edit();
            m_EVENTO = strNewEvent;
            Update();
        }
        Close();
    });
}

BOOL CEventSet::IsEventMissing(const std::string& strEvent)
{
    return RunDbOperation(*this, FALSE, [&] {
        m_strFilter = NameFilter(strEvent);
        Open();
        // Taken before Close, while the set still stands on the result of the filter.
        const BOOL missing = IsEOF();
        Close();
        return missing;
    });
}
