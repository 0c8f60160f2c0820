/*
 * Keeps the printed sheets in order and lets only the last one bring out copies, which works
 * because StartSheet refuses a new sheet while copies of that one are pending.
 */
#include "testing/SimulatedPrinter.h"

SimulatedPrinter::SimulatedPrinter(Identity identity) : SimulatedScsiDevice(std::move(identity)) {}

void SimulatedPrinter::Tick(int intervals)
{
    for (int i = 0; i < intervals && m_fault == Fault::None && IsPrinting(); ++i)
        ++m_sheets.back().copiesPrinted;
}

int SimulatedPrinter::CopiesPending() const
{
    return m_sheets.empty() ? 0 : m_sheets.back().copies - m_sheets.back().copiesPrinted;
}

bool SimulatedPrinter::StartSheet(Sheet sheet)
{
    if (IsPrinting() || m_fault != Fault::None || sheet.width <= 0 || sheet.height <= 0 || sheet.copies <= 0)
        return false;
    // Three bytes per pixel: a 10 by 20 sheet needs exactly 600.
    if (sheet.pixels.size() != static_cast<std::size_t>(sheet.width) * sheet.height * 3) return false;
    sheet.copiesPrinted = 0;
    m_sheets.push_back(std::move(sheet));
    return true;
}
