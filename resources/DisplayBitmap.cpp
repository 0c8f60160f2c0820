#include "resources/BitmapArt.h"

#include <QLinearGradient>
#include <QPainter>

namespace fp::res {

// Behind the thumbnails on the customer display: a light plate, lighter at the top, so the photos and their
// black counters stand out.
QImage DrawDisplayBitmap()
{
    QImage art(1024, 768, QImage::Format_RGB32);
    QPainter painter(&art);
    QLinearGradient light(0, 0, 0, art.height());
    light.setColorAt(0, QColor(236, 240, 246));
    light.setColorAt(1, QColor(176, 190, 210));
    painter.fillRect(art.rect(), light);
    painter.end();
    return art;
}

} // namespace fp::res
