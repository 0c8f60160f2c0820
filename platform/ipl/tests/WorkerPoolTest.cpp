#include "platform/ipl/WorkerPool.h"
#include "platform/ipl/Ipl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every call runs once, also for jobs started from inside other jobs' calls while every worker is taken:
// each caller works on its own job, so nothing waits for a worker that never comes.
TEST(WorkerPool, NestedJobsRunEveryCallOnce)
{
    constexpr int kOuter = 64, kInner = 50;
    std::vector<std::atomic<int>> runs(kOuter * kInner);
    RunOnWorkers(kOuter, 16,
                 [&](int i) { RunOnWorkers(kInner, 16, [&](int j) { ++runs[i * kInner + j]; }); });
    for (const std::atomic<int>& r : runs)
        ASSERT_EQ(r.load(), 1);
}

TEST(WorkerPool, AnExceptionReachesTheCallerAfterTheOtherCalls)
{
    std::atomic<int> runs{0};
    EXPECT_THROW(RunOnWorkers(200, 8,
                              [&](int i) {
                                  ++runs;
                                  if (i == 7) throw std::runtime_error("call 7");
                              }),
                 std::runtime_error);
    EXPECT_EQ(runs.load(), 200);
}

TEST(WorkerPool, TasksSideBySideAllRunOnOneThreadToo)
{
    for (int threads : {1, 0}) {
        iplSetNumThreads(threads);
        int done[3] = {};
        const std::function<void()> tasks[] = {[&] { done[0] = 1; }, [&] { done[1] = 2; },
                                               [&] { done[2] = 3; }};
        RunSideBySide(tasks, 3);
        EXPECT_EQ(done[0] + done[1] + done[2], 6) << threads;
    }
    iplSetNumThreads(0);
}

// While a thread keeps the library's work to itself, its tasks run on it alone; other threads, and the thread
// once the last of its guards is gone, use the library's threads again.
TEST(WorkerPool, AThreadThatKeepsItsWorkRunsItsTasksItself)
{
    iplSetNumThreads(4);
    // The threads eight tasks ran on; with `meet`, each waits (at most 5 s) until a second thread has one.
    const auto threadsOfTasks = [](bool meet) {
        std::mutex mutex;
        std::condition_variable arrived;
        std::set<std::thread::id> ids;
        const std::vector<std::function<void()>> tasks(8, [&] {
            std::unique_lock lock(mutex);
            ids.insert(std::this_thread::get_id());
            arrived.notify_all();
            if (meet) arrived.wait_for(lock, std::chrono::seconds(5), [&] { return ids.size() > 1; });
        });
        RunSideBySide(tasks.data(), int(tasks.size()));
        return ids;
    };
    {
        const IplOnThisThread alone;
        {
            const IplOnThisThread again;
        }
        EXPECT_EQ(iplGetNumThreads(), 1);
        EXPECT_EQ(threadsOfTasks(false), std::set{std::this_thread::get_id()});
        int elsewhere = 0;
        std::thread([&] { elsewhere = iplGetNumThreads(); }).join();
        EXPECT_EQ(elsewhere, 4);
    }
    EXPECT_EQ(iplGetNumThreads(), 4);
    EXPECT_GT(threadsOfTasks(true).size(), 1u);
    iplSetNumThreads(0);
}

// A large block kept from an earlier image starts at zero again, as fresh memory does.
TEST(PixelMemory, AKeptBlockIsCleanForTheNextImage)
{
    for (int round = 0; round < 3; ++round) {
        IplROI roi{0, 0, 0, 1500, 1000};
        IplImage* image = iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "", "", IPL_DATA_ORDER_PIXEL,
                                               IPL_ORIGIN_BL, IPL_ALIGN_DWORD, 1500, 1000, &roi, 0);
        iplAllocateImage(image, false, 0);
        ASSERT_NE(image->imageData, nullptr);
        long long nonZero = 0;
        for (long long i = 0; i < image->imageSize; ++i)
            nonZero += image->imageData[i] != 0;
        EXPECT_EQ(nonZero, 0) << "round " << round;
        iplSet(image, 0x5A);
        iplDeallocate(image, IPL_IMAGE_ALL);
    }
}

} // namespace
