// The search page's thumbnails, on the page and mirrored on the customer display, the prefetch of the next
// page, the counters and the selection strip.
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/BalloonTip.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/StaticText.h"
#include "station/pages/SearchPage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QCursor>
#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

std::string Caption(const CFotoInfo& record)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(record.m_nRoll),
                  static_cast<int>(record.m_nCounter));
    return text;
}

constexpr size_t kToolTipChars = 79;

int ThumbSize()
{
    return GetApp()->m_nThumbSize;
}

} // namespace

RECT CSearchPage::DisplayCell(int W, int H, int nPerPage, int k)
{
    const int c = static_cast<int>(std::sqrt(static_cast<double>(nPerPage)));
    const int m = std::min((W - 4 * (c + 1)) / c, (H - 4 * (c + 1)) / c);
    const int left = (m + (W - c * m) / (c + 1)) * (k % c + 1) - m;
    const int top = (m + (H - c * m) / (c + 1)) * (k / c + 1) - m;
    return RECT{left, top, left + m, top + m};
}

void CSearchPage::ShowThumbnail(CImageHolder* holder, int p)
{
    if (p < 0 || p >= m_photos.GetSize()) {
        holder->SetImage(nullptr);
        holder->SetSelected(FALSE);
        holder->SetPrinted(FALSE);
        holder->SetCaption("");
        return;
    }
    CFotoInfo& record = m_photos[p];
    holder->SetImage(record.GetRenderedImage(ThumbSize()));
    holder->SetSelected(record.m_bSelected);
    holder->SetPrinted(record.m_nPosition != 0);
    holder->SetCaption(Caption(record));
}

void CSearchPage::ShowThumbnails()
{
    CMainSheet* sheet = GetMainSheet();
    CDisplayDC* display =
        sheet && sheet->m_displayCustomer.IsAttached() ? &sheet->m_displayCustomer : nullptr;

    // 1. The display's background.
    if (display && !m_bmpDisplay.isNull()) {
        const QRect whole(0, 0, display->GetWidth(), display->GetHeight());
        display->Paint([&](QPainter& painter) { painter.drawImage(whole, m_bmpDisplay); });
    }

    std::lock_guard lock(m_csSearch);
    // 2. The slots, and the photos of the page on the display.
    for (int k = 0; k < m_nPerPage; ++k) {
        if (!m_thumbs[k]) continue;
        const int p = m_nFirst + k;
        ShowThumbnail(m_thumbs[k], p);
        if (display && p < m_photos.GetSize() - 1) DrawOnDisplay(*display, k, m_photos[p]);
    }

    // 3. The next page rendered ahead, one pass at a time.
    const int next = m_nFirst + m_nPerPage;
    if (next < m_photos.GetSize() && !m_photos[next].IsPrepared()) StartPrefetch(next, next + m_nPerPage);
}

void CSearchPage::DrawOnDisplay(CDisplayDC& display, int k, CFotoInfo& record)
{
    CImage* image = record.GetRenderedImage(ThumbSize());
    if (!image || !image->IsValid()) return;
    const RECT cell = DisplayCell(display.GetWidth(), display.GetHeight(), m_nPerPage, k);
    const int m = cell.right - cell.left;
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    // A portrait takes the cell's height, anything else its width; centred the other way.
    int x = cell.left, y = cell.top, cx = m, cy = m;
    if (w < h) {
        cx = m * w / h;
        x += (m - cx) / 2;
    } else {
        cy = m * h / w;
        y += (m - cy) / 2;
    }
    image->Draw(&display, x, y, cx, cy, 0, 0, w, h);

    if (!m_fontDisplay.GetSafeHandle()) {
        LOGFONT face;
        face.lfHeight = m_nPerPage == 4 ? 260 : 200;
        std::strncpy(face.lfFaceName, "ArialBold", LF_FACESIZE - 1);
        m_fontDisplay.CreatePointFontIndirect(&face, &display);
    }
    const int saved = display.SaveDC();
    display.SelectObject(&m_fontDisplay);
    display.SetBkMode(TRANSPARENT);
    display.SetTextColor(RGB(0, 0, 0));
    display.SetTextAlign(TA_LEFT | TA_TOP);
    display.TextOut(cell.left + 10, cell.top + 10, std::to_string(record.m_nCounter));
    display.RestoreDC(saved);
}

// The range is fixed here, under the lock, so the worker never reads the page position the user interface
// moves; a pass already running or waiting makes this one unnecessary.
void CSearchPage::StartPrefetch(int from, int to)
{
    if (m_bPrefetching.exchange(true)) return;
    const BOOL started = GetApp()->m_threadGate.StartWorker([this, from, to] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
        ThumbnailPrefetchProc(this, from, to);
    });
    if (!started) m_bPrefetching = false;
}

// Renders records [from, to) under the page's lock. Nothing on the render path may ask the operator: the
// user-interface thread may be waiting for this lock.
int CSearchPage::ThumbnailPrefetchProc(CSearchPage* page, int from, int to)
{
    if (!page) return -1;
    {
        std::lock_guard lock(page->m_csSearch);
        for (int p = from; p < to && p < page->m_photos.GetSize(); ++p)
            page->m_prefetchRender(page->m_photos[p], ThumbSize());
        page->m_bPrefetching = false;
    }
    return 0;
}

void CSearchPage::ShowCounters()
{
    const int size = m_photos.GetSize();
    const int pages = (size + m_nPerPage - 1) / m_nPerPage;
    int page = m_nFirst / m_nPerPage + 1;
    if (page > pages) {
        page = pages;
        m_nFirst = pages > 0 ? (pages - 1) * m_nPerPage : 0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d su %d", static_cast<int>(m_selection.size()), size);
    if (m_labelSelected) m_labelSelected->SetCaption(text);
    std::snprintf(text, sizeof text, "%d di %d", page, pages);
    if (m_labelPage) m_labelPage->SetCaption(text);
}

void CSearchPage::ShowSelectionStrip()
{
    std::lock_guard lock(m_csSearch);
    for (int k = 0; k < 4; ++k) {
        if (!m_strip[k]) continue;
        const size_t n = static_cast<size_t>(m_nStripFirst + k);
        if (n < m_selection.size()) {
            CFotoInfo& record = m_photos[m_selection[n]];
            m_strip[k]->SetImage(record.GetRenderedImage(ThumbSize()));
            m_strip[k]->SetCaption(Caption(record));
        } else {
            m_strip[k]->SetImage(nullptr);
            m_strip[k]->SetCaption("");
        }
        m_strip[k]->SetSelected(FALSE);
    }
}

// The thumbnails' tooltip: the photo of the slot of the layout shown under that point of the page. A
// hidden holder of the other layout at the same place gives nothing.
std::string CSearchPage::OnToolTipNeedText(QPoint point)
{
    for (int k = 0; k < m_nPerPage; ++k) {
        if (!m_thumbs[k] || !m_thumbs[k]->geometry().contains(point)) continue;
        const int p = m_nFirst + k;
        if (p >= m_photos.GetSize()) return "";
        const CFotoInfo& record = m_photos[p];
        const std::string event = TrimRight(record.m_strEvent);
        const COleDateTime& d = record.m_date;
        const std::string day =
            QLocale(QLocale::Italian, QLocale::Italy)
                .toString(QDate(d.GetYear(), d.GetMonth(), d.GetDay()), "dddd dd MMMM yyyy")
                .toStdString();
        std::vector<char> text(record.m_strOperator.size() + event.size() + day.size() + 96);
        std::snprintf(text.data(), text.size(), "Rullino: %d\nFoto: %d\nFotografo: %s\nEvento: %s\nData: %s",
                      static_cast<int>(record.m_nRoll), static_cast<int>(record.m_nCounter),
                      record.m_strOperator.c_str(), event.c_str(), day.c_str());
        // The notification holds 79 characters; an accented letter is not cut in two.
        std::string cut = text.data();
        if (cut.size() > kToolTipChars) {
            size_t end = kToolTipChars;
            while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
                --end;
            cut.resize(end);
        }
        return cut;
    }
    return "";
}

void CSearchPage::CreateBalloon()
{
    m_balloon = std::make_unique<CBalloonTip>();
    m_balloon->Create(this);
    m_balloon->SetNeedText(
        [this](UINT, QWidget*) { return OnToolTipNeedText(mapFromGlobal(QCursor::pos())); });
    for (int id : SearchPageIds::Thumbs4)
        if (QWidget* tool = GetDlgItem(id)) m_balloon->AddTool(tool, LPSTR_TEXTCALLBACK);
    for (int id : SearchPageIds::Thumbs9)
        if (QWidget* tool = GetDlgItem(id)) m_balloon->AddTool(tool, LPSTR_TEXTCALLBACK);
}
