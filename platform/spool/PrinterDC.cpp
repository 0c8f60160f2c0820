/*
 * Draws each page through a painter on the image the spooler lends, keeping the painter and the
 * image pointer only while that page is open. A job id other than 0 marks an open document, and
 * the calls check both states, so one out of order returns 0.
 */
#include "platform/spool/PrinterDC.h"

#include <cstring>

namespace {

// CreatePointFontIndirect takes tenths of a point, so 80 is 8 points.
constexpr LONG kFontTenthsOfPoint = 80;
constexpr char kFontFace[] = "Arial";

} // namespace

CPrinterDC::CPrinterDC(std::unique_ptr<ISpoolPrinter> printer, int copies)
    : m_printer(std::move(printer)), m_nCopies(copies), m_page(m_printer ? m_printer->Page() : SpoolPage{})
{
    LOGFONT face;
    face.lfHeight = kFontTenthsOfPoint;
    std::strncpy(face.lfFaceName, kFontFace, sizeof face.lfFaceName - 1);
    m_font.CreatePointFontIndirect(&face, this);
}

CPrinterDC::~CPrinterDC()
{
    // A document not closed by EndDoc is dropped, not printed.
    if (m_nJob) AbortDoc();
}

int CPrinterDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZRES:
        return m_page.widthPixels;
    case VERTRES:
        return m_page.heightPixels;
    case HORZSIZE:
        return m_page.widthMM;
    case VERTSIZE:
        return m_page.heightMM;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m_page.dpi;
    default:
        return CDC::GetDeviceCaps(index);
    }
}

const std::string& CPrinterDC::GetDeviceName() const
{
    static const std::string none;
    return m_printer ? m_printer->Name() : none;
}

int CPrinterDC::StartDoc(const std::string& docName)
{
    if (!m_printer || m_nJob) return 0;
    m_nJob = m_printer->StartDoc(docName, m_nCopies);
    return m_nJob > 0 ? m_nJob : 0;
}

int CPrinterDC::StartPage()
{
    if (!m_nJob || m_pPage) return 0;
    m_pPage = m_printer->StartPage();
    if (!m_pPage) return 0;
    m_painter = std::make_unique<QPainter>(m_pPage);
    if (!Attach(m_painter.get(), DT_RASPRINTER)) {
        // Leaves no page open, but the document stays open for the caller to end or abort.
        EndPainting();
        return 0;
    }
    if (m_font.GetSafeHandle()) SelectObject(&m_font);
    return 1;
}

int CPrinterDC::EndPage()
{
    if (!m_pPage) return 0;
    // Painting must stop before the spooler takes the image, which it may then release.
    EndPainting();
    return m_printer->EndPage() ? 1 : 0;
}

int CPrinterDC::EndDoc()
{
    if (!m_nJob) return 0;
    // A page left open is sent with the document, as the spooler would print it.
    if (m_pPage) EndPage();
    // Cleared before the call, so the destructor does not abort a document whose EndDoc failed.
    m_nJob = 0;
    return m_printer->EndDoc() ? 1 : 0;
}

int CPrinterDC::AbortDoc()
{
    if (!m_nJob) return 0;
    if (m_pPage) EndPainting();
    m_nJob = 0;
    m_printer->AbortDoc();
    return 1;
}

void CPrinterDC::EndPainting()
{
    DeleteDC();
    m_painter.reset();
    m_pPage = nullptr;
}
