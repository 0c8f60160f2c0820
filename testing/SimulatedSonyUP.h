#pragma once
// A simulated Sony UP or YP printer on the SCSI bus. It takes the command blocks of the Sony driver and
// nothing else (CHECK CONDITION, ILLEGAL REQUEST for any other block, and a data phase of another direction
// or length fails), and keeps to the printer's order: the unit is reserved before MODE SELECT and WRITE(10),
// the lines fill the window that MODE SELECT set (W x H x 3 bytes, R, G, B, first line first on paper), the
// print window equals that window, and PRINT starts only with a whole picture and a copies count. The picture
// stays in the printer's memory, so a later PRINT prints it again. Its 16-byte status reports the copies
// still to print (counting down per Tick), the faults as error flags, printing, the paper and the raster.
#include "testing/SimulatedPrinter.h"

#include <string>
#include <vector>

class SimulatedSonyUP : public SimulatedPrinter
{
public:
    // `pixelsPerLine` x `lines` is the raster the status reports (A and B).
    explicit SimulatedSonyUP(std::string product = "UP-DR100", int pixelsPerLine = 1200, int lines = 1800);

    void SetPaperBits(BYTE bits) { m_paper = bits; }
    void SetRaster(int pixelsPerLine, int lines)
    {
        m_pixelsPerLine = pixelsPerLine;
        m_lines = lines;
    }
    // Error flags of status byte 4 that no fault of the simulated mechanism stands for.
    void SetOtherErrorFlags(BYTE flags) { m_otherFlags = flags; }
    // The n-th WRITE(10) from now (1 the next one) is refused.
    void RefuseWrite(int n) { m_refuseWriteIn = n; }

    bool IsReserved() const { return m_reserved; }
    // The copies count of each copies command, in order.
    const std::vector<int>& CopiesCommands() const { return m_copiesCommands; }
    // The byte count of each WRITE(10) taken.
    const std::vector<DWORD>& Writes() const { return m_writes; }
    const std::vector<std::string>& Refusals() const { return m_refusals; }

private:
    Answer Refuse(const std::string& why, Sense sense = kInvalidField);
    Answer ModeSelect(const BYTE* block);
    Answer Write(const BYTE* data, DWORD length);
    Answer PrintWindow(const BYTE* block);
    Answer StartPrint();
    void FillStatus(BYTE* status) const;

    int m_pixelsPerLine;
    int m_lines;
    BYTE m_paper = 0;
    BYTE m_otherFlags = 0;
    int m_refuseWriteIn = 0;

    bool m_reserved = false;
    int m_windowWidth = 0; // 0 until MODE SELECT
    int m_windowHeight = 0;
    std::vector<BYTE> m_frame; // the lines taken since MODE SELECT
    bool m_printWindow = false;
    int m_copies = 0;
    std::vector<int> m_copiesCommands;
    std::vector<DWORD> m_writes;
    std::vector<std::string> m_refusals;
};
