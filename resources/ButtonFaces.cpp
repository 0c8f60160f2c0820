/*
 * Paints button pictures on transparent images, so the corners outside the rounded outline stay
 * clear. DrawButtonFace lays down a gradient plate, adds an inner highlight when up, then centres
 * the caption in a font that FittedFont shrinks to the space left; DrawFrameFace strokes an
 * outline alone. Both return an empty size's image before a painter is opened on it.
 */
#include "resources/ButtonFaces.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace fp::res {
namespace {

// Tries sizes downwards from two fifths of the area's height and takes the first whose text fits
// both ways. A 101 x 50 face leaves 91 x 44 for the caption, so the search starts at 17. Size 6 is
// the floor and is returned unmeasured.
QFont FittedFont(const QString& text, QSize area)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    for (int pixels = std::max(6, area.height() * 2 / 5); pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        QRect needed = QFontMetrics(font).boundingRect(QRect(QPoint(), area), Qt::AlignCenter, text);
        if (needed.width() <= area.width() && needed.height() <= area.height()) return font;
    }
    font.setPixelSize(6);
    return font;
}

} // namespace

QImage DrawButtonFace(const std::string& text, QSize size, bool down)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    if (size.isEmpty()) return face;
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the 1.5 wide outline, half of which lies outside the plate, within the
    // image.
    QRectF plate = QRectF(face.rect()).adjusted(1, 1, -1, -1);
    qreal radius = std::min(size.width(), size.height()) / 5.0;

    QLinearGradient light(0, 0, 0, size.height());
    // Pressing reverses the light, darker at the top, so the plate looks sunken.
    light.setColorAt(0, down ? QColor(118, 134, 160) : QColor(252, 252, 255));
    light.setColorAt(1, down ? QColor(186, 198, 216) : QColor(168, 184, 206));
    painter.setPen(QPen(QColor(44, 54, 76), 1.5));
    painter.setBrush(light);
    painter.drawRoundedRect(plate, radius, radius);
    if (!down) {
        painter.setPen(QPen(QColor(255, 255, 255, 180), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(plate.adjusted(2, 2, -2, -2), radius - 1, radius - 1);
    }

    QString caption = QString::fromStdString(text);
    if (!caption.isEmpty()) {
        QRect area = face.rect().adjusted(5, 3, -5, -3);
        // The caption moves right and down with the press.
        if (down) area.translate(1, 1);
        painter.setFont(FittedFont(caption, area.size()));
        painter.setPen(down ? QColor(250, 250, 255) : QColor(20, 34, 84));
        painter.drawText(area, Qt::AlignCenter, caption);
    }
    return face;
}

QImage DrawFrameFace(QSize size)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    if (size.isEmpty()) return face;
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(44, 54, 76), 3));
    painter.setBrush(Qt::NoBrush);
    qreal radius = std::min(size.width(), size.height()) / 12.0;
    painter.drawRoundedRect(QRectF(face.rect()).adjusted(2, 2, -2, -2), radius, radius);
    return face;
}

} // namespace fp::res
