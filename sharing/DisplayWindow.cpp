#include "sharing/DisplayWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

DisplayWindow::DisplayWindow(const QString& title, const QImage* surface)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                           Qt::X11BypassWindowManagerHint),
      m_surface(surface)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void DisplayWindow::Place(QScreen* screen, const QRect& area)
{
    // A window must know its screen before it maps: with several X screens each is a desktop of its own.
    winId();
    if (screen && windowHandle()) windowHandle()->setScreen(screen);
    setGeometry(area);
}

void DisplayWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), *m_surface, event->rect());
}
