/*
 * Finds a local printer by its index, opens it through the system's spooler, and watches and
 * clears its queue. Detect comes first: it turns the target into a name and keeps the printer
 * handle that the queue methods work on. DocumentTitle and PurgeQueue belong together, since a
 * copy is recognised by its title alone.
 */
#include "printing/WindowsPrt.h"

#include "platform/spool/SystemSpool.h"
#include "printing/GateSleep.h"
#include "printing/ScsiTargets.h"

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kStoppedMilliseconds = 60000;

// A title as Print gives its copies' documents: read back by the format and written again the same.
bool IsCopyDocument(const std::string& title)
{
    int copy = 0, copies = 0;
    // sscanf stops after the second number, so a title with more text behind it still yields 2;
    // only writing it again and comparing rules that out.
    return std::sscanf(title.c_str(), CWindowsPrt::kDocumentTitle, &copy, &copies) == 2 &&
           title == CWindowsPrt::DocumentTitle(copy, copies);
}

// The job status words with their texts, in the order they are tested, and whether each is worth going on.
struct StatusText
{
    DWORD status;
    const char* text;
    BOOL good;
};
constexpr StatusText kStatusTexts[] = {
    {JOB_STATUS_PRINTED, "PRINTED ", TRUE},
    {JOB_STATUS_PAUSED, "PAUSED ", TRUE},
    {JOB_STATUS_ERROR, "ERROR ", TRUE},
    {JOB_STATUS_DELETING, "DELETING ", FALSE},
    {JOB_STATUS_SPOOLING, "SPOOLING ", FALSE},
    {JOB_STATUS_PRINTING, "PRINTING ", FALSE},
    {JOB_STATUS_OFFLINE, "OFFLINE ", TRUE},
    {JOB_STATUS_PAPEROUT, "PAPEROUT ", TRUE},
    {JOB_STATUS_DELETED, "DELETED ", TRUE},
    {JOB_STATUS_BLOCKED_DEVQ, "BLOCKED_DEVQ ", TRUE},
    {JOB_STATUS_USER_INTERVENTION, "USER_INTERVENTION ", TRUE},
    {JOB_STATUS_RESTART, "RESTART ", TRUE},
};

} // namespace

DWORD CWindowsPrt::GetType()
{
    return kPrinterWindows;
}

std::string CWindowsPrt::GetName()
{
    return m_strPrinterName;
}

std::string CWindowsPrt::PrinterAt(int index) const
{
    IPrintSpool* spool = SystemSpool::Get();
    if (!spool || index < 0) return {};
    const std::vector<std::string> printers = spool->LocalPrinters();
    return index < int(printers.size()) ? printers[index] : std::string();
}

BOOL CWindowsPrt::UnitReady()
{
    if (m_nAdapter < kSystemPrinterAdapter) return FALSE;
    return !PrinterAt(m_nTarget).empty();
}

BOOL CWindowsPrt::Detect()
{
    // A printer already open returns here, so a later call does not purge copies that are now in
    // the queue.
    if (m_bOpened) return TRUE;
    const std::string name = PrinterAt(m_nTarget);
    if (name.empty()) return FALSE;
    m_strPrinterName = name;
    // A failed open leaves the handle null and m_bOpened FALSE, so the next call tries again.
    if (!m_hPrinter) m_hPrinter = SystemSpool::Get()->OpenPrinter(name);
    m_bOpened = m_hPrinter != nullptr;
    // Jobs this station left in the queue before are cancelled when it finds the printer.
    PurgeQueue();
    return m_hPrinter != nullptr;
}

MediaCode CWindowsPrt::GetMediaInfo(MEDIAINFO* info, int* systemPrinter)
{
    if (systemPrinter) *systemPrinter = 1;
    if (m_bOpened && info) {
        const SpoolPage page = m_hPrinter->Page();
        info->nWidthMM = page.widthMM;
        info->nHeightMM = page.heightMM;
        info->nWidthPixels = page.widthPixels;
        info->nHeightPixels = page.heightPixels;
    }
    // The paper comes from the printer's name, not from its page size: a name with "A4" gives 2,
    // one with both "A3" and "A4" gives 10. An unopened printer, whose name is still empty, gives
    // kMediaOther.
    if (m_strPrinterName.find("A3") != std::string::npos)
        m_nMediaCode = kMediaA3;
    else if (m_strPrinterName.find("A4") != std::string::npos)
        m_nMediaCode = kMediaA4;
    else
        m_nMediaCode = kMediaOther;
    return m_nMediaCode;
}

std::string CWindowsPrt::DocumentTitle(int copy, int copies)
{
    // Two ints of at most 11 characters each fit here beside the fixed text, so no title is cut
    // and IsCopyDocument can match it.
    char title[64];
    std::snprintf(title, sizeof title, kDocumentTitle, copy, copies);
    return title;
}

BOOL CWindowsPrt::PurgeQueue()
{
    if (!m_hPrinter) return FALSE;
    std::vector<SpoolJob> jobs;
    m_hPrinter->EnumJobs(jobs);
    for (const SpoolJob& job : jobs)
        if (IsCopyDocument(job.title)) m_hPrinter->CancelJob(job.id);
    return TRUE;
}

BOOL CWindowsPrt::IsQueueEmpty()
{
    std::vector<SpoolJob> jobs;
    // No open printer or a queue that cannot be read also counts as empty.
    return !m_hPrinter || !m_hPrinter->EnumJobs(jobs) || jobs.empty();
}

BOOL CWindowsPrt::GetJobStatus(int jobId, DWORD& printerStatus, DWORD& jobStatus)
{
    printerStatus = 0;
    if (!m_hPrinter) return FALSE;
    m_hPrinter->GetStatus(printerStatus);
    std::vector<SpoolJob> jobs;
    // FALSE means an unreadable queue as well as a job that has left it; jobStatus then keeps the
    // caller's value.
    if (!m_hPrinter->EnumJobs(jobs)) return FALSE;
    for (const SpoolJob& job : jobs)
        if (job.id == jobId) {
            jobStatus = job.status;
            return TRUE;
        }
    return FALSE;
}

BOOL CWindowsPrt::JobStatusText(DWORD status, std::string& text)
{
    // The status is a set of bits and the first matching entry decides: spooling and printing
    // together give "SPOOLING " and FALSE.
    for (const StatusText& entry : kStatusTexts)
        if (status & entry.status) {
            text = entry.text;
            return entry.good;
        }
    text.clear();
    return TRUE;
}

BOOL CWindowsPrt::Sleep(DWORD milliseconds)
{
    return GateSleep(milliseconds);
}

DWORD CWindowsPrt::StoppedMilliseconds() const
{
    return kStoppedMilliseconds;
}
