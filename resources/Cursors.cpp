#include "resources/Cursors.h"

#include <QPainter>
#include <QPixmap>

namespace fp::res {
namespace {

constexpr int kSize = 32;

// A magnifying glass, its lens centred at (12, 12), with a plus or a minus in it; the hot spot is the lens
// centre.
QCursor Magnifier(bool plus)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (auto [colour, width] : {std::pair{QColor(Qt::white), 4.0}, {QColor(Qt::black), 2.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(18, 18), QPointF(28, 28));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        if (plus) p.drawLine(QPointF(12, 8), QPointF(12, 16));
    }
    return QCursor(pixmap, 12, 12);
}

// A soft brush: a dotted circle around a cross, the hot spot at its centre.
QCursor RetouchBrush()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (auto [colour, width] : {std::pair{QColor(Qt::white), 3.0}, {QColor(Qt::black), 1.0}}) {
        p.setPen(QPen(colour, width));
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.drawLine(QPointF(16, 10), QPointF(16, 22));
        p.drawLine(QPointF(10, 16), QPointF(22, 16));
    }
    return QCursor(pixmap, 16, 16);
}

} // namespace

QCursor LoadCursorResource(int id)
{
    switch (id) {
    case kCursorZoomIn:
        return Magnifier(true);
    case kCursorZoomOut:
        return Magnifier(false);
    case kCursorRetouch:
        return RetouchBrush();
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace fp::res
