#pragma once
// Bounded waits for tests. A test that waits for another thread fails with a message when that thread never
// gets there, instead of hanging until the test runner's time-out; it then ends the program, because the
// stuck thread would hold up whatever comes next (a future's or a thread's destructor waits for it).
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

inline constexpr std::chrono::seconds kTestDeadline{30};
inline constexpr unsigned kTestDeadlineMs = 30000;

[[noreturn]] inline void FailWaiting(const std::string& what)
{
    ADD_FAILURE() << "gave up waiting for " << what << " after " << kTestDeadline.count() << " s";
    std::abort();
}

// Runs `step` until `done` holds, at most until the deadline.
template <typename Done, typename Step> void AwaitWith(const std::string& what, Done done, Step step)
{
    const auto end = std::chrono::steady_clock::now() + kTestDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) FailWaiting(what);
        step();
    }
}

// Polls `done` every millisecond.
template <typename Done> void Await(const std::string& what, Done done)
{
    AwaitWith(what, done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

// The future's value, with this thread's events kept flowing meanwhile: the worker behind the future may
// wait for this thread to run its request.
template <typename T> T PumpUntil(std::future<T>& done)
{
    AwaitWith(
        "a worker's answer",
        [&] { return done.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready; },
        [] { QCoreApplication::processEvents(); });
    return done.get();
}
