/*
 * Draws text and filled rectangles with Qt, either into the rows of a DIB or through a painter
 * owned by the caller. TextOut and FillRect wrap their drawing in a function and hand it to Paint,
 * which chooses the painter, applies hints and clip, runs the function and then calls Painted.
 * Large text on 24-bit rows goes through PaintOn32BitCopy instead. Colours, font, alignment and
 * clip live in m_state, which SaveDC and RestoreDC stack. CreateMemoryDC and a successful Attach
 * clear that state, so settings have to be made after them.
 */
#include "platform/gdi/DC.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <cmath>

namespace {

constexpr int kScreenDpi = 96;
constexpr int kDefaultFontPixels = 16;
// Qt's raster engine fills the glyphs of a font above this many pixels as outlines, and blends the filled
// spans into 24-bit rows through 32-bit pixels, a span at a time: into 32-bit rows the same spans blend to
// the same pixels, about three times as fast. Smaller glyphs come from cached masks, which the engine blends
// into 32-bit rows otherwise.
constexpr int kLargestMaskGlyphPixels = 64;
// Antialiased ink reaches this far beyond a glyph's box.
constexpr int kInkMargin = 2;

QColor ColorOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The screen's system font stands in while no font is selected.
std::optional<QFont> DefaultFont()
{
    if (qGuiApp == nullptr) return std::nullopt;
    QFont font(ResolveFontFamily("Arial"));
    font.setPixelSize(kDefaultFontPixels);
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferAntialias));
    return font;
}

// The pixels of rect, from rows of B, G, R bytes into 32-bit pixels, or back.
void CopyInto32Bit(const QImage& from, QImage& to, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Nothing here checks bounds, so rect must lie inside both images. With left at 10,
        // reading starts at byte 30 of the row and writing at pixel 10.
        const uchar* in = from.constScanLine(y) + 3 * rect.left();
        QRgb* out = reinterpret_cast<QRgb*>(to.scanLine(y)) + rect.left();
        for (int x = 0; x < rect.width(); ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
}

void CopyInto24Bit(const QImage& from, QImage& to, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(y)) + rect.left();
        uchar* out = to.scanLine(y) + 3 * rect.left();
        for (int x = 0; x < rect.width(); ++x, out += 3) {
            out[0] = uchar(qBlue(in[x]));
            out[1] = uchar(qGreen(in[x]));
            out[2] = uchar(qRed(in[x]));
        }
    }
}

int ToMillimetres(int pixels, int dpi)
{
    // At 600 dots per inch 4960 pixels give 209.97, which rounds to 210 mm. A resolution of zero
    // or less gives 0 instead of a division by zero.
    return dpi > 0 ? static_cast<int>(std::lround(pixels * 25.4 / dpi)) : 0;
}

} // namespace

CDC::~CDC()
{
    DeleteDC();
}

BOOL CDC::CreateMemoryDC(const BITMAPINFO* pInfo, void* pBits)
{
    DeleteDC();
    // The image is a view of pBits, not a copy, so the buffer must stay alive until the context
    // ends or gets another target.
    m_target = DibTargetImage(pInfo, pBits);
    m_nBitsPixel = pInfo != nullptr ? pInfo->bmiHeader.biBitCount : 32;
    m_nTechnology = DT_RASDISPLAY;
    m_bValid = true;
    return TRUE;
}

BOOL CDC::SetMemoryTarget(const BITMAPINFO* pInfo, void* pBits)
{
    if (!m_bValid || m_pPainter != nullptr) return FALSE;
    m_target = DibTargetImage(pInfo, pBits);
    m_nBitsPixel = pInfo != nullptr ? pInfo->bmiHeader.biBitCount : 32;
    return TRUE;
}

BOOL CDC::Attach(QPainter* pPainter, int technology)
{
    // The checks come before DeleteDC, so a refused call leaves the existing context as it was.
    // The painter must be active because its device is asked for the depth below.
    if (pPainter == nullptr || !pPainter->isActive() ||
        (technology != DT_RASDISPLAY && technology != DT_RASPRINTER))
        return FALSE;
    DeleteDC();
    m_pPainter = pPainter;
    m_nTechnology = technology;
    m_nBitsPixel = pPainter->device()->depth();
    m_bValid = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    const bool wasValid = m_bValid;
    m_bValid = false;
    m_pPainter = nullptr;
    m_target = DibImage();
    m_state = State();
    m_saved.clear();
    return wasValid ? TRUE : FALSE;
}

int CDC::GetDeviceCaps(int index) const
{
    if (!m_bValid) return 0;
    const QPaintDevice* device = m_pPainter != nullptr ? m_pPainter->device() : nullptr;
    const bool printer = m_nTechnology == DT_RASPRINTER && device != nullptr;
    // A memory context without a usable image reports 1 by 1 pixel, the size of the bitmap in a
    // fresh GDI memory context.
    const int width =
        device != nullptr ? device->width() : (m_target.image.isNull() ? 1 : m_target.image.width());
    const int height =
        device != nullptr ? device->height() : (m_target.image.isNull() ? 1 : m_target.image.height());
    const int dpiX = printer ? device->logicalDpiX() : kScreenDpi;
    const int dpiY = printer ? device->logicalDpiY() : kScreenDpi;
    switch (index) {
    case TECHNOLOGY:
        return m_nTechnology;
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case HORZSIZE:
        return ToMillimetres(width, dpiX);
    case VERTSIZE:
        return ToMillimetres(height, dpiY);
    case BITSPIXEL:
        return m_nBitsPixel;
    case LOGPIXELSX:
        return dpiX;
    case LOGPIXELSY:
        return dpiY;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB;
    default:
        return 0;
    }
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    const COLORREF old = m_state.textColor;
    // The top byte of a COLORREF is not part of the colour, so it is dropped and GetTextColor
    // returns plain red, green and blue.
    m_state.textColor = color & 0x00FFFFFF;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    const COLORREF old = m_state.bkColor;
    m_state.bkColor = color & 0x00FFFFFF;
    return old;
}

int CDC::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    const int old = m_state.bkMode;
    m_state.bkMode = mode;
    return old;
}

UINT CDC::SetTextAlign(UINT align)
{
    const UINT old = m_state.textAlign;
    m_state.textAlign = align;
    return old;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (pFont == nullptr || pFont->GetSafeHandle() == nullptr) return nullptr;
    LOGFONT logFont;
    pFont->GetLogFont(&logFont);
    CFont* old = m_state.pFont;
    m_state.pFont = pFont;
    // The face and its escapement are copied, so drawing does not depend on the CFont afterwards.
    // The pointer is kept just to be returned by the next SelectObject. Passing back a null result
    // does not reselect the default font; RestoreDC to a state saved earlier does.
    m_state.font = pFont->QtFont();
    m_state.escapement = logFont.lfEscapement;
    return old;
}

int CDC::SelectClipRgn(const CRgn* pRgn)
{
    if (!m_bValid) return 0;
    if (pRgn == nullptr) {
        m_state.clip.reset();
        return SIMPLEREGION;
    }
    if (pRgn->GetSafeHandle() == nullptr) return 0;
    // An empty region is stored as a clip, which differs from the reset above: one leaves no area
    // to draw in, the other removes the limit.
    m_state.clip = pRgn->QtRegion();
    if (pRgn->QtRegion().isEmpty()) return NULLREGION;
    return pRgn->QtRegion().rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::SaveDC()
{
    if (!m_bValid) return 0;
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    const int count = static_cast<int>(m_saved.size());
    // With two saved states, -1 gives level 2 and -2 gives level 1, while -3 gives 0 and fails.
    // Restoring level 1 also discards level 2, because the stack is cut to the states below the
    // restored one.
    const int level = nSavedDC > 0 ? nSavedDC : count + 1 + nSavedDC;
    if (nSavedDC == 0 || level < 1 || level > count) return FALSE;
    m_state = m_saved[level - 1];
    m_saved.resize(level - 1);
    return TRUE;
}

std::optional<QFont> CDC::CurrentFont() const
{
    return m_state.font ? m_state.font : DefaultFont();
}

QTransform CDC::TargetTransform() const
{
    // A bottom-up image has the picture's last row first, so y becomes height - y. At height 100,
    // the picture's top pixel row, from 0 to 1, lands in image row 99.
    return m_target.bBottomUp ? QTransform(1, 0, 0, -1, 0, m_target.image.height()) : QTransform();
}

void CDC::Prepare(QPainter& painter) const
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Qt takes the region through the painter's current transform, so PaintInto sets the flip
    // before coming here. Intersecting keeps a clip that the owner of an attached painter has
    // already set.
    if (m_state.clip) painter.setClipRegion(*m_state.clip, Qt::IntersectClip);
}

void CDC::PaintInto(QImage& image, const std::function<void(QPainter&)>& draw) const
{
    QPainter painter(&image);
    painter.setTransform(TargetTransform());
    Prepare(painter);
    draw(painter);
}

BOOL CDC::Paint(const std::function<void(QPainter&)>& draw)
{
    if (!m_bValid) return FALSE;
    if (m_pPainter != nullptr) {
        // Save and restore keep the pen, font, transform and clip set during drawing from leaking
        // into the owner's painter.
        m_pPainter->save();
        Prepare(*m_pPainter);
        draw(*m_pPainter);
        m_pPainter->restore();
        Painted();
        return TRUE;
    }
    if (m_target.image.isNull()) return FALSE;
    PaintInto(m_target.image, draw);
    Painted();
    return TRUE;
}

BOOL CDC::PaintOn32BitCopy(const QRect& box, const std::function<void(QPainter&)>& draw)
{
    const QRect part = box.intersected(m_target.image.rect());
    if (part.isEmpty()) return TRUE;
    // The copy has the target's size, so that every pixel is worked out from the same position.
    QImage copy(m_target.image.size(), QImage::Format_RGB32);
    if (copy.isNull()) return Paint(draw);
    // The existing pixels go in first because antialiased edges blend with them. The rest of the
    // copy stays uninitialised; drawing may reach it, but those pixels are not copied back.
    CopyInto32Bit(m_target.image, copy, part);
    PaintInto(copy, draw);
    CopyInto24Bit(copy, m_target.image, part);
    Painted();
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const std::string& text)
{
    const std::optional<QFont> font = CurrentFont();
    if (!m_bValid || !font) return FALSE;
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(*font);
    const int advance = metrics.horizontalAdvance(line);
    // TA_CENTER includes the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so masking with
    // the wider value isolates one axis and the results are compared for equality.
    const UINT horizontal = m_state.textAlign & TA_CENTER;
    const UINT vertical = m_state.textAlign & TA_BASELINE;
    const int dx = horizontal == TA_CENTER ? -advance / 2 : horizontal == TA_RIGHT ? -advance : 0;
    // Offsets run from the reference point with y down. With ascent 12 and descent 4, TA_TOP puts
    // the baseline at 12 and the cell at 0 to 16; TA_BOTTOM puts them at -4 and at -16 to 0.
    const int baseline = vertical == TA_BASELINE ? 0
                         : vertical == TA_BOTTOM ? -metrics.descent()
                                                 : metrics.ascent();
    const QRect cell(dx, baseline - metrics.ascent(), advance, metrics.ascent() + metrics.descent());
    const auto draw = [&](QPainter& painter) {
        painter.translate(x, y);
        // Escapement counts tenths of a degree counterclockwise, whereas Qt turns clockwise for
        // positive angles: 900 becomes -90 and the text runs upwards.
        painter.rotate(-m_state.escapement / 10.0);
        if (m_state.bkMode == OPAQUE) painter.fillRect(cell, ColorOf(m_state.bkColor));
        painter.setFont(*font);
        painter.setPen(ColorOf(m_state.textColor));
        painter.drawText(QPoint(dx, baseline), line);
    };
    // A null target has no BGR888 format, so it also goes to Paint, which draws nothing. That
    // result is not passed on: TextOut returns TRUE for any valid context with a font.
    if (m_pPainter != nullptr || m_target.image.format() != QImage::Format_BGR888 ||
        font->pixelSize() <= kLargestMaskGlyphPixels) {
        Paint(draw);
        return TRUE;
    }
    // This must repeat the translation and rotation in draw, after the flip for bottom-up rows,
    // since the box is needed in image rows. If the two differ, ink outside the box is lost.
    QTransform place = TargetTransform();
    place.translate(x, y);
    place.rotate(-m_state.escapement / 10.0);
    // Glyphs can overhang the cell, and the cell itself may be filled, so the box covers both.
    // boundingRect is relative to the baseline origin and is moved there first.
    const QRect ink = cell.united(metrics.boundingRect(line).translated(dx, baseline));
    const QRect box = place.mapRect(QRectF(ink)).toAlignedRect();
    PaintOn32BitCopy(box.adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin), draw);
    return TRUE;
}

SIZE CDC::GetTextExtent(const std::string& text) const
{
    const std::optional<QFont> font = CurrentFont();
    if (!m_bValid || !font) return SIZE{};
    const QFontMetrics metrics(*font);
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return SIZE{metrics.horizontalAdvance(line), metrics.ascent() + metrics.descent()};
}

void CDC::FillRect(const RECT* pRect, const CBrush* pBrush)
{
    if (pRect == nullptr || pBrush == nullptr || pBrush->GetSafeHandle() == nullptr) return;
    // Right and bottom are exclusive, so left 0 and right 10 fill ten columns. Empty and reversed
    // rectangles draw nothing and do not trigger Painted.
    if (pRect->right <= pRect->left || pRect->bottom <= pRect->top) return;
    const QColor color = ColorOf(pBrush->GetColor());
    const QRect rect(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top);
    Paint([&](QPainter& painter) { painter.fillRect(rect, color); });
}

void CDC::FillSolidRect(const RECT* pRect, COLORREF color)
{
    const CBrush brush(color);
    FillRect(pRect, &brush);
}
