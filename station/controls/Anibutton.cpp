/*
 * Paints one of two pictures and turns a left press and release on the widget into Click. The
 * state set by the owner and the mouse hold are kept apart: a click never changes m_nState, so a
 * button that should stay down needs SetState. ShowsDown joins the two for painting.
 */
#include "station/controls/Anibutton.h"

#include <QMouseEvent>
#include <QPainter>

CAnibutton::CAnibutton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
}

void CAnibutton::SetState(short state)
{
    m_nState = state;
    update();
}

QImage CAnibutton::GetPicture() const
{
    // SetPicturenumber accepts any number, so the range is checked here before it becomes an
    // index: 1 reads slot 0, 2 reads slot 1.
    if (m_nPictureNumber != 1 && m_nPictureNumber != 2) return {};
    return m_pictures[m_nPictureNumber - 1];
}

void CAnibutton::SetPicture(const QImage& picture)
{
    if (m_nPictureNumber != 1 && m_nPictureNumber != 2) return;
    m_pictures[m_nPictureNumber - 1] = picture;
    update();
}

void CAnibutton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_bPressed = true;
    m_bInside = true;
    update();
}

void CAnibutton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bPressed) return;
    bool inside = rect().contains(event->position().toPoint());
    // Repaints just when the held cursor crosses the edge, not on each move.
    if (inside != m_bInside) {
        m_bInside = inside;
        update();
    }
}

void CAnibutton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bPressed) return;
    // The hold ends before Click is emitted, so a slot finds the button released. Sliding off
    // before the release cancels the click.
    m_bPressed = false;
    update();
    if (rect().contains(event->position().toPoint())) emit Click(event->modifiers());
}

// A button held down shows its down picture as it would when set down.
bool CAnibutton::ShowsDown() const
{
    return m_nState == StateDown || (m_bPressed && m_bInside);
}

void CAnibutton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& picture = m_pictures[ShowsDown() ? 1 : 0];
    if (!isEnabled()) painter.setOpacity(0.4);
    if (picture.isNull()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 40, 40), 1));
        painter.setBrush(ShowsDown() ? QColor(120, 120, 120) : QColor(200, 200, 200));
        // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        return;
    }
    // The picture is fitted whole and centred: 200 x 100 in a 100 x 100 button becomes 100 x 50,
    // drawn from y = 25.
    QSize size = picture.size().scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}
