/*
 * Builds the panel in layers, each over the last: a dark ground that stays visible outside the
 * rounded corners, the rimmed gradient plate, a glow that fades outwards and a thin rule below it.
 */
#include "resources/BitmapArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace fp::res {

// The kiosk message box's background: a deep blue plate with a light rim and a glow where the message sits.
QImage DrawMessageBoxBitmap()
{
    QImage art(428, 200, QImage::Format_RGB32);
    QPainter painter(&art);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(art.rect(), QColor(8, 20, 44));

    QLinearGradient depth(0, 0, 0, art.height());
    depth.setColorAt(0, QColor(36, 84, 140));
    depth.setColorAt(0.6, QColor(18, 48, 92));
    depth.setColorAt(1, QColor(10, 26, 56));
    painter.setPen(QPen(QColor(206, 220, 240), 3));
    painter.setBrush(depth);
    // The pen reaches 1.5 to either side of the outline, so the rim runs from x = 1 to 427 in the
    // 428 wide image.
    painter.drawRoundedRect(QRectF(2.5, 2.5, 423, 193), 16, 16);

    QRadialGradient glow(QPointF(214, 72), 220);
    glow.setColorAt(0, QColor(120, 170, 230, 90));
    glow.setColorAt(1, QColor(120, 170, 230, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRoundedRect(QRectF(12, 12, 404, 110), 12, 12);

    painter.setPen(QPen(QColor(206, 220, 240, 120), 1));
    painter.drawLine(QPointF(30, 124.5), QPointF(398, 124.5));
    painter.end();
    // QPainter cannot paint on an Indexed8 image, so the palette comes last.
    return art.convertToFormat(QImage::Format_Indexed8);
}

} // namespace fp::res
