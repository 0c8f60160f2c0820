#include "platform/ui/MessageBox.h"
#include "station/MainSheet.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

namespace {

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string& caption, UINT) {
            m_boxes.push_back(caption + ": " + text);
            return IDOK;
        });
    }
    void TearDown() override { fp::ui::SetMessageBoxHandler(nullptr); }

    std::vector<std::string> m_boxes;
};

TEST_F(ApplicationTest, SecondInstanceIsToldAndEndsAtOnceWithMinusOne)
{
    TestApp test;
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(test.RuntimeFolder(), "Foto Piazza"), CInstanceLock::Result::Acquired);
    bool sheetShown = false;
    test.App().m_onSheetReady = [&](CMainSheet&) { sheetShown = true; };

    EXPECT_EQ(test.App().Run(), -1);
    EXPECT_FALSE(sheetShown);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "FOTO PIAZZA: Un altra istanza dell' applicazione è in esecuzione");
    // The exit steps never ran: nothing was read or written at exit.
    EXPECT_FALSE(CProfileStore(test.SettingsPath()).Read("Program Setting", "PowerOff after Shutdown").has_value());
}

}  // namespace
