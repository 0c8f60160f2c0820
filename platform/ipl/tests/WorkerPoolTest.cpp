#include "platform/ipl/WorkerPool.h"
#include "platform/ipl/Ipl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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
