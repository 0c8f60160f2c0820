/*
 * Keeps its own picture made from a caller's bitmap, paints it with its caption and marks, and
 * turns left-button presses into a click or, with crop on, a rectangle in picture pixels. The
 * setters store a value and ask for a repaint, and paintEvent draws from the members. PictureRect
 * decides where the picture lies; ToPicture and ToControl convert through it in opposite
 * directions, so the band drawn and the rectangle reported agree. Press, move and release share
 * m_bPressed and the two band points, which stay in control coordinates until release.
 */
#include "station/controls/BaseImageHolder.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Larger bitmaps are refused rather than copied: no picture of the station comes near it.
constexpr std::int64_t MaxPixels = std::int64_t(1) << 28;

// Gives a null image for a refused bitmap. No length comes with bits, so the caller must supply as
// many bytes as the header describes.
QImage CopyBitmap(const BITMAPINFOHEADER& header, const void* bits)
{
    if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0) return {};
    QImage::Format format;
    if (header.biBitCount == 24)
        format = QImage::Format_BGR888;
    else if (header.biBitCount == 32)
        format = QImage::Format_RGB32; // B, G, R and a fourth byte that is not shown
    else
        return {};
    // 64 bits, so that neither the negation of the lowest 32-bit height nor the product below
    // overflows.
    std::int64_t width = header.biWidth;
    std::int64_t height = std::abs(static_cast<std::int64_t>(header.biHeight));
    if (width * height > MaxPixels) return {};
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes for 15 of colour.
    std::int64_t stride = (width * header.biBitCount + 31) / 32 * 4;
    QImage rows(static_cast<const uchar*>(bits), static_cast<int>(width), static_cast<int>(height),
                static_cast<qsizetype>(stride), format);
    // rows borrows the caller's memory. A positive height means that the bottom row comes first,
    // so the rows are turned over.
    return header.biHeight > 0 ? rows.mirrored(false, true) : rows.copy();
}

// Leaves its pen, brush and font set in the painter, so anything drawn after it must set its own.
void DrawBadge(QPainter& painter, QRectF box, QColor colour, const QString& glyph)
{
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(colour);
    painter.drawEllipse(box);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(8, static_cast<int>(box.height() * 0.6)));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, glyph);
}

} // namespace

CBaseImageHolder::CBaseImageHolder(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void CBaseImageHolder::SetImage(const BITMAPINFOHEADER* header, const void* bits)
{
    m_picture = header && bits ? CopyBitmap(*header, bits) : QImage();
    update();
}

// Stored as given, without clipping to the picture, and kept when SetImage changes the picture.
void CBaseImageHolder::SetSelectionRect(const RECT& rect)
{
    m_selection = rect;
    update();
}

std::string CBaseImageHolder::GetCaption() const
{
    return m_caption.toStdString();
}

void CBaseImageHolder::SetCaption(const std::string& caption)
{
    m_caption = QString::fromStdString(caption);
    update();
}

void CBaseImageHolder::SetSelected(BOOL selected)
{
    m_bSelected = selected;
    update();
}

void CBaseImageHolder::SetPrinted(BOOL printed)
{
    m_bPrinted = printed;
    update();
}

void CBaseImageHolder::SetAlignment(short alignment)
{
    m_nAlignment = alignment;
    update();
}

void CBaseImageHolder::SetCrop(BOOL crop)
{
    m_bCrop = crop;
    // Drops a drag in progress; the release that follows is then ignored.
    m_bPressed = false;
    update();
}

QRect CBaseImageHolder::PictureRect() const
{
    if (m_picture.isNull()) return {};
    // Enlarges as well as shrinks: a 400x200 picture in a 300x300 control becomes 300x150, placed
    // at 0,75.
    QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QPoint CBaseImageHolder::ToPicture(QPointF point) const
{
    QRect area = PictureRect();
    if (area.isEmpty()) return {};
    double x = (point.x() - area.left()) * m_picture.width() / area.width();
    double y = (point.y() - area.top()) * m_picture.height() / area.height();
    // The upper limit is the width itself, not the last pixel, so a band dragged past the edge
    // takes in the last column and row.
    return QPoint(std::clamp(static_cast<int>(x), 0, m_picture.width()),
                  std::clamp(static_cast<int>(y), 0, m_picture.height()));
}

// Needs a picture, since it divides by the picture's size; paintEvent checks that first.
QRectF CBaseImageHolder::ToControl(const RECT& rect) const
{
    QRect area = PictureRect();
    double sx = static_cast<double>(area.width()) / m_picture.width();
    double sy = static_cast<double>(area.height()) / m_picture.height();
    return QRectF(QPointF(area.left() + rect.left * sx, area.top() + rect.top * sy),
                  QPointF(area.left() + rect.right * sx, area.top() + rect.bottom * sy))
        .normalized();
}

void CBaseImageHolder::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_bPressed = true;
    m_bandStart = m_bandEnd = event->position().toPoint();
}

void CBaseImageHolder::mouseMoveEvent(QMouseEvent* event)
{
    // With mouse tracking on, moves also arrive while no button is down.
    if (!m_bPressed || !m_bCrop) return;
    m_bandEnd = event->position().toPoint();
    update();
}

void CBaseImageHolder::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bPressed) return;
    m_bPressed = false;
    if (!m_bCrop) {
        // Releasing outside the control cancels the click.
        if (rect().contains(event->position().toPoint())) emit Click(event->modifiers());
        return;
    }
    // The band is not stored in m_selection: the next paint shows the old selection unless the
    // owner answers SelectionChosen with SetSelectionRect.
    update();
    if (m_picture.isNull()) return;
    m_bandEnd = event->position().toPoint();
    QPoint a = ToPicture(m_bandStart);
    QPoint b = ToPicture(m_bandEnd);
    emit SelectionChosen(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                         std::max(a.y(), b.y()));
}

void CBaseImageHolder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(PictureRect(), m_picture);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_bCrop && !m_picture.isNull()) {
        QRectF shown = m_bPressed ? QRectF(m_bandStart, m_bandEnd).normalized() : ToControl(m_selection);
        painter.setBrush(Qt::NoBrush);
        // A wide black line under the dashed yellow one keeps the frame visible on light and dark
        // pictures.
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRect(shown);
        painter.setPen(QPen(QColor(255, 220, 0), 1.5, Qt::DashLine));
        painter.drawRect(shown);
    }
    if (!m_caption.isEmpty()) {
        QFontMetrics metrics(font());
        QRect band(0, height() - metrics.height() - 4, width(), metrics.height() + 4);
        painter.fillRect(band, QColor(0, 0, 0, 160));
        Qt::Alignment align = m_nAlignment == 0   ? Qt::AlignLeft
                              : m_nAlignment == 2 ? Qt::AlignRight
                                                  : Qt::AlignHCenter;
        painter.setPen(Qt::white);
        painter.drawText(band.adjusted(4, 0, -4, 0), align | Qt::AlignVCenter, m_caption);
    }
    DrawMarks(painter);
}

void CBaseImageHolder::DrawMarks(QPainter& painter)
{
    // A sixth of the shorter side, within 10 to 32 pixels: a 300x120 control gets marks of 20.
    double side = std::clamp(std::min(width(), height()) / 6.0, 10.0, 32.0);
    if (m_bSelected)
        DrawBadge(painter, QRectF(width() - side - 4, 4, side, side), QColor(30, 160, 60),
                  QStringLiteral("\u2713"));
    if (m_bPrinted) DrawBadge(painter, QRectF(4, 4, side, side), QColor(30, 80, 190), QStringLiteral("P"));
}
