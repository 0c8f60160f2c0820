/*
 * Shows a picture scaled by 1.01 to the power of a whole zoom step, and maps client pixels back to
 * picture pixels so that clicks, bands and ellipses act on the part under the mouse. A load clears
 * the view and fits the new picture; each change of zoom recomputes the scroll ranges, and
 * painting and mapping share one placement calculation. A retouch keeps the old pixels of its
 * rectangle on an undo stack, then blends a colour-twisted copy into the picture through a soft
 * mask. That stack also decides whether there is anything to save.
 */
#include "station/controls/ImageEditView.h"

#include "imaging/ImageFileType.h"
#include "platform/gdi/DC.h"
#include "resources/Cursors.h"
#include "station/controls/EllipseTracker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Dividing the logarithm of a scale by this gives its zoom step: twice the size is about 70 steps.
const double kLnStep = std::log(1.01);
constexpr float kRetouchBrightness = 0.8f;
constexpr float kRetouchSaturation = 0.2f;
constexpr int kJpegQuality = 95;
constexpr int kSuperSample = 4;

// Picture rows counted from the top, in the bottom-up storage.
BYTE* PixelAt(const CImage& image, int x, int yFromTop)
{
    // In a picture 100 rows high, row 0 from the top is stored row 99.
    return image.GetRow(image.GetHeight() - 1 - yFromTop) + x * image.GetChannels();
}

// The soft mask of the ellipse inscribed in a w x h rectangle, for its part clip (relative to the
// rectangle): each value is the share of the 4 x 4 sub-pixels of its pixel that lie inside the ellipse drawn
// at four times the size, so the edge has 17 grey levels. Counting sub-pixels in place of drawing the large
// mask keeps a retouch over a whole picture within memory.
std::vector<BYTE> EllipseMask(int w, int h, const RECT& clip)
{
    // The radii come from the full rectangle, not from the clip, so an ellipse cut by the
    // picture's edge keeps its shape. The width and height must be at least 1; the smallest radius
    // is then 1.5 and the divisions below hold.
    const double rx = (kSuperSample * w - 1) / 2.0, ry = (kSuperSample * h - 1) / 2.0;
    const int cw = clip.right - clip.left, ch = clip.bottom - clip.top;
    std::vector<BYTE> mask(static_cast<size_t>(cw) * ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            int inside = 0;
            for (int j = 0; j < kSuperSample; ++j)
                for (int i = 0; i < kSuperSample; ++i) {
                    const double dx = ((clip.left + x) * kSuperSample + i + 0.5 - rx) / rx;
                    const double dy = ((clip.top + y) * kSuperSample + j + 0.5 - ry) / ry;
                    if (dx * dx + dy * dy <= 1.0) ++inside;
                }
            // Scales the count 0..16 to 0..255 with rounding: 8 sub-pixels give 128, all 16 give
            // 255.
            mask[static_cast<size_t>(y) * cw + x] = static_cast<BYTE>((inside * 255 + 8) / 16);
        }
    return mask;
}

// Copies a rectangle of rows (y from the top) between two images of the same channels.
void CopyRect(const CImage& from, int fx, int fy, CImage& to, int tx, int ty, int w, int h)
{
    const size_t bytes = static_cast<size_t>(w) * from.GetChannels();
    for (int y = 0; y < h; ++y)
        std::memcpy(PixelAt(to, tx, ty + y), PixelAt(from, fx, fy + y), bytes);
}

} // namespace

ColorMatrix BuildRetouchMatrix(float k1, float k2)
{
    // The factors are chained in the order they are to act, with brightness and saturation between
    // the conversion to BGR and the one back. Moved outside that pair, they would act on luma and
    // colour differences. The single product lets the whole retouch run as one colour twist.
    ColorMatrix m = ScaleUpMatrix, factor;
    PostMultiplyMatrix4(m, YccToBgrMatrix);
    BrightnessMatrix(k1, factor);
    PostMultiplyMatrix4(m, factor);
    SaturationMatrix(k2, factor);
    PostMultiplyMatrix4(m, factor);
    PostMultiplyMatrix4(m, BgrToYccMatrix);
    PostMultiplyMatrix4(m, ScaleDownMatrix);
    return m;
}

CImageEditView::CImageEditView(QWidget* parent)
    : QAbstractScrollArea(parent), m_cursorRetouch(fp::res::LoadCursorResource(fp::res::kCursorRetouch)),
      m_cursorZoomIn(fp::res::LoadCursorResource(fp::res::kCursorZoomIn)),
      m_cursorZoomOut(fp::res::LoadCursorResource(fp::res::kCursorZoomOut))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button down would not arrive, and viewportEvent could not
    // keep the cursor in step with the modifier keys.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(m_cursorZoomIn);
    UpdateScrollSizes();
}

CImageEditView::~CImageEditView() = default;

BOOL CImageEditView::LoadImage(const char* pszPath)
{
    // The old picture and its undo entries go first, so they are gone even when the load fails.
    Clear();
    BOOL loaded = FALSE;
    if (pszPath) {
        loaded = m_image.Load(pszPath, 1, 1);
        m_strPath = pszPath;
    }
    ZoomToFit();
    return loaded;
}

void CImageEditView::Clear()
{
    m_nZoom = 0;
    m_image.Destroy();
    m_strPath.clear();
    // The entries hold pixels and rectangles of the picture just destroyed; left here, Undo would
    // copy them into the next one.
    m_undo.clear();
    m_bFitPending = false;
    UpdateScrollSizes();
    viewport()->update();
}

BOOL CImageEditView::IsModified() const
{
    // Undoing every retouch makes the picture unmodified again. Saving leaves the stack alone, so
    // a saved picture still counts as modified and its retouches can still be undone.
    return m_image.IsValid() && !m_undo.empty() && !m_strPath.empty();
}

BOOL CImageEditView::SaveImage()
{
    if (!IsModified()) return 0;
    return m_image.Save(m_strPath, IMAGE_FILE_JPEG, 0, kJpegQuality);
}

double CImageEditView::GetScale() const
{
    return std::pow(1.01, m_nZoom);
}

void CImageEditView::SetZoom(int step)
{
    // The scaled picture must stay within the int of the scroll sizes and the drawing.
    if (m_image.IsValid()) {
        const int side = std::max(m_image.GetWidth(), m_image.GetHeight());
        // The largest step that keeps the longer side within INT_MAX / 2: for 4000 pixels it is
        // 1256.
        const int maxStep = static_cast<int>(std::log(double(INT_MAX / 2) / side) / kLnStep);
        step = std::min(step, maxStep);
    }
    m_nZoom = step;
    // Only the scroll ranges follow the zoom here; the callers set the scroll position and
    // repaint.
    UpdateScrollSizes();
}

void CImageEditView::ZoomToFit()
{
    if (!m_image.IsValid()) return;
    // The client as it is once the fitted picture needs no scroll bars.
    const QSize client = maximumViewportSize();
    // A client without area would take the logarithm of 0: the fit waits for a client with area.
    if (client.width() <= 0 || client.height() <= 0) {
        m_bFitPending = true;
        return;
    }
    m_bFitPending = false;
    // The smaller ratio decides. A 4000 x 3000 picture in an 800 x 500 client has the ratios 0.2
    // and 0.167, and 0.167 gives step -180.
    const double f =
        std::min(double(client.width()) / m_image.GetWidth(), double(client.height()) / m_image.GetHeight());
    SetZoom(static_cast<int>(std::log(f) / kLnStep));
    // The fitted step is the floor for zooming out by clicks in ZoomByBand.
    m_nMinZoom = m_nZoom;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void CImageEditView::UpdateScrollSizes()
{
    int w = 100, h = 100;
    if (m_image.IsValid()) {
        const double s = GetScale();
        w = static_cast<int>(m_image.GetWidth() * s);
        h = static_cast<int>(m_image.GetHeight() * s);
    }
    const QSize client = viewport()->size();
    // The range is what sticks out of the client: 1000 scaled pixels in 800 scroll over 0..200,
    // and a smaller picture gets 0..0. Setting the range also pulls a scroll value beyond it back
    // in.
    horizontalScrollBar()->setRange(0, std::max(0, w - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(0, h - client.height()));
    verticalScrollBar()->setPageStep(client.height());
}

CImageEditView::Placement CImageEditView::Place() const
{
    const double s = GetScale();
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    const int cw = viewport()->width(), ch = viewport()->height();
    Placement p{static_cast<int>(sx / s),
                static_cast<int>(sy / s),
                static_cast<int>(cw / s),
                static_cast<int>(ch / s),
                0,
                0,
                cw,
                ch};
    // The source is cut at the picture's edge and the drawn width shrinks with it. At scale 2, a
    // 300 pixel wide picture in an 800 pixel client is first asked for 400 pixels, then cut to
    // 300; it is drawn 600 wide with an offset of 100 on the left.
    if (p.srcX + p.srcW > m_image.GetWidth()) {
        p.srcW = m_image.GetWidth() - p.srcX;
        p.drawW = static_cast<int>(s * p.srcW);
    }
    if (p.srcY + p.srcH > m_image.GetHeight()) {
        p.srcH = m_image.GetHeight() - p.srcY;
        p.drawH = static_cast<int>(s * p.srcH);
    }
    if (p.drawW < cw) p.offX = (cw - p.drawW) / 2;
    if (p.drawH < ch) p.offY = (ch - p.drawH) / 2;
    return p;
}

void CImageEditView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().window());
    if (!m_image.IsValid()) return;
    const Placement p = Place();
    CDC dc;
    dc.Attach(&painter, DT_RASDISPLAY);
    m_image.Draw(&dc, p.offX, p.offY, p.drawW, p.drawH, p.srcX, p.srcY, p.srcW, p.srcH, SRCCOPY);
    dc.DeleteDC();
}

CFPoint CImageEditView::ClientToPicture(POINT point) const
{
    const double s = GetScale();
    const Placement p = Place();
    // The reverse of the drawing: add the scroll, take off the centring offset, divide by the
    // scale. With an offset of 100 and scale 2, client x 300 is picture x 100. A point beside the
    // picture gives a value below 0 or past its size, which callers must expect.
    return CFPoint(static_cast<float>((horizontalScrollBar()->value() + point.x - p.offX) / s),
                   static_cast<float>((verticalScrollBar()->value() + point.y - p.offY) / s));
}

void CImageEditView::CenterOn(const CFPoint& pt)
{
    const double s = GetScale();
    const int cw = viewport()->width(), ch = viewport()->height();
    horizontalScrollBar()->setValue(static_cast<int>(pt.x * s - cw / 2));
    verticalScrollBar()->setValue(static_cast<int>(pt.y * s - ch / 2));
    // Needed even though scrolling repaints: a scroll value that does not change, as at the end of
    // its range, triggers no scroll.
    viewport()->update();
}

void CImageEditView::ZoomByBand(POINT click, const RECT& band, BOOL bZoomOut)
{
    const int bw = band.right - band.left, bh = band.bottom - band.top;
    const double s = GetScale();
    CFPoint pt;
    // 2.
    if (bw < kMinBand || bh < kMinBand) {
        // Mapped before SetZoom, because the mapping depends on the current scale and scroll
        // values.
        pt = ClientToPicture(click);
        // Ten steps change the scale by about 10 percent, and zooming out stops at the fitted
        // size.
        if (bZoomOut)
            SetZoom(std::max(m_nZoom - kClickZoomSteps, m_nMinZoom));
        else
            SetZoom(m_nZoom + kClickZoomSteps);
    } else {
        // 3.
        pt = ClientToPicture({(band.left + band.right) / 2, (band.top + band.bottom) / 2});
        // The band is first turned into picture pixels, then the scale is chosen at which it fills
        // the client. A 200 x 100 band at scale 0.5 covers 400 x 200 picture pixels; an 800 x 600
        // client allows 2 across and 3 down, so 2 is taken, which is step 69. The direction flag
        // plays no part here.
        const double scale = std::min(viewport()->width() / (bw / s), viewport()->height() / (bh / s));
        SetZoom(static_cast<int>(std::log(scale) / kLnStep));
    }
    // 4.
    CenterOn(pt);
}

void CImageEditView::Retouch(POINT point)
{
    if (!m_image.IsValid()) return;
    // 1.
    CEllipseTracker tracker;
    tracker.TrackRubberBand(viewport(), point, TRUE);
    RECT r = tracker.m_rect;
    // A drag to the left or upwards gives a reversed rectangle, which RetouchRect would reject as
    // empty.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    RetouchRect(r);
}

void CImageEditView::RetouchRect(const RECT& client)
{
    if (!m_image.IsValid()) return;
    // A click without a real drag changes nothing.
    if (client.right - client.left <= 1 || client.bottom - client.top <= 1) return;
    // 2.
    const ColorMatrix matrix = BuildRetouchMatrix(kRetouchBrightness, kRetouchSaturation);

    // 3. R, then its part inside the picture: only that part is read, changed and kept for undo.
    const CFPoint tl = ClientToPicture({client.left, client.top});
    const CFPoint br = ClientToPicture({client.right, client.bottom});
    const RECT full{static_cast<LONG>(tl.x), static_cast<LONG>(tl.y), static_cast<LONG>(br.x),
                    static_cast<LONG>(br.y)};
    const int w = full.right - full.left, h = full.bottom - full.top;
    const RECT r{std::max<LONG>(full.left, 0), std::max<LONG>(full.top, 0),
                 std::min<LONG>(full.right, m_image.GetWidth()),
                 std::min<LONG>(full.bottom, m_image.GetHeight())};
    // Nothing is left when the ellipse lies wholly beside the picture, or when it is smaller than
    // a picture pixel at high zoom: 5 client pixels at scale 8 can map to a width of 0.
    if (w <= 0 || h <= 0 || r.right <= r.left || r.bottom <= r.top) return;
    const int cw = r.right - r.left, ch = r.bottom - r.top;

    // 4.
    const std::vector<BYTE> mask =
        EllipseMask(w, h, {r.left - full.left, r.top - full.top, r.right - full.left, r.bottom - full.top});

    // 5.
    auto undo = std::make_unique<CRetouchUndo>();
    if (!undo->m_image.Create(cw, ch, m_image.HasAlpha() ? TRUE : FALSE)) return;
    undo->m_rect = r;
    // Taken before the blend below overwrites these pixels.
    CopyRect(m_image, r.left, r.top, undo->m_image, 0, 0, cw, ch);

    // 6.
    CImage twisted;
    if (!twisted.Create(cw, ch, m_image.HasAlpha() ? TRUE : FALSE)) return;
    // The region's y counts from the bottom: in a picture 1000 high, rows 200 to 300 from the top
    // start at 700.
    m_image.SetROI(0, r.left, m_image.GetHeight() - r.bottom, cw, ch);
    m_image.ApplyColorTwist(matrix, twisted);
    m_image.ResetROI();
    // Pushed only once both buffers exist, so a failed allocation leaves the picture and the undo
    // stack as they were.
    m_undo.push_back(std::move(undo));

    // 7. The twisted copy over the picture, the mask its alpha.
    const int channels = std::min(m_image.GetChannels(), 3);
    for (int y = 0; y < ch; ++y) {
        BYTE* dst = PixelAt(m_image, r.left, r.top + y);
        const BYTE* src = PixelAt(twisted, 0, y);
        for (int x = 0; x < cw; ++x) {
            const int a = mask[static_cast<size_t>(y) * cw + x];
            // A mask of 0 keeps the old value and 255 takes the twisted one, with rounding
            // between: at 128, a twisted 100 over an old 200 gives 150.
            for (int c = 0; c < channels; ++c)
                dst[c] = static_cast<BYTE>((src[c] * a + dst[c] * (255 - a) + 127) / 255);
            dst += m_image.GetChannels();
            src += twisted.GetChannels();
        }
    }

    // 8.
    viewport()->update(
        QRect(client.left, client.top, client.right - client.left, client.bottom - client.top));
}

void CImageEditView::Undo()
{
    if (m_undo.empty()) return;
    // Retouches can overlap, and each entry holds the pixels as the earlier ones left them, so
    // they must be put back newest first.
    std::unique_ptr<CRetouchUndo> entry = std::move(m_undo.back());
    m_undo.pop_back();
    if (entry->m_image.IsValid()) {
        const RECT& r = entry->m_rect;
        // The rectangle is in picture pixels, so zooming or scrolling since the retouch does not
        // matter.
        CopyRect(entry->m_image, 0, 0, m_image, r.left, r.top, r.right - r.left, r.bottom - r.top);
        viewport()->update();
    }
}

void CImageEditView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
    // Carries out a fit that was asked for before the client had any area; if it still has none,
    // ZoomToFit leaves the request pending.
    if (m_bFitPending) ZoomToFit();
}

void CImageEditView::scrollContentsBy(int, int)
{
    // Painting works from the scroll values, so the whole viewport is redrawn and no pixels are
    // shifted.
    viewport()->update();
}

void CImageEditView::ChooseCursor(Qt::KeyboardModifiers modifiers)
{
    // Ctrl wins over Shift, as it does in mousePressEvent, so the cursor shows what a left press
    // would do.
    if (modifiers & Qt::ControlModifier)
        viewport()->setCursor(m_cursorRetouch);
    else if (modifiers & Qt::ShiftModifier)
        viewport()->setCursor(m_cursorZoomOut);
    else
        viewport()->setCursor(m_cursorZoomIn);
}

bool CImageEditView::viewportEvent(QEvent* event)
{
    // The set-cursor request: over the client the view takes the keys and shows the cursor of the modifiers.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        // With the focus taken on hover, Ctrl and Shift reach the key handlers without a click
        // first.
        setFocus();
        ChooseCursor(QGuiApplication::keyboardModifiers());
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CImageEditView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const POINT point{p.x(), p.y()};
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->button() == Qt::LeftButton) {
        if (ctrl) {
            Retouch(point);
            return;
        }
        // 1. Click zoom or band zoom.
        RectangleTracker tracker;
        tracker.TrackRubberBand(viewport(), point, TRUE);
        // The band is read after tracking has ended; the original press point is still passed on,
        // as the centre when the band counts as a click.
        RECT band = tracker.m_rect;
        if (band.left > band.right) std::swap(band.left, band.right);
        if (band.top > band.bottom) std::swap(band.top, band.bottom);
        if (m_image.IsValid())
            ZoomByBand(point, band, (event->modifiers() & Qt::ShiftModifier) ? TRUE : FALSE);
        return;
    }
    if (event->button() == Qt::RightButton && ctrl) {
        Undo();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CImageEditView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        ZoomToFit();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void CImageEditView::keyPressEvent(QKeyEvent* event)
{
    // Changes the cursor while the mouse rests, when no move event would do it.
    if (event->key() == Qt::Key_Control)
        viewport()->setCursor(m_cursorRetouch);
    else if (event->key() == Qt::Key_Shift)
        viewport()->setCursor(m_cursorZoomOut);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void CImageEditView::keyReleaseEvent(QKeyEvent* event)
{
    // Falls back to the zoom-in cursor; the next mouse move chooses again from the keys still
    // held.
    if (event->key() == Qt::Key_Control || event->key() == Qt::Key_Shift)
        viewport()->setCursor(m_cursorZoomIn);
    else
        QAbstractScrollArea::keyReleaseEvent(event);
}
