/*
 * Paints a rounded panel with a vertical light gradient and keeps bound sibling widgets stacked
 * above it.
 */
#include "station/controls/BackLitePane.h"

#include <QLinearGradient>
#include <QPainter>

CBackLitePane::CBackLitePane(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void CBackLitePane::Bind(QWidget* control)
{
    // raise() reorders siblings only, so a control with another parent is left alone, as is a null
    // one.
    if (control && control->parentWidget() == parentWidget()) control->raise();
}

void CBackLitePane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient light(0, 0, 0, height());
    light.setColorAt(0, QColor(244, 250, 255));
    light.setColorAt(1, QColor(196, 218, 240));
    painter.setPen(QPen(QColor(86, 116, 156), 2));
    painter.setBrush(light);
    // The pen is 2 wide and straddles the outline; the inset of 1 keeps its outer half from being
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}
