#include "platform/ipl/IplRegion.h"

#include "platform/ipl/Ipl.h"
#include "platform/ipl/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

std::atomic<int> g_threads{0};
thread_local bool t_onThisThread = false;

// Below this many channel samples a thread costs more than it saves: waking a worker and waiting for the
// last one to finish takes longer than such an image's rows do, all the more on a busy machine.
constexpr std::int64_t kMinParallelWork = 1 << 19;

} // namespace

void iplSetNumThreads(int nThreads)
{
    g_threads = std::max(nThreads, 0);
}

int iplGetNumThreads()
{
    if (t_onThisThread) return 1;
    const int n = g_threads;
    return n > 0 ? n : std::max(1, int(std::thread::hardware_concurrency()));
}

IplOnThisThread::IplOnThisThread() : m_was(t_onThisThread)
{
    t_onThisThread = true;
}

IplOnThisThread::~IplOnThisThread()
{
    t_onThisThread = m_was;
}

namespace ipl_detail {

bool GetRegion(const IplImage* image, Region& out, const char* func, bool requireDepth8)
{
    if (!image || !image->imageData) {
        IPL_ERROR(IPL_StsNullPtr, func, "no image");
        return false;
    }
    if (requireDepth8 && image->depth != IPL_DEPTH_8U) {
        IPL_ERROR(IPL_StsBadArg, func, "not an 8-bit image");
        return false;
    }
    int x0 = 0, y0 = 0, x1 = image->width, y1 = image->height, coi = 0;
    if (const IplROI* roi = image->roi) {
        x0 = std::max(roi->xOffset, 0);
        y0 = std::max(roi->yOffset, 0);
        x1 = int(std::min<std::int64_t>(std::int64_t(roi->xOffset) + roi->width, image->width));
        y1 = int(std::min<std::int64_t>(std::int64_t(roi->yOffset) + roi->height, image->height));
        coi = roi->coi;
    }
    if (x1 <= x0 || y1 <= y0 || coi < 0 || coi > image->nChannels) {
        IPL_ERROR(IPL_StsBadArg, func, "empty region of interest");
        return false;
    }
    const int pixelBytes = image->nChannels * iplBytesPerChannel(image);
    out.step = image->widthStep;
    out.data = image->imageData + y0 * out.step + std::int64_t(x0) * pixelBytes;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.channels = image->nChannels;
    out.coi = coi;
    out.x = x0;
    out.y = y0;
    return true;
}

void ParallelRows(int rows, std::int64_t workPerRow, const std::function<void(int, int)>& body)
{
    if (rows <= 0) return;
    const int threads = std::min(iplGetNumThreads(), rows);
    if (threads <= 1 || rows * workPerRow < kMinParallelWork) {
        body(0, rows);
        return;
    }
    // Small chunks handed out in turn keep the threads busy when some rows cost more than others.
    const int chunk = std::max(1, rows / (threads * 8));
    RunOnWorkers((rows + chunk - 1) / chunk, threads,
                 [&](int i) { body(i * chunk, std::min(i * chunk + chunk, rows)); });
}

} // namespace ipl_detail
