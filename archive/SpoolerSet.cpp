/*
 * Keeps the print queue's rows and moves each job between queued, printing and paused. An
 * operation sets a filter, opens the set, changes the row through Edit and Update, and closes the
 * set, all inside RunDbOperation. TakeNextJob also claims the job in JobClaims before it marks the
 * row, and a successful take leaves that claim held; neither PutBackJob nor DeleteJob releases it.
 * ResetPrintingJobs relies on these claims to tell abandoned jobs from those still being worked
 * on.
 */
#include "archive/SpoolerSet.h"

#include "archive/DatabaseAccess.h"
#include "archive/JobClaims.h"
#include "platform/odbc/DBException.h"
#include "station/App.h"

#include <vector>

namespace {

// Finds the job by its key: a requery when the set is open, else an open. TRUE when the job is there.
BOOL FindJob(CSpoolerSet& set, LONG nJobId)
{
    // The filter has to be set before the query runs, since both Requery and Open read it.
    set.m_strFilter = "[ID] = " + std::to_string(nJobId);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    return !set.IsEOF();
}

// Changes the job when it is found and not printing.
template <typename Change> void ChangeWaitingJob(CSpoolerSet& set, LONG nJobId, Change change)
{
    // The change runs between Edit and Update and must write to the fields of this same set. A job
    // that is missing or printing is passed over without any notice to the caller.
    RunDbOperation(set, [&] {
        if (FindJob(set, nJobId) && set.m_STATO != kJobPrinting) {
            set.Edit();
            change();
            set.Update();
        }
        set.Close();
    });
}

// Walks this station's jobs, acting on each; returns how many it walked, also when the database failed on the
// way.
template <typename Act> LONG WalkStationJobs(CSpoolerSet& set, Act act)
{
    // Counted outside the operation, so the number reached survives a database error.
    LONG nWalked = 0;
    RunDbOperation(set, [&] {
        set.m_strFilter = CSpoolerSet::StationFilter();
        // A sort left by an earlier TakeNextJob on this set would otherwise still apply.
        set.m_strSort.clear();
        for (set.Open(); !set.IsEOF(); set.MoveNext()) {
            act();
            ++nWalked;
        }
        set.Close();
    });
    return nWalked;
}

} // namespace

std::string CSpoolerSet::GetDefaultConnect()
{
    return ArchiveConnectString();
}

std::string CSpoolerSet::GetDefaultDBName()
{
    return GetApp()->m_strApplicationPath + "Database/Spooler.mdb";
}

// Ties each column to its member for reading and writing alike. A new column needs its line here
// and, if the item carries it, one in both AddJob and GetSpoolItem.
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

// Station 3 gets "[SPOOLERID] = 3". Jobs queued by station 0 carry 0, so of all stations only
// station 0 sees them.
std::string CSpoolerSet::StationFilter()
{
    const int nSpoolerId = GetApp()->m_nSpoolerId;
    return nSpoolerId == 0 ? "[SPOOLERID] >= 0" : "[SPOOLERID] = " + std::to_string(nSpoolerId);
}

BOOL CSpoolerSet::AddJob(const CSpoolItem& item, BOOL bPaused)
{
    return RunDbOperation(*this, FALSE, [&] {
        // A filter that matches no row opens the set without loading the queue, which is enough
        // for AddNew.
        m_strFilter = "1=0";
        Open();
        AddNew();
        m_STATO = bPaused ? kJobPaused : kJobQueued;
        m_OPERATORE = item.m_strOperator;
        m_CONTATORE = item.m_nCounter;
        m_DATA = item.m_date;
        m_RULLINO = item.m_nRoll;
        m_PRINT_LAYOUT = item.m_nPrintLayout;
        m_NOME_FILE = item.m_strPath;
        CopyLayoutFrom(item);
        m_PRIORITA = item.m_nPriority;
        m_MIRROR = item.m_bMirror ? TRUE : FALSE;
        m_FORMATO_CARTA = static_cast<LONG>(item.m_dwPaperMask);
        m_NUMERO_COPIE = item.m_nCopies;
        // The item's own m_nSpoolerId is ignored: a job loaded from another station and queued
        // again belongs to this one.
        m_SPOOLERID = GetApp()->m_nSpoolerId;
        Update();
        Close();
        return TRUE;
    });
}

// Runs one query for each priority and takes the first row it can both claim and mark. The claim
// keeps out other spoolers sharing JobClaims; the conflict check on Update keeps out other
// stations.
LONG CSpoolerSet::TakeNextJob(CSpoolItem& item, MediaCode paper)
{
    struct Pass
    {
        LONG nPriority;
        const char* sort;
    };
    // The order of the rows is the order of service: a later pass runs only when the earlier ones
    // gave no job. A job whose priority is none of these three values is not taken.
    static constexpr Pass kPasses[] = {
        {kPriorityPutBack, "[ID]"}, {kPriorityHigh, "ID DESC"}, {kPriorityNormal, "[ID]"}};
    // A job fits when its mask has the paper's bit. If that bit is 4, a mask of 6 passes (6 & 4 =
    // 4) and a mask of 3 does not (3 & 4 = 0).
    const std::string paperTest = " AND [STATO] = " + std::to_string(kJobQueued) +
                                  " AND ([FORMATO_CARTA] & " +
                                  std::to_string(static_cast<LONG>(PaperBit(paper))) + ") <> 0";
    return RunDbOperation(*this, LONG{-1}, [&] {
        for (const Pass& pass : kPasses) {
            m_strFilter =
                "[PRIORITA] = " + std::to_string(pass.nPriority) + " AND " + StationFilter() + paperTest;
            m_strSort = pass.sort;
            if (IsOpen())
                Requery();
            else
                Open();
            for (; !IsEOF(); MoveNext()) {
                // Claimed before the update: a job that a spooler is working on is never taken again.
                const LONG nCandidate = m_ID;
                if (!JobClaims::Station().TryClaim(nCandidate)) continue;
                try {
                    Edit();
                    m_STATO = kJobPrinting;
                    Update();
                } catch (const DBConflictException&) {
                    // Another station took or deleted the job since it was read: the next one is this
                    // station's.
                    JobClaims::Station().Release(nCandidate);
                    // The claim is given back first, or the job would stay barred here if it
                    // returned to the queue.
                    continue;
                } catch (const CDBException&) {
                    JobClaims::Station().Release(nCandidate);
                    // Passed on so that RunDbOperation reports the error and returns -1.
                    throw;
                }
                // The item and the key are copied while the row is still current, before Close.
                GetSpoolItem(item);
                const LONG nJobId = m_ID;
                Close();
                return nJobId;
            }
        }
        Close();
        return LONG{-1};
    });
}

// Needs a current row; LoadJob and TakeNextJob call it only after finding one.
void CSpoolerSet::GetSpoolItem(CSpoolItem& item) const
{
    item.m_nCounter = m_CONTATORE;
    item.m_strOperator = m_OPERATORE;
    item.m_nRoll = m_RULLINO;
    item.m_date = m_DATA;
    item.m_nPriority = m_PRIORITA;
    item.m_nSpoolerId = m_SPOOLERID;
    item.m_nPrintLayout = m_PRINT_LAYOUT;
    item.m_bMirror = m_MIRROR ? TRUE : FALSE;
    item.m_dwPaperMask = static_cast<PaperFormatMask>(m_FORMATO_CARTA);
    item.m_nCopies = m_NUMERO_COPIE;
    item.m_strPath = m_NOME_FILE;
    item.SetLayoutFromRow(*this);
}

// The item stays as it was when the job is not found, and the caller is not told.
void CSpoolerSet::LoadJob(LONG nJobId, CSpoolItem& item)
{
    RunDbOperation(*this, [&] {
        if (FindJob(*this, nJobId)) GetSpoolItem(item);
        Close();
    });
}

void CSpoolerSet::SetJobPaused(LONG nJobId, LONG nState)
{
    ChangeWaitingJob(*this, nJobId, [&] {
        // Any state but paused toggles to paused, so repeated calls give 0, 2, 0.
        if (nState == kJobQueued)
            m_STATO = m_STATO == kJobPaused ? kJobQueued : kJobPaused;
        else
            m_STATO = nState;
    });
}

void CSpoolerSet::SetJobPriority(LONG nJobId, LONG nPriority)
{
    ChangeWaitingJob(*this, nJobId, [&] {
        // Only high goes to normal; everything else goes to high: 100 becomes 200, while 200 and 0
        // become 100.
        if (nPriority == 1)
            m_PRIORITA = m_PRIORITA == kPriorityHigh ? kPriorityNormal : kPriorityHigh;
        else
            m_PRIORITA = nPriority;
    });
}

void CSpoolerSet::DeleteJob(LONG nJobId)
{
    RunDbOperation(*this, [&] {
        if (FindJob(*this, nJobId)) Delete();
        Close();
    });
}

void CSpoolerSet::PutBackJob(LONG nJobId, LONG nCopies)
{
    RunDbOperation(*this, [&] {
        // Caught inside the operation, a conflict shows no error box and the set is still closed
        // below.
        try {
            // The state is tested again because the operator may have deleted or changed the job
            // during printing.
            if (FindJob(*this, nJobId) && m_STATO == kJobPrinting) {
                Edit();
                m_STATO = kJobQueued;
                m_PRIORITA = kPriorityPutBack;
                // The row keeps only the copies still to print: for a job of 8 with 3 done, the
                // caller passes 5.
                m_NUMERO_COPIE = nCopies;
                Update();
            }
        } catch (const DBConflictException&) {
            // Deleted or changed by the operator meanwhile.
        }
        Close();
    });
}

LONG CSpoolerSet::ResetPrintingJobs()
{
    // The keys are gathered first and the rows changed afterwards, so the walk's own result set is
    // not edited under it.
    std::vector<LONG> printing;
    const LONG nWalked = WalkStationJobs(*this, [&] {
        if (m_STATO == kJobPrinting) printing.push_back(m_ID);
    });
    // A job that a spooler claims is printing or waiting for its partner: only the others go back, each read
    // again under its claim and changed only while it still reads printing.
    for (const LONG nJobId : printing) {
        if (!JobClaims::Station().TryClaim(nJobId)) continue;
        CSpoolerSet job;
        RunDbOperation(job, [&] {
            try {
                if (FindJob(job, nJobId) && job.m_STATO == kJobPrinting) {
                    job.Edit();
                    // Priority and copies are left alone, unlike in PutBackJob: the job returns to
                    // its old place with its stored number of copies.
                    job.m_STATO = kJobQueued;
                    job.Update();
                }
            } catch (const DBConflictException&) {
                // Finished, deleted or put back meanwhile.
            }
            job.Close();
        });
        // Reached after a database error too, since RunDbOperation handles it, so no claim taken
        // here is left behind.
        JobClaims::Station().Release(nJobId);
    }
    // Counts the jobs in every state that the walk passed, not the number put back.
    return nWalked;
}

LONG CSpoolerSet::CountJobs()
{
    return WalkStationJobs(*this, [] {});
}
