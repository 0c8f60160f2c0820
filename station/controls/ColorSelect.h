#pragma once
// The colour picker: a field of hues across and lightness down. Value 1 is the hue (0 and 1 red, 1/3 green,
// 2/3 blue), value 2 the lightness (0 black, 0.5 the full hue, 1 white). Change fires once for every choice,
// the operator's and every set from code, so an owner that sets a value hears back as it would from the
// operator.
#include "platform/win/WinTypes.h"

#include <QWidget>

class CColorSelect : public QWidget
{
    Q_OBJECT

public:
    explicit CColorSelect(QWidget* parent = nullptr);

    // Properties 1 and 2, kept within 0..1.
    float GetValue1() const { return m_fValue1; }
    void SetValue1(float value);
    float GetValue2() const { return m_fValue2; }
    void SetValue2(float value);
    // Method 4: the chosen colour, 0x00BBGGRR.
    COLORREF GetColor() const;

    static COLORREF ColorAt(float value1, float value2);

signals:
    void Change();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ChooseAt(QPointF point);

    float m_fValue1 = 0.0f;
    float m_fValue2 = 0.0f;
    bool m_bPressed = false;
    QImage m_field;
};
