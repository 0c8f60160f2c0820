#pragma once
// The part every simulated SCSI printer shares: a device that prints a sheet only once the whole picture has
// arrived, brings its copies out one per copy interval, stops while it has a fault, and keeps every sheet it
// printed. A model adds its own commands and status format on top.
#include "testing/SimulatedScsiDevice.h"

#include <vector>

class SimulatedPrinter : public SimulatedScsiDevice
{
public:
    enum class Fault
    {
        None,
        PaperOut,
        RibbonOut,
        Jam,
        DoorOpen,
    };
    struct Sheet
    {
        int width = 0;
        int height = 0;
        std::vector<BYTE> pixels; // R, G, B, rows from the top, as the printer puts them on paper
        int copies = 0;           // asked for
        int copiesPrinted = 0;
    };

    explicit SimulatedPrinter(Identity identity);

    void SetFault(Fault fault) { m_fault = fault; }
    Fault GetFault() const { return m_fault; }
    // Copy intervals pass: each brings one copy of the current sheet out, unless a fault stops the printer.
    void Tick(int intervals = 1);

    const std::vector<Sheet>& Sheets() const { return m_sheets; }
    int CopiesPending() const;
    bool IsPrinting() const { return CopiesPending() > 0; }

protected:
    // The model calls it when a whole sheet has arrived and the host has told it to print. False while the
    // printer is still printing, has a fault, or the pixels do not fill the sheet.
    bool StartSheet(Sheet sheet);

private:
    Fault m_fault = Fault::None;
    std::vector<Sheet> m_sheets;
};
