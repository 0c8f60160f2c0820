#include "platform/ui/ThreadGate.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

constexpr DWORD kHour = 3600 * 1000;

// Runs each case twice: Stop on the user-interface thread of the test program's application, which keeps
// dispatching events while it waits, and Stop on a thread without an event dispatcher.
class ThreadGateTest : public ::testing::TestWithParam<bool>
{
protected:
    void Stop()
    {
        if (GetParam())
            m_gate.Stop();
        else
            std::thread([this] { m_gate.Stop(); }).join();
    }

    CThreadGate m_gate;
};

INSTANTIATE_TEST_SUITE_P(Dispatcher, ThreadGateTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "UiThread" : "PlainThread"; });

TEST_P(ThreadGateTest, StoppedGateAdmitsNoneAndNeverSleeps)
{
    EXPECT_TRUE(m_gate.Wait(1));
    Stop();
    EXPECT_FALSE(m_gate.IsRunning());
    EXPECT_FALSE(m_gate.Enter());
    EXPECT_FALSE(m_gate.EnterLease());
    bool ran = false;
    EXPECT_FALSE(m_gate.StartWorker([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(m_gate.GetActiveCount(), 0);
    // A pause begun after the stop ends at once instead of holding shutdown for its whole time.
    EXPECT_FALSE(m_gate.Wait(kHour));
    Stop();
}

TEST_P(ThreadGateTest, StopWakesManyWorkersInTimedWaitsAndWaitsForAll)
{
    constexpr int kWorkers = 48;
    std::latch waiting(kWorkers);
    std::atomic<int> cutShort = 0;
    for (int i = 0; i < kWorkers; ++i) {
        ASSERT_TRUE(m_gate.StartWorker([&] {
            waiting.count_down();
            while (m_gate.Wait(kHour))
                ;
            ++cutShort;
        }));
    }
    waiting.wait();
    Stop();
    EXPECT_EQ(cutShort, kWorkers);
    EXPECT_EQ(m_gate.GetActiveCount(), 0);
}

TEST_P(ThreadGateTest, WorkerThatThrowsLeavesExactlyOnce)
{
    ASSERT_TRUE(m_gate.StartWorker([] { throw std::runtime_error("card vanished"); }));
    ASSERT_TRUE(m_gate.StartWorker([] { throw 7; }));
    Stop();
    EXPECT_EQ(m_gate.GetActiveCount(), 0);
}

TEST_P(ThreadGateTest, LeaseLeavesOnceWhateverWayItGoes)
{
    {
        CGateLease a = m_gate.EnterLease();
        CGateLease b = std::move(a);
        CGateLease c;
        c = std::move(b);
        EXPECT_FALSE(a);
        EXPECT_TRUE(c);
        EXPECT_EQ(m_gate.GetActiveCount(), 1);
        c.Release();
        c.Release();
        EXPECT_EQ(m_gate.GetActiveCount(), 0);
    }
    EXPECT_EQ(m_gate.GetActiveCount(), 0);
    try {
        CGateLease lease = m_gate.EnterLease();
        CGateLease other = m_gate.EnterLease();
        lease = std::move(other);
        EXPECT_EQ(m_gate.GetActiveCount(), 1);
        throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(m_gate.GetActiveCount(), 0);
}

TEST(ThreadGateUiTest, StopServesWorkersThatWaitForTheUiThread)
{
    QCoreApplication* app = QCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    CThreadGate gate;

    // Each worker asks the user-interface thread for an answer and waits for it, as an operator request does;
    // the answer only comes while Stop dispatches events.
    constexpr int kWorkers = 4;
    std::atomic<int> answered = 0;
    for (int i = 0; i < kWorkers; ++i) {
        ASSERT_TRUE(gate.StartWorker([app, &answered, i] {
            auto reply = std::make_shared<std::promise<int>>();
            std::future<int> answer = reply->get_future();
            QMetaObject::invokeMethod(
                app, [reply, i] { reply->set_value(i); }, Qt::QueuedConnection);
            if (answer.get() == i) ++answered;
        }));
    }
    gate.Stop();
    EXPECT_EQ(answered, kWorkers);
    EXPECT_EQ(gate.GetActiveCount(), 0);
}

} // namespace
