#pragma once
// The spooler of the spooler window: the station's printer pool, the run event that holds the spooler while
// the window is open, and the spooler thread that turns queued jobs into print-job threads. The window's
// controls build on this state.
#include "archive/SpoolItem.h"
#include "platform/win/Sync.h"
#include "printing/PrintErrorReporter.h"
#include "printing/SpoolJob.h"

#include <atomic>
#include <mutex>

class CSheetTemplate;
template <class T> class CResourceList;

class CSpoolerDlg
{
public:
    CSpoolerDlg() = default;
    virtual ~CSpoolerDlg() = default;
    CSpoolerDlg(const CSpoolerDlg&) = delete;
    CSpoolerDlg& operator=(const CSpoolerDlg&) = delete;

    // Starts the spooler thread on a printing station when none runs, then opens the run event. TRUE while a
    // spooler thread runs.
    BOOL StartSpooler(UINT nNotifyMessage);
    // On a printing station with bReset, puts back the printing jobs that no spooler is working on; returns
    // the number of jobs this station sees.
    int RecoverQueue(BOOL bReset);
    void PauseSpooler() { m_hRunEvent.ResetEvent(); }
    void ResumeSpooler() { m_hRunEvent.SetEvent(); }
    // The spooler windows, each of one call, on the user-interface thread: the first to open closes the run
    // event, and only the last to close starts the spooler again (StartSpooler (0)); until then StartSpooler
    // leaves the event closed.
    void WindowOpened();
    void WindowClosed();
    void QueueJob(const CSpoolItem& item, BOOL bPaused);
    // The spooler thread's passes, until the gate stops or no printer is left.
    void SpoolerLoop();
    BOOL IsSpoolerStarted();
    // Who answers the printers' notices and questions from the next start of the spooler thread on; until
    // set, the main sheet.
    void SetOperator(OperatorRequests* pOperator) { m_pOperator = pOperator; }
    // The list whose current category holds the sheet templates of the jobs started from now on, copied
    // under its lock; it must outlive them. Until set, every job prints on the one-cell default.
    void SetSheetTemplates(CResourceList<CSheetTemplate>* pList) { m_pSheetTemplates = pList; }

    CPrintErrorReporter m_printerPool;
    // The printers found when the spooler thread started.
    std::atomic<int> m_nPrinters{0};
    // Manual-reset, closed until the spooler starts; the spooler thread waits for it before each pass.
    CEvent m_hRunEvent{false, true};

private:
    // Hands the job to a print-job thread; when the gate refuses one, the printer and the claims are let go
    // and the rows wait for the next recovery.
    void StartPrintJob(std::unique_ptr<CSpoolJob> job);
    void SpoolerEnded();
    // Until the run event is open or the gate has stopped.
    void WaitForRunEvent();

    std::mutex m_csStarted;
    BOOL m_bSpoolerStarted = FALSE;
    std::atomic<int> m_nOpenWindows{0};
    std::atomic<OperatorRequests*> m_pOperator{nullptr};
    std::atomic<CResourceList<CSheetTemplate>*> m_pSheetTemplates{nullptr};
};

// The spooler thread's body.
UINT SpoolerThreadProc(CSpoolerDlg* pDlg);
// Lets the job's rows go to whoever takes or recovers them next.
void ReleaseJobClaims(const CSpoolJob& job);
// Prints the sheet of the job, on the sheet templates of the list (null: the default), and lets its printer
// go.
void PrintJobThread(CSpoolJob& job, CPrinterPool& pool, CResourceList<CSheetTemplate>* pTemplates);
