/*
 * Gives the sheet's pages a shared background, a keyboard filter and output to the customer
 * display. Activation arms a zoom, the next paint with a background plays it once, and later
 * paints copy just the part that needs it. A picture meant for the customer display is placed by
 * LetterboxRect, then black bands, the picture and, if switched on, a counter are drawn in that
 * order. The background is either the page's own or lent to it, and a flag beside the pointer
 * decides whether the page deletes it.
 */
#include "station/pages/MyPropertyPage.h"

#include "archive/FotoInfo.h"
#include "imaging/Image.h"
#include "resources/Bitmaps.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/ImageHolder.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cstdio>
#include <cstring>

namespace {

constexpr int PreviewId = 1010;

} // namespace

RECT LetterboxRect(int W, int H, int w, int h)
{
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return RECT{0, 0, 0, 0};
    // Fitted by width only when the picture is wider than the display in proportion: a picture between
    // square and the display's own shape would otherwise come out taller than the display.
    if (static_cast<long long>(w) * H > static_cast<long long>(h) * W) {
        // On an 800 x 600 display a 1500 x 1000 picture gives 900000 > 800000 above, so its height
        // is 800 / 1500 * 1000, cut to 533, top is 33 and the result is {0, 33, 800, 566}.
        const int height = static_cast<int>(static_cast<double>(W) / w * h);
        const int top = (H - height) / 2;
        return RECT{0, top, W, top + height};
    }
    // A 1000 x 1500 picture on the same display takes the full height instead: width 400, left
    // 200, result {200, 0, 600, 600}.
    const int width = static_cast<int>(static_cast<double>(H) / h * w);
    const int left = (W - width) / 2;
    return RECT{left, 0, left + width, H};
}

CMyPropertyPage::CMyPropertyPage(int templateId, int bitmapId, BOOL bShowCounter, QWidget* parent)
    : CPropertyPage(templateId, parent), m_bShowCounter(bShowCounter)
{
    if (bitmapId == -1) return;
    auto bitmap = std::make_unique<QImage>(fp::res::LoadBitmapResource(bitmapId));
    if (bitmap->isNull()) return;
    // Ownership passes from the unique_ptr to the raw pointer only for a bitmap that loaded; an
    // empty one is freed at the return above and the page stays without a background.
    m_pBackground = bitmap.release();
    m_bOwnsBackground = TRUE;
}

CMyPropertyPage::~CMyPropertyPage()
{
    if (m_bOwnsBackground) delete m_pBackground;
}

void CMyPropertyPage::SetBackground(const QImage* pBitmap)
{
    // This must come before the two assignments, which overwrite both the pointer and the flag
    // that says whether to delete it.
    if (m_bOwnsBackground) delete m_pBackground;
    m_pBackground = pBitmap;
    m_bOwnsBackground = FALSE;
    update();
}

// Without a usable background the page's own size stands in, so callers get a size in both cases.
SIZE CMyPropertyPage::GetBackgroundSize() const
{
    if (m_pBackground && !m_pBackground->isNull())
        return SIZE{m_pBackground->width(), m_pBackground->height()};
    return SIZE{width(), height()};
}

void CMyPropertyPage::PressNext()
{
    if (CMainSheet* sheet = GetMainSheet()) sheet->PressButton(PSBTN_NEXT);
}

void CMyPropertyPage::PressBack()
{
    if (CMainSheet* sheet = GetMainSheet()) sheet->PressButton(PSBTN_BACK);
}

BOOL CMyPropertyPage::OnSetActive()
{
    // Only arms the zoom: OnEraseBkgnd plays it at the next paint and clears the flag.
    m_bAnimate = TRUE;
    return CPropertyPage::OnSetActive();
}

// TRUE means the key is eaten and goes no further. A derived page that wants one of these keys has
// to handle it before calling this method.
BOOL CMyPropertyPage::PreTranslateMessage(QObject* target, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return CPropertyPage::PreTranslateMessage(target, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return TRUE;
    default:
        break;
    }
    // Every key that types a character, Backspace included.
    if (!key->text().isEmpty()) return TRUE;
    return CPropertyPage::PreTranslateMessage(target, event);
}

void CMyPropertyPage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    OnEraseBkgnd(painter, event->rect());
}

BOOL CMyPropertyPage::OnEraseBkgnd(QPainter& painter, const QRect& clipBox)
{
    if (!m_pBackground || m_pBackground->isNull()) return TRUE;
    const QRect whole = m_pBackground->rect();

    // 2. The scale grows in floats, as the sizes it gives were made with them.
    if (m_bAnimate) {
        for (float scale = 0.8f; scale <= 1.01f; scale += 0.1f) {
            // The steps are 0.8, 0.9 and 1.0, so a 1000 x 500 background is drawn at 800 x 400,
            // 900 x 450 and 1000 x 500. The limit of 1.01 leaves room for rounding in the sum, so
            // the full-size step is not lost.
            const QSize size(static_cast<int>(scale * whole.width()),
                             static_cast<int>(scale * whole.height()));
            StretchBackground(painter, QRect(QPoint(0, 0), size), whole);
        }
        m_bAnimate = FALSE;
        return TRUE;
    }

    // 3. Otherwise only the part to paint.
    const QRect part = clipBox.intersected(whole);
    // Source and target are the same rectangle, so this copies pixels one to one. Whatever lies
    // beyond the background's edges is left alone.
    if (!part.isEmpty()) StretchBackground(painter, part, part);
    return TRUE;
}

// Needs a background: the pointer is dereferenced here, and OnEraseBkgnd has checked it
// beforehand.
void CMyPropertyPage::StretchBackground(QPainter& painter, const QRect& target, const QRect& source)
{
    painter.drawImage(target, *m_pBackground, source);
}

void CMyPropertyPage::DrawPreview()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    CImage& picture = sheet->m_imgComposed;

    // 1. Only an image holder takes the picture: on other pages 1010 is another control.
    if (auto* holder = GetDlgItem<CImageHolder>(PreviewId))
        holder->SetImage(picture.IsValid() ? &picture : nullptr);

    // Called for an invalid picture too; the check is made there, and the customer display then
    // keeps what it shows.
    DrawOnCustomerDisplay(picture);
}

void CMyPropertyPage::DrawOnCustomerDisplay(CImage& picture)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;

    // 2. Nothing more without a picture or a customer display.
    CDisplayDC& display = sheet->m_displayCustomer;
    if (!picture.IsValid() || !display.IsAttached()) return;

    // 3. The picture's place on the display, its shape kept.
    const int W = display.GetWidth();
    const int H = display.GetHeight();
    const RECT place = LetterboxRect(W, H, picture.GetWidth(), picture.GetHeight());
    // A very narrow or flat picture can shrink to zero pixels in one direction through the
    // truncation, and then nothing is drawn.
    if (place.right <= place.left || place.bottom <= place.top) return;

    // 4. Black bands around it, then the picture.
    const RECT bands[] = {{0, 0, W, place.top},
                          {0, place.top, place.left, place.bottom},
                          {place.right, place.top, W, place.bottom},
                          {0, place.bottom, W, H}};
    // Bands with no area are harmless: for the place {0, 33, 800, 566} the left and right ones are
    // empty. The picture's own area is not blacked out first.
    for (const RECT& band : bands)
        display.FillSolidRect(&band, RGB(0, 0, 0));
    picture.Draw(&display, place.left, place.top, place.right - place.left, place.bottom - place.top, 0, 0,
                 picture.GetWidth(), picture.GetHeight());

    // 5. The photo counter.
    CFotoInfo current;
    if (m_bShowCounter && sheet->m_pCurrentPhoto && sheet->m_pCurrentPhoto->GetCurrentPhoto(current))
        DrawCounter(display, W, H, current.m_nRoll, current.m_nCounter);
}

void CMyPropertyPage::DrawCounter(CDC& display, int W, int H, int roll, int counter)
{
    // The font is made at the first counter and kept with the page, so its height follows the H of
    // that first call.
    if (!m_fontCounter.GetSafeHandle()) {
        LOGFONT face;
        face.lfHeight = H / 3;
        std::strncpy(face.lfFaceName, "ArialBold", LF_FACESIZE - 1);
        m_fontCounter.CreatePointFontIndirect(&face, &display);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", roll, counter);
    // The display keeps its own font, mode and colours for whoever draws next.
    const int saved = display.SaveDC();
    display.SelectObject(&m_fontCounter);
    display.SetBkMode(TRANSPARENT);
    display.SetTextColor(RGB(255, 255, 255));

    // Measured after the font is selected, as the extent depends on it. A 120 x 40 text on 800 x
    // 600 gets the box {680, 560, 800, 600}.
    const SIZE extent = display.GetTextExtent(text);
    const RECT box{W - extent.cx, H - extent.cy, W, H};
    display.FillSolidRect(&box, RGB(0, 0, 0));
    // TA_CENTER makes the x given to TextOut the middle of the text, hence the midpoint of the
    // box: 740 in that example.
    display.SetTextAlign(TA_CENTER | TA_TOP);
    display.TextOut((box.left + box.right) / 2, box.top, text);
    display.RestoreDC(saved);
}
