#pragma once
// A local printer of the system's print spooler, at the pseudo adapter 7: the target is the printer's index
// in the list of local printers. The sheet is drawn into a printer device context, one document per copy, and
// each document's job is followed in the queue until it leaves it; a job that ended badly is asked about.
#include "platform/gdi/DC.h"
#include "platform/spool/PrintSpool.h"
#include "printing/SCSIPrt.h"

#include <memory>
#include <string>

class CWindowsPrt : public CSCSIPrt
{
public:
    CWindowsPrt() = default;

    DWORD GetType() override;
    // The centre is not used: the fitting modes always centre.
    int Print(CImage& sheet, int scaleMode, int orientation, int center, int mirror) override;
    MediaCode GetMediaInfo(MEDIAINFO* info, int* systemPrinter) override;
    std::string GetName() override;
    BOOL Detect() override;
    BOOL UnitReady() override;

    // Cancels the copies this driver left in the printer's queue, and nothing else there (the station's index
    // and report printouts, other programs' jobs); FALSE without an open printer.
    BOOL PurgeQueue();
    BOOL IsQueueEmpty();
    // TRUE with the job's status while the job is in the queue; the printer's status word in any case.
    BOOL GetJobStatus(int jobId, DWORD& printerStatus, DWORD& jobStatus);
    // Waits until the job has left the queue: its error flag, non-zero when it ended badly.
    DWORD WaitJob(int jobId);
    BOOL JobStatusText(DWORD status, std::string& text);

    static constexpr MediaCode kMediaA3 = 10;
    static constexpr MediaCode kMediaA4 = 2;
    static constexpr MediaCode kMediaOther = 16;
    // Each copy's document: the copy and the number of copies.
    static constexpr char kDocumentTitle[] = "FOTOPIAZZA - Foto %d/%d";
    static std::string DocumentTitle(int copy, int copies);

protected:
    // The pauses between looks at the queue, through the worker-thread gate: FALSE when the gate stopped.
    virtual BOOL Sleep(DWORD milliseconds);
    // How long a queue may stay stopped, or a job held, before the job counts as failed.
    virtual DWORD StoppedMilliseconds() const;

private:
    std::string PrinterAt(int index) const;
    // One copy as one document: its job id, or 0 when the spooler did not take it whole.
    int PrintCopy(CImage& picture, const RECT& destination, const std::string& title);

    CDC m_dc;
    std::unique_ptr<ISpoolPrinter> m_hPrinter;
    std::string m_strPrinterName;
    BOOL m_bOpened = FALSE;
    bool m_bGateStopped = false;
};
