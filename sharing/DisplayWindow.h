#pragma once
// The window through which a display context shows on its monitor: frameless, above every other window,
// taking neither input nor the focus, and showing the context's rows as they stand.
#include <QImage>
#include <QWidget>

class QScreen;

class DisplayWindow : public QWidget
{
    Q_OBJECT

public:
    // The rows belong to the caller and must outlive the window.
    DisplayWindow(const QString& title, const QImage* surface);

    // Placed at `area` (global coordinates) on that screen.
    void Place(QScreen* screen, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* m_surface;
};
