#pragma once
// The station's printer pool: each notice and question of a driver reaches the operator in the spooler window
// through the main sheet, one at a time.
#include "printing/PrinterPool.h"

#include <atomic>

class OperatorRequests;

class CPrintErrorReporter : public CPrinterPool
{
public:
    void Notify(const std::string& text, int code, int adapter, int target) override;
    // Without a main sheet the answer is no.
    BOOL Ask(const std::string& text, int code, int adapter, int target) override;

    // The main sheet through its operator requests.
    void SetMainSheet(OperatorRequests* sheet) { m_pMainSheet = sheet; }

private:
    std::atomic<OperatorRequests*> m_pMainSheet{nullptr};
};
