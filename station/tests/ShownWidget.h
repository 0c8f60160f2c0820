#pragma once
// Shows a widget on the offscreen screen and waits until it can take input and be grabbed.
#include <QColor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

inline void ShowAndWait(QWidget& widget)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

inline QColor PixelAt(QWidget& widget, QPoint point)
{
    return widget.grab().toImage().pixelColor(point);
}
