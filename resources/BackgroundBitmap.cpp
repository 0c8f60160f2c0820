#include "resources/BitmapArt.h"

#include <QLinearGradient>
#include <QPainter>

namespace fp::res {

// Deep blue to teal, with a light band across the top where the pages put their titles.
QImage DrawBackgroundBitmap()
{
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 768);
    sky.setColorAt(0.0, QColor(14, 38, 84));
    sky.setColorAt(1.0, QColor(10, 96, 112));
    p.fillRect(img.rect(), sky);
    QLinearGradient band(0, 0, 1024, 0);
    band.setColorAt(0.0, QColor(255, 255, 255, 40));
    band.setColorAt(1.0, QColor(255, 255, 255, 5));
    p.fillRect(QRect(0, 0, 1024, 56), band);
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    p.drawLine(0, 56, 1024, 56);
    // Soft rings in the lower right corner, a lens that stands for the station.
    for (int r = 90; r <= 330; r += 60) {
        p.setPen(QPen(QColor(255, 255, 255, 18), 10));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(900, 660), r, r);
    }
    return img;
}

} // namespace fp::res
