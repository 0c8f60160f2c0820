/*
 * Checks that a message box asked for on a worker thread is answered by the handler on the bound
 * user-interface thread, and that the answer is 0 once that thread's sender is closed. The handler
 * and the thread binding outlive a test, so the fixture takes both back after each.
 */
#include "platform/ui/MessageBox.h"
#include "platform/testing/Deadline.h"
#include "platform/ui/CrossThreadSend.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

class MessageBoxTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        fp::ui::SetMessageBoxHandler(nullptr);
        fp::ui::ReleaseUiThread();
    }
};

TEST_F(MessageBoxTest, WorkersBoxIsShownOnTheUserInterfaceThread)
{
    fp::ui::BindUiThread();
    const auto uiThread = std::this_thread::get_id();
    std::thread::id shownOn;
    std::string seen;
    fp::ui::SetMessageBoxHandler([&](const std::string& text, const std::string& caption, UINT flags) {
        shownOn = std::this_thread::get_id();
        seen = caption + "|" + text + "|" + std::to_string(flags);
        return IDNO;
    });
    auto answer = std::async(std::launch::async, [] {
        return fp::ui::MessageBox("Testo", "FOTO PIAZZA", MB_YESNO | MB_ICONQUESTION);
    });
    // The handler runs on this very thread, so a plain get() here would block the thread that has
    // to answer.
    EXPECT_EQ(PumpUntil(answer), IDNO);
    EXPECT_EQ(shownOn, uiThread);
    // 36 is MB_YESNO (4) with MB_ICONQUESTION (32).
    EXPECT_EQ(seen, "FOTO PIAZZA|Testo|36");
}

TEST_F(MessageBoxTest, BoxAfterTheUserInterfaceIsGoneAnswersZero)
{
    fp::ui::BindUiThread();
    bool shown = false;
    fp::ui::SetMessageBoxHandler([&](const std::string&, const std::string&, UINT) {
        shown = true;
        return IDOK;
    });
    fp::ui::UiThread()->Close();
    auto answer = std::async(std::launch::async, [] { return fp::ui::MessageBox("x", "y", MB_OK); });
    EXPECT_EQ(answer.get(), 0);
    EXPECT_FALSE(shown);
}

} // namespace
