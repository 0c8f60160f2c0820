/*
 * Paints from back to front: a diagonal gradient with a border, the camera at the left, then the
 * two title words and the tagline. Positions are fixed pixels, so a change of the image's size
 * means moving the parts too.
 */
#include "resources/BitmapArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace fp::res {

// The product's name beside a camera.
QImage DrawSplashBitmap()
{
    QImage img(520, 316, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 520, 316);
    g.setColorAt(0.0, QColor(20, 52, 110));
    g.setColorAt(1.0, QColor(16, 120, 128));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 160), 3));
    p.drawRect(QRectF(6.5, 6.5, 507, 303));

    // A camera: body, lens, flash.
    QPainterPath body;
    body.addRoundedRect(QRectF(50, 96, 150, 104), 14, 14);
    body.addRoundedRect(QRectF(80, 80, 50, 24), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 244, 248));
    // The two rectangles overlap from y = 96 to 104. Under the path's default odd-even fill that
    // strip would stay unpainted; simplified() merges them into one outline.
    p.drawPath(body.simplified());
    QRadialGradient lens(125, 148, 38);
    lens.setColorAt(0.0, QColor(90, 170, 230));
    lens.setColorAt(1.0, QColor(12, 30, 70));
    p.setBrush(lens);
    p.drawEllipse(QPointF(125, 148), 38, 38);
    p.setBrush(QColor(255, 214, 90));
    p.drawRect(QRectF(170, 106, 18, 10));

    QFont title("Liberation Sans", 40, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    // The two title boxes start 54 pixels apart, which sets the line spacing because both centre
    // their text vertically.
    p.drawText(QRect(220, 96, 290, 60), Qt::AlignLeft | Qt::AlignVCenter, "Foto");
    p.drawText(QRect(220, 150, 290, 60), Qt::AlignLeft | Qt::AlignVCenter, "Piazza");
    QFont small("Liberation Sans", 12);
    p.setFont(small);
    p.setPen(QColor(220, 235, 245));
    p.drawText(QRect(20, 260, 480, 30), Qt::AlignCenter, "Stazione fotografica per eventi");
    return img;
}

} // namespace fp::res
