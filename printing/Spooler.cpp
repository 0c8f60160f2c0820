#include "archive/JobClaims.h"
#include "archive/SpoolerSet.h"
#include "printing/SpoolerDlg.h"
#include "station/App.h"

#include <exception>
#include <map>
#include <set>

namespace {

constexpr DWORD kEveryPrinterType = kPrinterSonyUP | kPrinterKodak8650 | kPrinterFujiNC600 | kPrinterWindows;
// How often the closed run event looks at the gate, so shutdown never waits for it.
constexpr unsigned kRunEventSliceMs = 100;

bool PrintingStation()
{
    return GetApp()->m_nSpoolerId <= 0;
}

// A waiting half-sheet job is printed only while its row is still there.
bool StillQueued(LONG nJobId)
{
    CSpoolItem item;
    item.m_nCopies = -1;
    CSpoolerSet().LoadJob(nJobId, item);
    return item.m_nCopies >= 0;
}

} // namespace

// Every caller passes no completion message, so a print-job thread never sends one.
BOOL CSpoolerDlg::StartSpooler(UINT)
{
    {
        std::lock_guard lock(m_csStarted);
        if (PrintingStation() && !m_bSpoolerStarted) {
            m_bSpoolerStarted = TRUE;
            if (!GetApp()->m_threadGate.StartWorker([this] { SpoolerThreadProc(this); }))
                m_bSpoolerStarted = FALSE;
        }
    }
    if (m_nOpenWindows == 0) ResumeSpooler();
    return IsSpoolerStarted();
}

void CSpoolerDlg::WindowOpened()
{
    if (m_nOpenWindows++ == 0) PauseSpooler();
}

void CSpoolerDlg::WindowClosed()
{
    if (--m_nOpenWindows == 0) StartSpooler(0);
}

BOOL CSpoolerDlg::IsSpoolerStarted()
{
    std::lock_guard lock(m_csStarted);
    return m_bSpoolerStarted;
}

void CSpoolerDlg::SpoolerEnded()
{
    std::lock_guard lock(m_csStarted);
    m_bSpoolerStarted = FALSE;
}

int CSpoolerDlg::RecoverQueue(BOOL bReset)
{
    CSpoolerSet set;
    if (PrintingStation() && bReset) set.ResetPrintingJobs();
    return static_cast<int>(set.CountJobs());
}

void CSpoolerDlg::QueueJob(const CSpoolItem& item, BOOL bPaused)
{
    CSpoolerSet().AddJob(item, bPaused);
}

void ReleaseJobClaims(const CSpoolJob& job)
{
    JobClaims::Station().Release(job.nJobId1);
    if (job.nKind == kJobPair) JobClaims::Station().Release(job.nJobId2);
}

UINT SpoolerThreadProc(CSpoolerDlg* pDlg)
{
    pDlg->SpoolerLoop();
    return 0;
}

void CSpoolerDlg::StartPrintJob(std::unique_ptr<CSpoolJob> job)
{
    std::shared_ptr<CSpoolJob> shared(std::move(job));
    CPrinterPool& pool = m_printerPool;
    CResourceList<CSheetTemplate>* templates = m_pSheetTemplates;
    if (GetApp()->m_threadGate.StartWorker(
            [shared, &pool, templates] { PrintJobThread(*shared, pool, templates); }))
        return;
    ReleaseJobClaims(*shared);
    pool.ReleasePrinter(shared->printer);
}

void CSpoolerDlg::WaitForRunEvent()
{
    while (!m_hRunEvent.Wait(kRunEventSliceMs))
        if (!GetApp()->m_threadGate.IsRunning()) return;
}

void CSpoolerDlg::SpoolerLoop()
{
    // 1. Not a printing station.
    if (!PrintingStation()) {
        SpoolerEnded();
        return;
    }
    CThreadGate& gate = GetApp()->m_threadGate;
    // One waiting half-sheet job per paper, so a pair is always printed on a paper that both allow.
    std::map<MediaCode, std::unique_ptr<CSpoolJob>> waiting;
    // The printer and the job of the pass until a print-job thread or the queue has them.
    CSCSIPrt* pHeld = nullptr;
    LONG nTaken = -1;
    try {
        // 2. Every kind of printer, the operator through the main sheet.
        m_printerPool.SetTypeMask(kEveryPrinterType);
        OperatorRequests* pOperator = m_pOperator;
        m_printerPool.SetMainSheet(pOperator ? pOperator : GetOperatorRequests());
        m_nPrinters = m_printerPool.RefreshCount();

        // Printers found without a job for their paper since the last wait: when one comes round again, every
        // free printer has had its turn.
        std::set<CSCSIPrt*> idle;
        unsigned nReleasesSinceIdle = 0;

        // 3. The passes.
        while (gate.IsRunning()) {
            // 3.1 A free printer, waiting while all print.
            CSCSIPrt* printer = m_printerPool.GetNextFreePrinter();
            if (!printer) break;
            pHeld = printer;
            if (!m_hRunEvent.IsSet()) {
                // The window opened while the pass waited for a printer: the pass waits with the next.
                printer->Unlock();
                pHeld = nullptr;
                WaitForRunEvent();
                continue;
            }

            // 3.2 Its paper; no paper takes no job.
            const MediaCode paper = printer->GetMediaInfo(nullptr, nullptr);

            // 3.3 The next job for the paper.
            CSpoolItem item;
            const LONG nJobId = paper == kMediaUndefined ? -1 : CSpoolerSet().TakeNextJob(item, paper);
            nTaken = nJobId;

            if (nJobId < 0) {
                // 3.4 No job: the other free printers are tried before the wait, which a released printer
                // ends.
                printer->Unlock();
                pHeld = nullptr;
                if (idle.empty()) nReleasesSinceIdle = m_printerPool.ReleaseCount();
                if (!idle.insert(printer).second) {
                    idle.clear();
                    if (!m_printerPool.WaitForRelease(static_cast<DWORD>(GetApp()->GetSettingInt(
                                                          "Program Setting", "Spool Time", 5000)),
                                                      nReleasesSinceIdle))
                        break;
                }
            } else {
                idle.clear();
                auto job = std::make_unique<CSpoolJob>();
                job->printer = printer;
                job->item1 = item;
                job->nJobId1 = nJobId;
                std::unique_ptr<CSpoolJob>& partner = waiting[paper];
                // The waiting half is read again: the operator may have deleted it.
                if (partner && !StillQueued(partner->nJobId1)) {
                    JobClaims::Station().Release(partner->nJobId1);
                    partner.reset();
                }

                if (!(item.m_dwPaperMask & PAPER_SPLIT)) {
                    // 3.5 A single job.
                    StartPrintJob(std::move(job));
                } else if (!partner) {
                    // 3.6 The first half: one copy waits for a partner (its row still reads printing), more
                    // copies print twice a sheet and an odd one goes back once the sheets have printed.
                    if (item.m_nCopies <= 1) {
                        job->printer = nullptr;
                        pHeld = nullptr;
                        m_printerPool.ReleasePrinter(printer);
                        partner = std::move(job);
                    } else {
                        job->nKind = kJobHalfTwice;
                        job->item1.m_nCopies = item.m_nCopies / 2;
                        job->nRemainder = item.m_nCopies % 2;
                        StartPrintJob(std::move(job));
                    }
                } else {
                    // 3.7 The partner of the waiting half prints with it on this printer; its other copies go
                    // back once the sheet has printed.
                    partner->item2 = item;
                    partner->nJobId2 = nJobId;
                    partner->printer = printer;
                    partner->nKind = kJobPair;
                    partner->nRemainder = item.m_nCopies - 1;
                    StartPrintJob(std::move(partner));
                }
                pHeld = nullptr;
                nTaken = -1;
            }

            // 3.9 Held while the spooler window is open.
            WaitForRunEvent();
        }
    } catch (const std::exception&) {
        // 5. The waiting halves go back with the rest; jobs still printing keep their claims and are left to
        // their threads. A new spooler thread takes over.
        if (nTaken >= 0) JobClaims::Station().Release(nTaken);
        m_printerPool.ReleasePrinter(pHeld);
        for (auto& [paper, partner] : waiting)
            if (partner) JobClaims::Station().Release(partner->nJobId1);
        waiting.clear();
        SpoolerEnded();
        RecoverQueue(TRUE);
        StartSpooler(0);
        return;
    }
    // 4. Ended; the waiting halves' rows wait for the next recovery.
    for (auto& [paper, partner] : waiting)
        if (partner) JobClaims::Station().Release(partner->nJobId1);
    SpoolerEnded();
}
