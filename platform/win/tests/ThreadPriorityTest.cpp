/*
 * Lowers the priority inside a short-lived thread and checks the nice value there and in the
 * test's own thread.
 */
#include "platform/win/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(ThreadPriorityTest, LowestPriorityLowersOnlyTheCallingThread)
{
    const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    // Going from a nice value above 10 down to 10 would be a raise, which takes privileges.
    if (before > 10) GTEST_SKIP() << "the tests already run below the lowest priority";
    int inThread = 0;
    std::thread([&] {
        ASSERT_TRUE(fp::SetCurrentThreadPriority(THREAD_PRIORITY_LOWEST));
        inThread = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    }).join();
    EXPECT_EQ(inThread, 10);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), before);
}

} // namespace
