/*
 * Checks that work given to CrossThreadSend runs on the receiver's thread and that the sender
 * learns whether it ran. The test's own thread is the receiver, and std::async supplies the
 * workers. Where the work has to run, the test waits through PumpUntil, as a plain wait on the
 * future would keep the receiver from serving the request.
 */
#include "platform/ui/CrossThreadSend.h"
#include "platform/testing/Deadline.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

TEST(CrossThreadSendTest, RunsAtOnceOnTheReceiverThread)
{
    CrossThreadSend send;
    bool ran = false;
    EXPECT_TRUE(send.Send([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(CrossThreadSendTest, WorkerWaitsWhileTheWorkRunsOnTheReceiverThread)
{
    CrossThreadSend send;
    const auto uiThread = std::this_thread::get_id();
    std::thread::id ranOn;
    auto done = std::async(std::launch::async,
                           [&] { return send.Send([&] { ranOn = std::this_thread::get_id(); }); });
    EXPECT_TRUE(PumpUntil(done));
    EXPECT_EQ(ranOn, uiThread);
}

TEST(CrossThreadSendTest, CloseAnswersWaitingWorkersAndLaterSendsFailAtOnce)
{
    CrossThreadSend send;
    std::atomic<bool> ran = false;
    // No events are processed on this thread until the worker has its answer, so the work has no
    // chance to run before Close.
    auto waiting = std::async(std::launch::async, [&] { return send.Send([&] { ran = true; }); });
    // The request is posted but the receiver never gets to run it: the window goes first.
    while (waiting.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready && !send.IsClosed())
        send.Close();
    EXPECT_FALSE(waiting.get());
    // Gives a request still in the queue its chance to run; ran must stay false even so.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    auto late = std::async(std::launch::async, [&] { return send.Send([] {}); });
    EXPECT_FALSE(late.get());
    // The receiver's own thread is refused too, though its work needs no waiting.
    EXPECT_FALSE(send.Send([] {}));
}

TEST(CrossThreadSendTest, WorkThatThrowsReportsFailureAndTheReceiverGoesOn)
{
    CrossThreadSend send;
    auto failed =
        std::async(std::launch::async, [&] { return send.Send([] { throw std::runtime_error("x"); }); });
    EXPECT_FALSE(PumpUntil(failed));
    // The same object must still serve a request after the throw.
    auto ok = std::async(std::launch::async, [&] { return send.Send([] {}); });
    EXPECT_TRUE(PumpUntil(ok));
}

} // namespace
