#include "station/IndexPrint.h"

#include "imaging/CaptionFormat.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/spool/PrinterDC.h"
#include "platform/ui/MessageBox.h"
#include "station/dialogs/IndexPrintDlg.h"

#include <algorithm>
#include <memory>

namespace {

// The render width and the largest side the pictures are loaded at, by quality.
struct QualityLevel
{
    int renderWidth;
    int maxLoadSide;
};
constexpr QualityLevel kQualities[] = {{256, 512},  {512, 512},  {1024, 512},
                                       {256, 1024}, {512, 1024}, {1024, 1024}};

// Room around the grid, in millimetres: across, and down for the lines below it.
constexpr int kMarginAcrossMm = 3;
constexpr int kMarginDownMm = 20;
constexpr int kCellOffsetMm = 1;

} // namespace

int CIndexPrint::RunDialog(CIndexPrintDlg& dlg, int nPhotos)
{
    return dlg.RunModal(nPhotos);
}

BOOL CIndexPrint::Print(CPhotoList& photos)
{
    // 1. The list with its end record.
    const int n = photos.GetSize();
    if (n == 0) return FALSE;
    // 2.
    CIndexPrintDlg dlg;
    if (RunDialog(dlg, n - 1) != IDOK) return FALSE;
    // 3. The printer and its page.
    std::unique_ptr<CPrinterDC> dc = dlg.CreatePrinterDC();
    if (!dc) return FALSE;
    const int widthPixels = dc->GetDeviceCaps(HORZRES), heightPixels = dc->GetDeviceCaps(VERTRES);
    const int widthMm = dc->GetDeviceCaps(HORZSIZE), heightMm = dc->GetDeviceCaps(VERTSIZE);
    // A page without a size has no grid.
    if (widthMm <= 0 || heightMm <= 0 || widthPixels <= 0 || heightPixels <= 0) return FALSE;
    const double pixelsPerMmX = double(widthPixels) / widthMm;
    const double pixelsPerMmY = double(heightPixels) / heightMm;

    // 4. Cells in whole millimetres.
    Choice choice;
    choice.columns = dlg.m_nColumns;
    choice.rows = dlg.m_nRows;
    choice.bRange = dlg.PrintRange();
    choice.nFrom = dlg.GetFromPage();
    choice.nTo = dlg.GetToPage();
    choice.bSelection = dlg.PrintSelection();
    const int cellWidth = (widthMm - kMarginAcrossMm) / choice.columns;
    const int cellHeight = (heightMm - kMarginDownMm) / choice.rows;

    // 6. and 7. The cells of each page.
    const std::vector<std::vector<Cell>> pages = Layout(photos, n - 1, choice);

    // 5. The document starts with its first page: a printout without pages sends no job.
    if (pages.empty()) return TRUE;
    if (dc->StartDoc(kDocName) <= 0) return FALSE;
    // Device pixels are the context's own coordinates.
    for (const std::vector<Cell>& page : pages) {
        if (dc->StartPage() <= 0) {
            dc->AbortDoc();
            return FALSE;
        }
        for (const Cell& cell : page) {
            RECT rect;
            rect.left = cell.column * cellWidth + kCellOffsetMm;
            rect.top = cell.row * cellHeight + kCellOffsetMm;
            rect.right = rect.left + cellWidth;
            rect.bottom = rect.top + cellHeight;
            DrawCell(dc.get(), rect, photos[cell.record], pixelsPerMmX, pixelsPerMmY, dlg.m_nQuality);
        }
        if (dc->EndPage() <= 0) {
            dc->AbortDoc();
            return FALSE;
        }
    }
    return dc->EndDoc() > 0;
}

std::vector<std::vector<CIndexPrint::Cell>> CIndexPrint::Layout(const CPhotoList& photos, int nPhotos,
                                                                const Choice& choice)
{
    std::vector<std::vector<Cell>> pages;
    const int columns = choice.columns, rows = choice.rows;
    if (columns <= 0 || rows <= 0 || nPhotos <= 0) return pages;
    // 6. The records of the chosen pages.
    int index = 0, end = nPhotos;
    if (choice.bRange) {
        index = std::max(choice.nFrom - 1, 0) * rows * columns;
        end = std::min(choice.nTo * rows * columns, nPhotos);
    }
    // 7. With the selection, unselected records take no cell; a page is started only for a record to draw.
    const auto skip = [&] {
        if (choice.bSelection)
            while (index < end && !photos[index].m_bSelected)
                ++index;
    };
    for (skip(); index < end; skip()) {
        std::vector<Cell>& page = pages.emplace_back();
        for (int r = 0; r < rows && index < end; ++r)
            for (int c = 0; c < columns && index < end; ++c) {
                skip();
                if (index >= end) break;
                page.push_back({r, c, index});
                ++index;
            }
    }
    return pages;
}

std::string CIndexPrint::Caption(const CFotoInfo& record)
{
    std::tm day{};
    day.tm_mday = record.m_date.GetDay();
    day.tm_mon = record.m_date.GetMonth() - 1;
    day.tm_year = record.m_date.GetYear() - 1900;
    const std::string date = FormatCaptionText("%d %b %Y", day);
    return date + " " + std::to_string(record.m_nRoll) + "/" + std::to_string(record.m_nCounter);
}

void CIndexPrint::DrawCell(CDC* pDC, const RECT& cell, CFotoInfo& record, double dPixelsPerMmX,
                           double dPixelsPerMmY, int nQuality)
{
    // 1. Room for the picture, in millimetres.
    const double cellWidthMm = cell.right - cell.left, cellHeightMm = cell.bottom - cell.top;
    const double roomWidth = 0.98 * cellWidthMm, roomHeight = 0.9 * cellHeightMm;
    // 2.
    CImage image;
    if (nQuality >= 0 && nQuality < int(std::size(kQualities)))
        record.Render(kQualities[nQuality].renderWidth, image, kQualities[nQuality].maxLoadSide);
    // 3.
    const int imageWidth = image.GetWidth(), imageHeight = image.GetHeight();
    if (imageWidth <= 0 || imageHeight <= 0) return;
    // 4. Millimetres per image pixel.
    double scale = roomWidth / imageWidth;
    if (imageHeight * scale > roomHeight) scale = roomHeight / imageHeight;
    // 5. The cell in device pixels.
    RECT px;
    px.left = LONG(cell.left * dPixelsPerMmX);
    px.right = LONG(cell.right * dPixelsPerMmX);
    px.top = LONG(cell.top * dPixelsPerMmY);
    px.bottom = LONG(cell.bottom * dPixelsPerMmY);
    const int cellWidth = px.right - px.left, cellHeight = px.bottom - px.top;
    // 6.
    const int pictureWidth = int(imageWidth * scale * dPixelsPerMmX);
    const int pictureHeight = int(imageHeight * scale * dPixelsPerMmY);
    // 7.
    image.Draw(pDC, px.left + (cellWidth - pictureWidth) / 2, px.top + int(0.02 * cellHeight), pictureWidth,
               pictureHeight, 0, 0, imageWidth, imageHeight, SRCCOPY);
    // 8. The caption, centred in its band and kept inside it.
    const RECT band{px.left, px.top + LONG(0.92 * cellHeight), px.right, px.bottom};
    CRgn clip;
    clip.CreateRectRgnIndirect(&band);
    pDC->SaveDC();
    pDC->SelectClipRgn(&clip);
    pDC->SetTextAlign(TA_CENTER | TA_TOP);
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut((band.left + band.right) / 2, band.top, Caption(record));
    pDC->RestoreDC(-1);
    // 9. A one-pixel black frame just inside the cell.
    const RECT edges[] = {{px.left, px.top, px.right, px.top + 1},
                          {px.left, px.bottom - 1, px.right, px.bottom},
                          {px.left, px.top, px.left + 1, px.bottom},
                          {px.right - 1, px.top, px.right, px.bottom}};
    for (const RECT& edge : edges)
        pDC->FillSolidRect(&edge, RGB(0, 0, 0));
    // 10. The image goes with this scope.
}
