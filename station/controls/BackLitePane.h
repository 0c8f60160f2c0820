#pragma once
// The back-lit panel: a lit surface that labels and text fields bound to it draw over.
#include <QWidget>

class CBackLitePane : public QWidget
{
    Q_OBJECT

public:
    explicit CBackLitePane(QWidget* parent = nullptr);

    // Puts a bound control above the panel; the control then leaves its background to the panel.
    void Bind(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;
};
