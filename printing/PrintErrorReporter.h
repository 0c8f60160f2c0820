#pragma once
// The station's printer pool: each notice and question of a driver reaches the operator in the spooler window
// through the main sheet, one at a time.
#include "printing/PrinterPool.h"

#include <atomic>

class CMainSheet;

class CPrintErrorReporter : public CPrinterPool
{
public:
    void Notify(const std::string& text, int code, int adapter, int target) override;
    // Without a main sheet the answer is no.
    BOOL Ask(const std::string& text, int code, int adapter, int target) override;

    void SetMainSheet(CMainSheet* sheet) { m_pMainSheet = sheet; }

private:
    std::atomic<CMainSheet*> m_pMainSheet{nullptr};
};
