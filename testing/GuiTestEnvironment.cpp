// Fonts and text need a QGuiApplication. A test program that links this object gets one for its whole run, on Qt's
// offscreen platform unless the environment names another, and none when the program makes its own.
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[8] = "fp-test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

}  // namespace
