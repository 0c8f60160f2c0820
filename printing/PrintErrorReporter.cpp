/*
 * Puts driver notices and questions before the operator as spooler windows. Notify and Ask give up
 * early without a main sheet; otherwise they hold the pool's notify lock through NotifyScope until
 * ShowSpooler returns, so a report from another printer's thread waits its turn.
 */
#include "printing/PrintErrorReporter.h"

#include "station/App.h"

#include <cstdio>

namespace {

// Flags of the spooler window: a notice, or the yes/no buttons.
constexpr DWORD kSpoolerNotice = 0;
constexpr DWORD kSpoolerYesNo = 4;
constexpr int kAnswerNo = 2;

std::string AddressTitle(int adapter, int target)
{
    char title[64];
    std::snprintf(title, sizeof title, "FOTO PIAZZA: errore in stampa (%d,%d)", adapter, target);
    return title;
}

// The notify lock for one report.
class NotifyScope
{
public:
    explicit NotifyScope(CPrinterPool& pool) : m_pool(pool) { m_pool.EnterNotify(); }
    ~NotifyScope() { m_pool.LeaveNotify(); }
    NotifyScope(const NotifyScope&) = delete;
    NotifyScope& operator=(const NotifyScope&) = delete;

private:
    CPrinterPool& m_pool;
};

} // namespace

void CPrintErrorReporter::Notify(const std::string& text, int, int adapter, int target)
{
    // The atomic is read once, so a SetMainSheet on another thread cannot slip in between the null
    // test and the call.
    OperatorRequests* sheet = m_pMainSheet;
    if (!sheet) return;
    const NotifyScope oneAtATime(*this);
    sheet->ShowSpooler(AddressTitle(adapter, target), text, kSpoolerNotice);
}

BOOL CPrintErrorReporter::Ask(const std::string& text, int code, int adapter, int target)
{
    OperatorRequests* sheet = m_pMainSheet;
    if (!sheet) return FALSE;
    const NotifyScope oneAtATime(*this);
    const std::string title =
        code == kPrinterRescan ? std::string("FOTO PIAZZA: errore in stampa") : AddressTitle(adapter, target);
    // Only the no button's value declines; any other result lets the driver go on.
    return sheet->ShowSpooler(title, text, kSpoolerYesNo) != kAnswerNo;
}
