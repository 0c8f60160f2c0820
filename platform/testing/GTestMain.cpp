// Every test program runs with an application object of Qt's, as the station does: the offscreen platform
// with one 1024 x 768 screen, unless a test program is started with another platform on purpose. No test
// touches a real display.
#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" FP_SOURCE_DIR "/testing/offscreen-1024x768.json");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
