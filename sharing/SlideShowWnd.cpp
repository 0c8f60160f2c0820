/*
 * Shows photos page by page on a set of display panels, driven by a timer. Create has to come
 * first, since LoadPhotos and Start do nothing without panels; LoadPhotos fills the list and Start
 * sets the timer going. Each page tick fills the grid of one panel and moves on to the next. The
 * place in the show is kept in m_nNextPhoto, where -1 stands for the title step, and m_nNextPanel;
 * LoadPhotos resets both, while Stop and Start leave them alone.
 */
#include "sharing/SlideShowWnd.h"

#include "archive/DatabaseAccess.h"
#include "archive/FotoSet.h"
#include "platform/gdi/DC.h"
#include "sharing/DisplayDC.h"
#include "station/controls/ImageHolder.h"

#include <QTimerEvent>

#include <cstring>

CBrush g_brushSlideBorder(RGB(82, 154, 174));

namespace {
constexpr int kMargin = 5;
constexpr int kSlideTimer = 1;

int CellWidth(int nWidth, int nColumns)
{
    // Each column has a margin on its left and the last one also on its right: 1000 pixels in 3
    // columns give (1000 - 15 - 5) / 3 = 326. The column count must not be 0.
    return (nWidth - nColumns * kMargin - kMargin) / nColumns;
}

int CellHeight(int nHeight, int nRows)
{
    return (nHeight - nRows * kMargin - kMargin) / nRows;
}

// The smallest of the three load sizes that covers the cell's larger side.
int LoadSize(int cw, int ch)
{
    const int side = std::max(cw, ch);
    // A cell of 326 by 249 loads at 512; one larger than 1024 still loads at 1024 and is stretched
    // when drawn.
    return side <= 256 ? 256 : side <= 512 ? 512 : 1024;
}

void FillBand(CDC& dc, int left, int top, int right, int bottom)
{
    if (left >= right || top >= bottom) return;
    const RECT band = {left, top, right, bottom};
    dc.FillRect(&band, &g_brushSlideBorder);
}
} // namespace

RECT SlideShowCell(int nWidth, int nHeight, int nRows, int nColumns, int r, int c)
{
    const int cw = CellWidth(nWidth, nColumns);
    const int ch = CellHeight(nHeight, nRows);
    // At width 1000 with 3 columns the last cell runs from 5 + 2 * 331 = 667 to 993; the pixels
    // lost in the division widen the right margin.
    const int left = kMargin + c * (cw + kMargin);
    const int top = kMargin + r * (ch + kMargin);
    return {left, top, left + cw, top + ch};
}

CSlideShowWnd::~CSlideShowWnd()
{
    OnDestroy();
}

// The panels are kept as pointers into the caller's array, so that array must outlive their use
// here. A refused panel count leaves the window with no panels, as the old ones are already gone.
BOOL CSlideShowWnd::Create(QObject* pParent, int nRows, int nColumns, CDisplayDC* panels, int nPanelCount,
                           CImageHolder* pPreview)
{
    // 1.
    OnDestroy();
    // There is a caption font for eight panels only.
    if (nPanelCount > kMaxPanels) return FALSE;

    // 2.
    setObjectName("SlideShow");
    setParent(pParent);

    // 3.
    m_pPreview = pPreview;
    m_nRows = nRows;
    m_nColumns = nColumns;
    m_panels.clear();

    // 4.
    for (int i = 0; i < nPanelCount; ++i)
        m_panels.push_back(&panels[i]);
    CreateFonts();

    // 5.
    return TRUE;
}

int CSlideShowWnd::SetGrid(int nRows, int nColumns)
{
    // The place in the show stays, so the next page goes on from the same photo in the new grid.
    m_nRows = nRows;
    m_nColumns = nColumns;
    CreateFonts();
    return static_cast<int>(m_panels.size());
}

// Each panel's caption font is as many tenths of a point as its cells are pixels high.
void CSlideShowWnd::CreateFonts()
{
    for (size_t i = 0; i < m_panels.size(); ++i) {
        LOGFONT logFont;
        // A panel 768 pixels high with 3 rows has cells of 249 pixels, which gives a font of 24.9
        // points. Zero rows are caught here because CellHeight divides by them.
        logFont.lfHeight = m_nRows > 0 ? CellHeight(m_panels[i]->GetHeight(), m_nRows) : 0;
        std::strncpy(logFont.lfFaceName, "ArialBold", LF_FACESIZE - 1);
        m_fonts[i].DeleteObject();
        m_fonts[i].CreatePointFontIndirect(&logFont);
    }
}

void CSlideShowWnd::LoadPhotos(const std::string& strFilter, int n)
{
    // 1.
    if (m_panels.empty()) return;

    // 2.
    if (m_pPreview) m_pPreview->SetImage(nullptr);

    // 3.
    m_photos.RemoveAll();

    // 4.
    CFotoSet set;
    set.m_strFilter = strFilter;
    set.m_strSort = "[ID]";
    // 7. A database error keeps the rows read so far.
    RunDbOperation(set, [&] {
        set.Open();
        // 5. Walked back from the last row: the last n + 1 rows.
        if (n > 0 && !set.IsEOF()) {
            // With 100 rows and n = 10 this steps from row 100 back to row 90, and the loop below
            // reads 11 rows. An n of 0 or less reads them all.
            set.MoveLast();
            for (int i = 0; i < n && !set.IsBOF(); ++i)
                set.MovePrev();
            // With fewer rows than asked for, the walk runs off the front, and reading starts at
            // the first row.
            if (set.IsBOF()) set.MoveFirst();
        }
        // 6.
        for (; !set.IsEOF(); set.MoveNext()) {
            CFotoInfo info;
            set.GetFotoInfo(info);
            m_photos.Add(info);
        }
        set.Close();
    });

    // 8.
    m_nNextPhoto = -1;
    m_nNextPanel = 0;
}

void CSlideShowWnd::Start(int nFirstDelay)
{
    // 1.
    if (m_panels.empty()) return;
    // 2.
    Stop();
    // 3.
    m_state = nFirstDelay != 0 ? SlideShowWaiting : SlideShowRunning;
    // Times are in milliseconds. With a first delay of 60000 and m_nDelay at 5000, the panels are
    // cleared after 60 seconds and the first title or page comes after 65.
    m_nTimerId = startTimer(nFirstDelay != 0 ? nFirstDelay : m_nDelay);
}

void CSlideShowWnd::Stop()
{
    if (m_panels.empty() || m_state == SlideShowStopped) return;
    if (m_pPreview) {
        m_pPreview->SetImage(nullptr);
        m_pPreview->SetCaption("");
    }
    if (m_nTimerId != 0) killTimer(m_nTimerId);
    m_nTimerId = 0;
    m_state = SlideShowStopped;
}

void CSlideShowWnd::OnDestroy()
{
    // Stop returns at once when there are no panels, so it must run before the list is cleared, or
    // the timer would go on.
    Stop();
    m_panels.clear();
}

void CSlideShowWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nTimerId) OnTimer(kSlideTimer);
}

void CSlideShowWnd::FillPanel(CDisplayDC& panel)
{
    const RECT whole = {0, 0, panel.GetWidth(), panel.GetHeight()};
    panel.FillRect(&whole, &g_brushSlideBorder);
}

void CSlideShowWnd::OnTimer(int)
{
    // 1. The first tick after a wait only clears the panels.
    if (m_state == SlideShowWaiting) {
        m_state = SlideShowRunning;
        // A Qt timer keeps the interval it was started with, so changing from the first delay to
        // m_nDelay takes a new timer.
        if (m_nTimerId != 0) killTimer(m_nTimerId);
        for (CDisplayDC* panel : m_panels)
            FillPanel(*panel);
        m_nTimerId = startTimer(m_nDelay);
        return;
    }
    // 2.
    if (m_panels.empty()) return;

    // a. The title step.
    if (m_nNextPhoto < 0) {
        // With a title image m_nNextPhoto stays at -1, which makes step c end this tick and leaves
        // the title up for one interval. Without one it becomes 0 and the first page is drawn in
        // this same tick.
        if (!m_strTitleImage.empty()) {
            CFotoInfo title;
            title.m_strPath = m_strTitleImage;
            for (CDisplayDC* panel : m_panels)
                DrawPhotoCell(*panel, kMargin, kMargin, panel->GetWidth() - kMargin,
                              panel->GetHeight() - kMargin, title, FALSE);
        } else {
            m_nNextPhoto = 0;
        }
    }
    // b. The title is cleared at the start of the pass.
    if (m_nNextPhoto == 0 && !m_strTitleImage.empty())
        for (CDisplayDC* panel : m_panels)
            FillPanel(*panel);
    // c.
    if (m_nNextPhoto < 0) {
        m_nNextPhoto = 0;
        return;
    }

    // d. One page on panel b; a cell with no photo left keeps what it showed.
    const int b = m_nNextPanel;
    CDisplayDC& panel = *m_panels[b];
    const COLORREF oldColor = panel.SetTextColor(RGB(255, 255, 255));
    // DrawPhotoCell measures and writes the caption with whatever font the panel holds, so it is
    // selected before the cells are drawn.
    CFont* oldFont = panel.SelectObject(&m_fonts[b]);
    const int oldMode = panel.SetBkMode(TRANSPARENT);
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            if (m_nNextPhoto >= m_photos.GetSize()) continue;
            const RECT cell = SlideShowCell(panel.GetWidth(), panel.GetHeight(), m_nRows, m_nColumns, r, c);
            // The top left cell of each page is the one repeated in the preview.
            DrawPhotoCell(panel, cell.left, cell.top, cell.right, cell.bottom, m_photos[m_nNextPhoto],
                          r == 0 && c == 0);
            ++m_nNextPhoto;
        }
    }
    // The panel must let go of the caption font here, because CreateFonts may delete it between
    // two ticks.
    panel.SelectObject(oldFont);
    panel.SetBkMode(oldMode);
    panel.SetTextColor(oldColor);

    // e. A pass ends only at the last panel.
    m_nNextPanel = b + 1;
    // Two panels of 2 by 2 cells and 9 photos take four ticks: photos 0 to 3, 4 to 7, then 8
    // alone, then none. Only then does the title step come round again.
    if (m_nNextPanel >= static_cast<int>(m_panels.size())) {
        m_nNextPanel = 0;
        if (m_nNextPhoto >= m_photos.GetSize()) m_nNextPhoto = -1;
    }
}

void CSlideShowWnd::DrawPhotoCell(CDisplayDC& panel, int left, int top, int right, int bottom,
                                  CFotoInfo& photo, BOOL bMirror)
{
    // 1.
    const std::string caption = std::to_string(photo.m_nRoll) + "/" + std::to_string(photo.m_nCounter);

    // 2.
    const int cw = right - left;
    const int ch = bottom - top;
    if (cw <= 0 || ch <= 0) return;

    // 3.
    CImage temporary;
    // The preview is given the image's address, so its picture is rendered into a member that
    // lasts beyond this call; other cells make do with a local.
    CImage& image = bMirror ? m_imgMirrored : temporary;
    photo.Render(cw, image, LoadSize(cw, ch));
    // A photo that cannot be rendered leaves cell and preview as they were. The test also keeps
    // zero out of the divisions below.
    if (!image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return;

    // 4. Contained in the cell: a picture wider than the cell takes its width, any other its height, so
    // no picture reaches over the margins into its neighbours.
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    int dw = cw, dh = ch, x = left, y = top;
    // In a cell of 400 by 300, a picture of 1000 by 500 is drawn 400 by 200 and moved down 50; one
    // of 500 by 1000 is drawn 150 by 300 and moved right 125.
    if (static_cast<float>(w) / h >= static_cast<float>(cw) / ch) {
        dh = static_cast<int>(static_cast<float>(cw) / w * h);
        y += (ch - dh) / 2;
    } else {
        dw = static_cast<int>(static_cast<float>(ch) / h * w);
        x += (cw - dw) / 2;
    }

    // 5. Without a DrawDib context the picture is skipped and the rest still happens.
    image.Draw(&panel, x, y, dw, dh, 0, 0, w, h, SRCCOPY);

    // 6.
    FillBand(panel, left, top, right, y);
    // Pages are drawn over each other without clearing, so these bands wipe what an earlier
    // picture of another shape left in the cell. Bands of no width or height are skipped by
    // FillBand.
    FillBand(panel, left, y, x, y + dh);
    FillBand(panel, x + dw, y, right, y + dh);
    FillBand(panel, left, y + dh, right, bottom);

    // 7.
    if (m_bCaption) {
        const SIZE extent = panel.GetTextExtent(caption);
        const RECT box = {right - extent.cx, bottom - extent.cy, right, bottom};
        // Page captions are written with a transparent background, so this box is what hides the
        // picture behind the letters.
        panel.FillRect(&box, &g_brushSlideBorder);
        panel.TextOut(box.left, box.top, caption);
    }

    // 8.
    if (bMirror && m_pPreview) {
        m_pPreview->SetImage(&image);
        m_pPreview->SetCaption(caption);
    }
}
