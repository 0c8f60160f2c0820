#pragma once
// The Sony UP-D and YP-D dye-sublimation printers. A job reserves the unit, describes the print window with
// MODE SELECT, writes the picture as R, G, B lines with WRITE(10), sets the copies and starts the print, then
// follows the copies counter of the 16-byte vendor status. Where an error happened decides where a retry
// starts: at the reservation, or at the copies command without sending the lines again.
#include "printing/SCSIPrt.h"

#include <array>
#include <memory>
#include <string>

class CSonyUP : public CSCSIPrt
{
public:
    CSonyUP() = default;

    DWORD GetType() override;
    // The orientation and centre are not used: the picture is always turned to the raster and centred.
    int Print(CImage& sheet, int scaleMode, int orientation, int center, int mirror) override;
    MediaCode GetMediaInfo(MEDIAINFO* info, int* systemPrinter) override;
    std::string GetName() override;
    BOOL Detect() override;
    BOOL RequestStatus() override;

    // The printer's error flags in words and the retry question; the text is left alone when the status
    // cannot be read.
    BOOL GetStatusText(std::string& text);

    // Status byte 4, the error flags.
    static constexpr BYTE kPaperJam = 0x02;
    static constexpr BYTE kRibbonEnd = 0x04;
    static constexpr BYTE kPaperEnd = 0x08;
    static constexpr BYTE kNoRibbon = 0x10;
    static constexpr BYTE kNoPaper = 0x20;
    static constexpr BYTE kDoorOpen = 0x40;
    static constexpr BYTE kOtherError = 0x80;
    // Status byte 5: set while printing.
    static constexpr BYTE kPrinting = 0x80;
    static constexpr int kModelDR100 = 12;
    static constexpr DWORD kMinBufferBytes = 4096;
    static constexpr int kDefaultBufferBytes = 262144;

protected:
    // The driver's pauses, through the worker-thread gate: FALSE when the gate stopped and the job must end.
    // Tests let simulated time pass instead.
    virtual BOOL Sleep(DWORD milliseconds);

private:
    struct Geometry;
    // Where a retry starts.
    enum class Stage
    {
        Start,  // from the reservation: a new buffer, the window and the lines
        Copies, // from the copies command: the lines are in the printer already
    };
    // The errors of a print: 0 no buffer (the job ends), 1 sending the picture, 2 starting the print, 3 while
    // printing.
    static constexpr int kNoError = -1;
    static constexpr int kErrorBuffer = 0;
    static constexpr int kErrorSend = 1;
    static constexpr int kErrorStart = 2;
    static constexpr int kErrorWait = 3;
    static constexpr int kGateStopped = 4;

    int Stage1(CImage& sheet, int scaleMode, bool mirror, std::unique_ptr<CImage>& made,
               std::array<BYTE, 11>& window);
    bool MakePicture(CImage& sheet, const Geometry& geometry, std::unique_ptr<CImage>& made);
    bool SendLines(const CImage& picture, const Geometry& geometry, bool mirror, BYTE* buffer,
                   DWORD bufferBytes);
    bool Write(const BYTE* bytes, DWORD count);
    int Stage2(std::array<BYTE, 11>& window, int printed, int& sent);
    int Stage3(int sent, int& printed);
    bool Command(const BYTE (&cdb)[6], ScsiDirection direction = ScsiDirection::None, BYTE* data = nullptr,
                 DWORD length = 0);

    std::array<BYTE, 16> m_status{};
    // Status bytes 10 to 15 in host order: pixels per line, lines, and a word nothing uses.
    std::array<WORD, 3> m_statusWords{};
    int m_nModel = 0;
};
