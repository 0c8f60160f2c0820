#include "archive/StorySet.h"

#include "archive/ClampedSum.h"
#include "archive/DatabaseAccess.h"
#include "archive/SqlLiterals.h"
#include "station/App.h"

#include <mutex>

namespace {

// Finding the row and adding to it are two statements: the print-job threads, the card scanner and the pages
// of this station add one at a time, so that no count is lost and no second row is made for the same key.
std::mutex g_addTotalsLock;

} // namespace

std::string CStorySet::GetDefaultConnect()
{
    return ArchiveConnectString();
}

std::string CStorySet::GetDefaultDBName()
{
    return GetApp()->m_strDatabasePath + "Database/Story.mdb";
}

void CStorySet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Text(pFX, "[OPERATORE]", m_OPERATORE);
    RFX_Date(pFX, "[DATA]", m_DATA);
    RFX_Long(pFX, "[IMPORTATE]", m_IMPORTATE);
    RFX_Long(pFX, "[STAMPATE]", m_STAMPATE);
    RFX_Long(pFX, "[FORMATO_CARTA]", m_FORMATO_CARTA);
}

void CStorySet::AddTotals(const std::string& strOperator, LONG nImported, LONG nPrinted, StoryCode code)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    // Other stations add to the same rows: an addition that met theirs is read and made again, and the
    // unique key on operator, day and code turns a second first row into such a meeting.
    RunDbOperation(*this, [&] {
        std::lock_guard lock(g_addTotalsLock);
        RetryOnConflict(*this, [&] { AddToTodaysRow(strOperator, nImported, nPrinted, code, today); });
    });
}

void CStorySet::AddToTodaysRow(const std::string& strOperator, LONG nImported, LONG nPrinted, StoryCode code,
                               const COleDateTime& today)
{
    m_strFilter = "[OPERATORE] Like '" + SqlEscapeQuotes(strOperator) +
                  "' AND [DATA] = " + SqlDateLiteral(today) + " AND [FORMATO_CARTA]=" + std::to_string(code);
    Open();
    if (IsEOF()) {
        AddNew();
        m_IMPORTATE = 0;
        m_STAMPATE = 0;
    } else {
        Edit();
    }
    m_OPERATORE = strOperator;
    m_DATA = today;
    m_IMPORTATE = ClampedSum(m_IMPORTATE, nImported);
    m_STAMPATE = ClampedSum(m_STAMPATE, nPrinted);
    m_FORMATO_CARTA = code;
    Update();
    Close();
}

LONG CStorySet::SumImported(const std::string& strFilter1, const std::string& strFilter2)
{
    return RunDbOperation(*this, LONG{0}, [&] {
        m_strFilter = strFilter1.empty()   ? strFilter2
                      : strFilter2.empty() ? strFilter1
                                           : strFilter1 + " AND " + strFilter2;
        Open();
        LONG sum = 0;
        for (; !IsEOF(); MoveNext())
            sum = ClampedSum(sum, m_IMPORTATE);
        Close();
        return sum;
    });
}
