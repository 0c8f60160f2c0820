#pragma once
// The system's print spooler as the system-printer driver and the printouts use it: the local printers by
// name, the default one, an open printer's status, its queue and the jobs in it, cancelling, the page the
// printer prints on, and documents of one or more pages, each drawn on a page image, handed to the spooler as
// one job of so many copies. The station uses CUPS; tests use a fake or a private CUPS scheduler.
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class QImage;

// The printer status word: problem bits only, so that 0 is a printer that prints.
constexpr DWORD PRINTER_STATUS_PAUSED = 0x00000001;
constexpr DWORD PRINTER_STATUS_ERROR = 0x00000002;
constexpr DWORD PRINTER_STATUS_PAPER_JAM = 0x00000008;
constexpr DWORD PRINTER_STATUS_PAPER_OUT = 0x00000010;
constexpr DWORD PRINTER_STATUS_OFFLINE = 0x00000080;
constexpr DWORD PRINTER_STATUS_DOOR_OPEN = 0x00400000;

// The job status word of a job in the queue.
constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
constexpr DWORD JOB_STATUS_OFFLINE = 0x00000020;
constexpr DWORD JOB_STATUS_PAPEROUT = 0x00000040;
constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
constexpr DWORD JOB_STATUS_DELETED = 0x00000100;
constexpr DWORD JOB_STATUS_BLOCKED_DEVQ = 0x00000200;
constexpr DWORD JOB_STATUS_USER_INTERVENTION = 0x00000400;
constexpr DWORD JOB_STATUS_RESTART = 0x00000800;

struct SpoolJob
{
    int id = 0;
    DWORD status = 0;
    std::string title;
};

// How a job that has left the queue ended.
enum class SpoolJobEnd
{
    Completed,
    Failed,  // aborted or cancelled
    Unknown, // the spooler keeps no word of it
};

// The page of the printer's default media and resolution: its printable part in millimetres and pixels.
struct SpoolPage
{
    int widthMM = 0;
    int heightMM = 0;
    int widthPixels = 0;
    int heightPixels = 0;
    int dpi = 0;
};

// An open printer. One thread at a time.
class ISpoolPrinter
{
public:
    virtual ~ISpoolPrinter() = default;

    virtual const std::string& Name() const = 0;
    virtual SpoolPage Page() = 0;
    // The status word; FALSE when the spooler cannot be asked.
    virtual BOOL GetStatus(DWORD& status) = 0;
    // This user's jobs still in the queue: the spooler would not let the station touch anyone else's.
    virtual BOOL EnumJobs(std::vector<SpoolJob>& jobs) = 0;
    virtual SpoolJobEnd GetJobEnd(int id) = 0;
    virtual BOOL CancelJob(int id) = 0;

    // A document: StartDoc gives its job id (0 when the spooler refused it or copies is below 1), StartPage
    // the page to draw on (white, its printable part, dots per inch set), EndPage sends it, and so on for
    // each page; EndDoc closes the job, TRUE when every page went out. A document that EndDoc does not close
    // is not printed: AbortDoc drops it with whatever was sent of it. The whole document prints `copies`
    // times.
    virtual int StartDoc(const std::string& title, int copies) = 0;
    int StartDoc(const std::string& title) { return StartDoc(title, 1); }
    virtual QImage* StartPage() = 0;
    virtual BOOL EndPage() = 0;
    virtual BOOL EndDoc() = 0;
    virtual void AbortDoc() = 0;
};

class IPrintSpool
{
public:
    virtual ~IPrintSpool() = default;
    // The local printers, sorted by name.
    virtual std::vector<std::string> LocalPrinters() = 0;
    // The system's default printer; empty when none is set.
    virtual std::string DefaultPrinter() = 0;
    // Null when there is no printer of that name.
    virtual std::unique_ptr<ISpoolPrinter> OpenPrinter(const std::string& name) = 0;
};
