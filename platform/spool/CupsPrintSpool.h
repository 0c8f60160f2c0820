#pragma once
// The print spooler over CUPS: the local printers are the scheduler's own queues (no instances, no remote or
// discovered printers, no classes); a document goes out as a job of one PWG raster document with a page for
// each page drawn; the status and jobs come from the scheduler's IPP answers. The scheduler is the one
// CUPS_SERVER names, or the machine's.
#include "platform/spool/PrintSpool.h"

class CupsPrintSpool : public IPrintSpool
{
public:
    std::vector<std::string> LocalPrinters() override;
    std::string DefaultPrinter() override;
    std::unique_ptr<ISpoolPrinter> OpenPrinter(const std::string& name) override;

    // Resolutions above this are printed at it: an A3 page at 300 dpi is already 50 MB of pixels.
    static constexpr int kMaxDpi = 300;
};
