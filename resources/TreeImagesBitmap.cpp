#include "resources/BitmapArt.h"

#include <QPainter>

namespace fp::res {

// The statistics tree's two images, 16 pixels wide each, on magenta (the transparent colour): a flag for an
// event, a head and shoulders for an operator.
QImage DrawTreeImagesBitmap()
{
    QImage art(32, 16, QImage::Format_RGB32);
    art.fill(QColor(255, 0, 255));
    QPainter painter(&art);
    painter.setPen(QColor(40, 40, 40));
    painter.drawLine(3, 2, 3, 14);
    painter.fillRect(4, 2, 9, 6, QColor(200, 40, 40));
    painter.setBrush(QColor(40, 90, 180));
    painter.drawEllipse(16 + 5, 1, 6, 6);
    painter.drawRoundedRect(16 + 2, 8, 12, 7, 3, 3);
    painter.end();
    return art;
}

} // namespace fp::res
