/*
 * Checks that Qt's offscreen platform yields an empty X display name.
 */
#include "platform/x11/X11Display.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

TEST(X11DisplayTest, QtOffscreenHasNoX11Display)
{
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(fp::QtX11DisplayName(), "");
}
