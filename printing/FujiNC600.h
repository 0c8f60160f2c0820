#pragma once
// The Fuji NC600 printers, driven through Fuji's printer library "NC600API", which the station loads at run
// time; the driver never sends SCSI itself. The class's start-up loads the library and lists the attached
// "FUJIFILM" devices whose model begins with "NC-"; each printer takes the record at its SCSI address. A
// print pass opens the device, adjusts the library's print settings, hands it the picture and waits for the
// library's completion callback; passes repeat until every copy is done.
#include "platform/nc600/Nc600Api.h"
#include "printing/SCSIPrt.h"

#include <atomic>
#include <memory>
#include <string>

// The library's completion callback: it reaches the printer printing on that device number.
BOOL FujiPrintCallback(int device, int kind, int value);

class CFujiNC600 : public CSCSIPrt
{
public:
    CFujiNC600();
    ~CFujiNC600() override;

    DWORD GetType() override;
    // Scale mode, orientation and centre are not used: the picture is always upright, fitted and centred.
    int Print(CImage& sheet, int scaleMode, int orientation, int center, int mirror) override;
    MediaCode GetMediaInfo(MEDIAINFO* info, int* systemPrinter) override;
    std::string GetName() override;
    BOOL ClassStartup() override;
    void ClassShutdown() override;
    BOOL Detect() override;
    BOOL RequestStatus() override;

    friend BOOL FujiPrintCallback(int device, int kind, int value);

    static constexpr int kPageWidth = 1500;
    static constexpr int kPageHeight = 2142;
    static constexpr MediaCode kMediaCode = 13;

protected:
    // How long a pass may go without word from the library before it counts as failed.
    virtual DWORD StallMilliseconds() const;

private:
    // How the last pass ended.
    enum class PassEnd
    {
        Waiting,
        Done,
        Error,
    };

    std::string Pass(int device, CImage& sheet, int mirror, int attempt);
    bool MakePicture(CImage& sheet, int mirror);
    PassEnd WaitForCompletion();
    void OnCallback(int kind, int value);
    void EnterDeviceMap(int device);
    // Waits for a callback still running on this printer.
    void LeaveDeviceMap(int device);

    NC600_PRINT_SETTING m_settings{};
    NC600_DEVICE_INFO m_device{};
    bool m_bHasDevice = false;
    // Written by the library's thread, read by the print-job thread.
    std::atomic<int> m_nCopiesDone{0};
    std::atomic<int> m_nPassBase{0};   // copies done when the pass began
    std::atomic<int> m_nPassCopies{0}; // copies the pass asked for
    std::atomic<PassEnd> m_passEnd{PassEnd::Waiting};
    std::atomic<bool> m_bNoMorePasses{false}; // the operator said no to the library's error
    bool m_bGateStopped = false;
    CEvent m_completion{false, true};
    std::unique_ptr<CImage> m_picture; // the sheet upright on the page, made by the first pass that needs it
    int m_nCallbacks = 0;              // callbacks running on this printer, under the device map's lock
};

// Loads the library and binds its 47 entry points; FALSE when the module does not load or an entry point
// the driver calls is missing (then nothing stays loaded).
BOOL LoadNC600Api(const std::string& module = "NC600API");
