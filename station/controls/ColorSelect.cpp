/*
 * Shows a field of colours and lets the operator pick one by pressing or dragging in it. The two
 * values, kept within 0 to 1, are the state: the setters and ChooseAt write them, repaint and emit
 * Change, and GetColor computes the colour from them through ColorAt. The field is painted through
 * the same ColorAt and kept as an image until the size changes.
 */
#include "station/controls/ColorSelect.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

float Clamp01(float value)
{
    // NaN would pass through std::clamp, so it is turned into 0 first.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

int Channel(double value)
{
    return std::clamp(static_cast<int>(std::lround(value * 255.0)), 0, 255);
}

} // namespace

CColorSelect::CColorSelect(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void CColorSelect::SetValue1(float value)
{
    m_fValue1 = Clamp01(value);
    update();
    emit Change();
}

void CColorSelect::SetValue2(float value)
{
    m_fValue2 = Clamp01(value);
    update();
    emit Change();
}

COLORREF CColorSelect::GetColor() const
{
    return ColorAt(m_fValue1, m_fValue2);
}

// HSL with full saturation.
COLORREF CColorSelect::ColorAt(float value1, float value2)
{
    // The hue becomes a sector from 0 to 5; fmod brings value 1 back from 6 to 0, so both ends are
    // red.
    double hue = std::fmod(static_cast<double>(Clamp01(value1)) * 6.0, 6.0);
    double lightness = Clamp01(value2);
    double chroma = 1.0 - std::fabs(2.0 * lightness - 1.0);
    // For values 0.25 and 0.5 the hue is 1.5, chroma 1 and second 0.5: sector 1 gives red 0.5 and
    // green 1, and with m = 0 the result is 128, 255, 0.
    double second = chroma * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0:
        r = chroma;
        g = second;
        break;
    case 1:
        r = second;
        g = chroma;
        break;
    case 2:
        g = chroma;
        b = second;
        break;
    case 3:
        g = second;
        b = chroma;
        break;
    case 4:
        r = second;
        b = chroma;
        break;
    default:
        r = chroma;
        b = second;
        break;
    }
    double m = lightness - chroma / 2.0;
    return RGB(Channel(r + m), Channel(g + m), Channel(b + m));
}

void CColorSelect::ChooseAt(QPointF point)
{
    // Dividing by the last pixel's index lets the far edge reach exactly 1; the minimum of 1
    // avoids a division by zero.
    float w = static_cast<float>(std::max(1, width() - 1));
    float h = static_cast<float>(std::max(1, height() - 1));
    m_fValue1 = Clamp01(static_cast<float>(point.x()) / w);
    m_fValue2 = Clamp01(static_cast<float>(point.y()) / h);
    update();
    emit Change();
}

void CColorSelect::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_bPressed = true;
    ChooseAt(event->position());
}

void CColorSelect::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bPressed) ChooseAt(event->position());
}

void CColorSelect::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_bPressed = false;
}

void CColorSelect::resizeEvent(QResizeEvent*)
{
    m_field = QImage();
}

void CColorSelect::paintEvent(QPaintEvent*)
{
    // The field depends on the size alone, so moving the marker reuses it.
    if (m_field.size() != size()) {
        m_field = QImage(size(), QImage::Format_RGB32);
        float w = static_cast<float>(std::max(1, width() - 1));
        float h = static_cast<float>(std::max(1, height() - 1));
        for (int y = 0; y < height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_field.scanLine(y));
            for (int x = 0; x < width(); ++x) {
                COLORREF c = ColorAt(static_cast<float>(x) / w, static_cast<float>(y) / h);
                // COLORREF holds red in its lowest byte and QRgb holds blue there, so the channels
                // are repacked.
                line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
            }
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_field);
    // The inverse of ChooseAt, so the marker lands where the operator pressed.
    QPointF marker(m_fValue1 * static_cast<float>(width() - 1), m_fValue2 * static_cast<float>(height() - 1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(marker, 6, 6);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(marker, 6, 6);
}
