#pragma once
// The printer driver interface that the spooler talks to, with its base behaviour. A printer sits at an
// address (see ScsiTargets.h), keeps the copies of the job set up last, reports notices and questions to its
// listener, and is locked while a job prints on it. Each driver class derives from it and is created by name
// (PrinterClasses.h).
#include "platform/scsi/ScsiRequest.h"
#include "printing/MediaCode.h"
#include "printing/PrinterListener.h"

#include <atomic>
#include <mutex>
#include <span>
#include <string>

class CImage;

// The bits of CSCSIPrt::GetType; the pool's type mask selects driver classes by them.
enum PrinterType : DWORD
{
    kPrinterSonyUP = 0x1,
    kPrinterKodak8650 = 0x2,
    kPrinterFujiNC600 = 0x4,
    kPrinterWindows = 0x80000000,
};

class CSCSIPrt
{
public:
    CSCSIPrt() = default;
    virtual ~CSCSIPrt() = default;
    CSCSIPrt(const CSCSIPrt&) = delete;
    CSCSIPrt& operator=(const CSCSIPrt&) = delete;

    virtual DWORD GetType();
    virtual void SetupFromResource(int copies, int paperSize, int paperType, int paperColor, int laminate,
                                   int toneTableId);
    // A null path means no tone table.
    virtual void SetupFromFile(int copies, int paperSize, int paperType, int paperColor, int laminate,
                               const char* toneTablePath);
    // Scale mode 0 crops to the page, 1 fits inside it, 2 fits only a larger picture, 3 stretches, 5
    // borderless; orientation 0 keeps the picture, 1 turns it a quarter, 2 turns it when it and the page
    // differ. Returns the copies printed.
    virtual int Print(CImage& sheet, int scaleMode, int orientation, int center, int mirror);
    // The paper loaded; `info` (when given) gets what the driver knows of the page, `systemPrinter` (when
    // given) whether this is a system printer.
    virtual MediaCode GetMediaInfo(MEDIAINFO* info, int* systemPrinter);
    virtual void NotifyListener(const std::string& text, int code);
    virtual BOOL AskListener(const std::string& text, int code);
    virtual void OnCopiesPrinted(int copiesPrinted);
    virtual std::string GetName();
    // Once per driver class when the pool is built and destroyed.
    virtual BOOL ClassStartup();
    virtual void ClassShutdown();
    // True when the device at the address is of this driver's kind.
    virtual BOOL Detect();
    // Reads the device status; true when the printer answered.
    virtual BOOL RequestStatus();
    virtual BOOL UnitReady();

    // Keeps the address; with verify, true when a unit is there and of this driver's kind, else false.
    BOOL OpenAddress(int adapter, int target, int lun, BOOL verify);
    // Keeps the first enabled address at which this driver's kind of printer answers.
    BOOL OpenFirstPresent();
    int GetAdapter() const { return m_nAdapter; }
    int GetTarget() const { return m_nTarget; }
    // The paper that GetMediaInfo found last, sending nothing.
    MediaCode GetLastMediaCode() const { return m_nMediaCode; }

    // The printer's lock, held while a job prints; it may be released by another thread than the one that
    // took it.
    BOOL TryLock();
    void Lock();
    void Unlock();

    void SetListener(IPrinterListener* listener) { m_pListener = listener; }

    static constexpr BYTE kSenseLength = 14;

protected:
    // One SCSI command at this printer's address, the way every driver sends them: the request's final
    // status, SS_NO_ASPI on a station without a SCSI layer. `answer` (when given) gets the whole answer,
    // sense included.
    ScsiStatus ExecuteScsiCommand(std::span<const BYTE> cdb, ScsiDirection direction, BYTE* data,
                                  DWORD length, ScsiRequest* answer = nullptr);

    int m_nAdapter = -1;
    int m_nLun = 0;
    int m_nTarget = -1;
    int m_nCopies = 1;
    IPrinterListener* m_pListener = nullptr;
    std::string m_strName;
    // Written by the thread that asks for the paper, read by the pool's list for the operator.
    std::atomic<MediaCode> m_nMediaCode{kMediaUndefined};
    // Set when this printer's command has completed. The mutex keeps a second thread (the spooler window
    // asking for the paper) from sending a command while one is under way.
    CEvent m_commandEvent{false, true};
    std::mutex m_commandLock;
    std::atomic<bool> m_bLocked{false};
};
