#pragma once
// The station's printers: the pool runs each driver class's start-up and shut-down, finds the printers at the
// enabled addresses, hands a free one to the spooler in rotation and hears every driver's notices and
// questions. The pool owns its printers; the operator's window sees only copies of what it lists.
#include "printing/SCSIPrt.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The codes that come with a notice or question (the Fuji driver passes its library's status instead).
constexpr int kPrinterNotice = -2; // a job failed and will not be retried; the text says why
constexpr int kPrinterRescan = -4; // the pool: no printer found, search again?
constexpr int kPrinterRetry = -5;  // the job failed, try again?

// What the operator's list shows of one printer.
struct PrinterInfo
{
    int nAdapter = -1;
    int nTarget = -1;
    std::string strName;
    MediaCode nMediaCode = kMediaUndefined; // the paper found last
};

class CPrinterPool : public IPrinterListener
{
public:
    CPrinterPool();
    ~CPrinterPool() override;
    CPrinterPool(const CPrinterPool&) = delete;
    CPrinterPool& operator=(const CPrinterPool&) = delete;

    void Notify(const std::string& text, int code, int adapter, int target) override;
    BOOL Ask(const std::string& text, int code, int adapter, int target) override;

    // Detects, then gives the number of printers.
    int RefreshCount();
    void SetTypeMask(DWORD mask) { m_dwTypeMask = mask; }
    void SetMaximum(int maximum) { m_nMaximum = maximum; }
    // TRUE when at least one printer is listed afterwards.
    BOOL DetectPrinters();
    // A copy of what printer i shows; FALSE when i is outside the list.
    BOOL GetPrinter(int i, PrinterInfo& info);
    std::vector<PrinterInfo> GetPrinterList();
    // A printer locked for the caller, in rotation; waits while every printer is busy. Null when no printer
    // is left (or none found) or once the worker-thread gate has stopped.
    CSCSIPrt* GetNextFreePrinter();
    // Unlocks a printer that GetNextFreePrinter gave, and ends the waits for a free one.
    void ReleasePrinter(CSCSIPrt* printer);
    // How many printers were released so far.
    unsigned ReleaseCount() const { return m_nReleases; }
    // Waits at most `ms` until a printer is released after the count was `nSince`: FALSE once the gate has
    // stopped.
    BOOL WaitForRelease(DWORD ms, unsigned nSince);
    BOOL HasPrinterForMedia(MediaCode code);

    void EnterNotify() { m_csNotify.lock(); }
    void LeaveNotify() { m_csNotify.unlock(); }

    // The pause between two full passes over busy printers.
    static constexpr DWORD kPassPauseMs = 2000;

private:
    struct Entry
    {
        std::unique_ptr<CSCSIPrt> printer;
        PrinterInfo info;
    };
    void CutToMaximum();

    std::vector<Entry> m_printers;
    int m_nRotation = 0;
    std::atomic<int> m_nMaximum{56};
    std::atomic<DWORD> m_dwTypeMask{1};
    // Guards the list and the rotation; held only for moments, never across a question, a pause or a SCSI
    // command.
    std::mutex m_csList;
    // One detection at a time; held across the rescan question.
    std::mutex m_csDetect;
    std::recursive_mutex m_csNotify;
    // Counts releases, so a wait for a free printer sees one that came while it looked.
    std::atomic<unsigned> m_nReleases{0};
};
