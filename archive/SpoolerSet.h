#pragma once
// The print queue [Spooler]: one row per print job. A station sees the jobs of its own "Spooler ID"; the
// station whose Spooler ID is 0 sees those of every Spooler ID of 0 or more. Each operation opens the set
// with a filter of its own, acts and closes it; a database error is shown in the warning box and the
// operation gives its failure value.
#include "archive/LayoutColumns.h"
#include "archive/SpoolItem.h"
#include "platform/odbc/Recordset.h"
#include "platform/win/OleDateTime.h"
#include "printing/MediaCode.h"

#include <string>

// [STATO]
constexpr LONG kJobQueued = 0;
constexpr LONG kJobPrinting = 1; // taken by a spooler
constexpr LONG kJobPaused = 2;   // never taken

// [PRIORITA], taken in this order.
constexpr LONG kPriorityPutBack = 0; // the remainder of a job that a spooler put back
constexpr LONG kPriorityHigh = 100;
constexpr LONG kPriorityNormal = 200;

class CSpoolerSet : public CRecordset, public LayoutColumns
{
public:
    explicit CSpoolerSet(CDatabase* pDatabase = nullptr) : CRecordset(pDatabase) {}

    std::string GetDefaultConnect() override;
    std::string GetDefaultSQL() override { return "[Spooler]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // A database file for the table below the folder setting; nothing in the station opens it.
    std::string GetDefaultDBName();

    // Queues the job, queued or paused, under this station's Spooler ID. FALSE when the database failed (its
    // box has been shown).
    BOOL AddJob(const CSpoolItem& item, BOOL bPaused);
    // Marks the next queued job of this station for the paper printing and loads it into the item: put-back
    // remainders in queuing order, then high priority the newest first, then normal in queuing order. Returns
    // its [ID], or -1 when there is none (or on a database error). A job that another station takes first is
    // left to it.
    LONG TakeNextJob(CSpoolItem& item, MediaCode paper);
    // Fills the item from the current row: every column but [ID] and [STATO]; [NOME_FILE] is the path.
    void GetSpoolItem(CSpoolItem& item) const;
    void LoadJob(LONG nJobId, CSpoolItem& item);
    // State 0 toggles between queued and paused; another state is stored as given. A printing job is left
    // alone.
    void SetJobPaused(LONG nJobId, LONG nState);
    // Priority 1 toggles between high and normal (a put-back remainder becomes high); another value is stored
    // as given. A printing job is left alone.
    void SetJobPriority(LONG nJobId, LONG nPriority);
    // Deletes the job whatever its state.
    void DeleteJob(LONG nJobId);
    // Sends the rest of a printing job back to the queue, first in line, on its own row: queued, priority 0,
    // the copies given. A row gone or changed meanwhile is left alone.
    void PutBackJob(LONG nJobId, LONG nCopies);
    // Puts this station's printing jobs back in the queue; returns how many of its jobs it walked.
    LONG ResetPrintingJobs();
    LONG CountJobs();

    // The filter of the jobs this station sees.
    static std::string StationFilter();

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
