#pragma once
// CPrinterDC: the device context of a system printer. A document of pages: each page is drawn on the page
// image the spooler gives and sent when it ends; the whole document is one job of so many copies. Its
// coordinates are the device pixels of the printable part of the page (MM_TEXT), and its own font, while
// no other is selected, is an 8-point face at the printer's resolution.
#include "platform/gdi/DC.h"
#include "platform/spool/PrintSpool.h"

#include <memory>
#include <string>

class CPrinterDC : public CDC
{
public:
    CPrinterDC(std::unique_ptr<ISpoolPrinter> printer, int copies);
    ~CPrinterDC() override;

    // The page's metrics answer before the first page too.
    int GetDeviceCaps(int index) const override;

    // Each returns a value above 0 on success, as the spooler's calls do. StartDoc gives the job id.
    int StartDoc(const std::string& docName);
    int StartPage();
    int EndPage();
    int EndDoc();
    // Ends the document unsent: the spooler drops the job.
    int AbortDoc();

    const std::string& GetDeviceName() const;

private:
    void EndPainting();

    const std::unique_ptr<ISpoolPrinter> m_printer;
    const int m_nCopies;
    const SpoolPage m_page;
    int m_nJob = 0;
    QImage* m_pPage = nullptr; // the page being drawn, the spooler's
    std::unique_ptr<QPainter> m_painter;
    CFont m_font;
};
