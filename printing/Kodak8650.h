#pragma once
// The Kodak 8650 dye-sublimation printer. It speaks packets carried by SEND(6) and RECEIVE(6): an 8-byte
// packet header (0x47, 0x06, command, 0, a big-endian value), then for a data packet the data. Each data
// packet is announced first (command 5) and sent once the status block says the printer can take it; a job is
// a text header and the picture's planes, ended by command 2, and the printer reports its copies in its
// status.
#include "printing/SCSIPrt.h"

#include <array>
#include <string>

class CToneTable;

class CKodak8650 : public CSCSIPrt
{
public:
    CKodak8650() = default;

    DWORD GetType() override;
    void SetupFromResource(int copies, int paperSize, int paperType, int paperColor, int laminate,
                           int toneTableId) override;
    void SetupFromFile(int copies, int paperSize, int paperType, int paperColor, int laminate,
                       const char* toneTablePath) override;
    int Print(CImage& sheet, int scaleMode, int orientation, int center, int mirror) override;
    MediaCode GetMediaInfo(MEDIAINFO* info, int* systemPrinter) override;
    std::string GetName() override;
    BOOL Detect() override;
    BOOL RequestStatus() override;

    // One packet without data; for commands 1 to 4 the status is read after it.
    BOOL SendCommand(int command, DWORD value);
    // Announces a data packet of that length (header included) and asks whether the printer takes it now.
    BOOL ReadyToReceive(DWORD length);
    // Sends the transfer buffer as one data packet, waiting up to `tries` times for the printer.
    BOOL FlushBuffer(int tries);
    BOOL AppendBytes(const BYTE* bytes, DWORD count);
    // `count` bytes taken `step` bytes apart: one channel of interleaved pixels.
    BOOL AppendPlane(const BYTE* first, DWORD count, DWORD step);
    // Up to 20 tries until the printer answers, then starts the attempt with command 1.
    BOOL WaitReady();
    int CopiesPending() const;
    // Whether the last status reports an error; `text` (when given) gets the printer's message.
    BOOL HasStatusError(std::string* text) const;
    void WriteJobHeader(const CToneTable* toneTable, int copies, int paperSize, int paperType, int paperColor,
                        int laminate);

    static constexpr DWORD kStatusBytes = 3017;
    static constexpr DWORD kBufferBytes = 65536;
    static constexpr DWORD kPacketHeaderBytes = 8;

protected:
    // The driver's pauses; tests let simulated time pass instead.
    virtual void Sleep(DWORD milliseconds);

private:
    // An attempt's failure: the message, and whether the operator may retry.
    struct Failure
    {
        std::string message;
        bool retry = true;
    };
    bool PrintAttempt(CImage& sheet, int scaleMode, int orientation, int center, int mirror, int& printed,
                      Failure& failure);
    bool SendPicture(CImage& sheet, const std::string& header, const RECT& window, const int* planes,
                     int planeCount, int step);
    bool WaitForCopies(int& printed, Failure& failure);
    bool SendPacket(const BYTE* packet, DWORD length);
    std::string StatusText() const;

    std::array<BYTE, kStatusBytes> m_status{};
    std::array<BYTE*, 5> m_pSection{};
    BYTE* m_pBuffer = nullptr;
    int m_nBufferLength = kPacketHeaderBytes;
    std::string m_strJobHeader;
};
