#include "platform/x11/X11Display.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

TEST(X11DisplayTest, QtOffscreenHasNoX11Display)
{
    EXPECT_EQ(fp::QtX11DisplayName(), "");
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    EXPECT_EQ(fp::QtX11DisplayName(), "");
}
