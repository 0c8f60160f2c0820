/*
 * Spreads the indices of a counted loop over threads that all callers share. The caller queues a
 * job, wakes the workers and claims indices beside them from the job's atomic counter. When none
 * are left it takes the job off the queue, waits for helpers still inside it and raises the first
 * exception. One mutex guards the queue, the helper counts and the thread list, but is not held
 * while a body runs, so a body may start a job of its own.
 */
#include "platform/ipl/WorkerPool.h"

#include "platform/ipl/Ipl.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Job
{
    // Points at the caller's function object, which stays valid because Run does not return while
    // a helper is active.
    const std::function<void(int)>* body = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    int helpersWanted = 0; // workers that may still join; under the pool's mutex
    int helpersActive = 0; // under the pool's mutex
    std::exception_ptr error;
    std::mutex errorMutex;
};

class WorkerPool
{
public:
    // Never destroyed: a print-job thread may still be inside an operation while the process ends.
    static WorkerPool& Instance()
    {
        static WorkerPool* pool = new WorkerPool;
        return *pool;
    }

    void Run(int count, int threads, const std::function<void(int)>& body)
    {
        const auto job = std::make_shared<Job>();
        job->body = &body;
        job->count = count;
        {
            std::lock_guard lock(m_mutex);
            // The caller takes one place itself: 8 threads for 3 indices want 2 helpers.
            // RunOnWorkers sends only counts and thread limits of at least 2, so at least one
            // helper is wanted.
            job->helpersWanted = std::min(threads, count) - 1;
            Grow(job->helpersWanted);
            m_jobs.push_back(job);
        }
        m_wake.notify_all();
        Work(*job);
        std::unique_lock lock(m_mutex);
        // From here no worker joins; those at work finish their calls.
        std::erase(m_jobs, job);
        m_finished.wait(lock, [&] { return job->helpersActive == 0; });
        lock.unlock();
        if (job->error) std::rethrow_exception(job->error);
    }

private:
    static void Work(Job& job)
    {
        // Each index is handed out once. A thread stops at the first number past the end, so the
        // counter may finish above count.
        for (int i; (i = job.next.fetch_add(1)) < job.count;) {
            try {
                (*job.body)(i);
            } catch (...) {
                std::lock_guard lock(job.errorMutex);
                // Only the first exception is kept, and the loop goes on with the remaining
                // indices.
                if (!job.error) job.error = std::current_exception();
            }
        }
    }

    // Under m_mutex. A thread that cannot be made leaves the work to those there are.
    void Grow(int wanted)
    {
        try {
            while (int(m_threads.size()) < wanted)
                m_threads.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
        }
    }

    void Serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return !m_jobs.empty(); });
            const std::shared_ptr<Job> job = m_jobs.front();
            ++job->helpersActive;
            // The worker that fills the last helper place removes the job. With 2 wanted, the
            // first worker leaves it at the front for the second. The lock is held since front()
            // was read, so this pops the same job.
            if (--job->helpersWanted <= 0) m_jobs.pop_front();
            lock.unlock();
            Work(*job);
            lock.lock();
            if (--job->helpersActive == 0) m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::thread> m_threads;
};

} // namespace

void RunOnWorkers(int count, int threads, const std::function<void(int)>& body)
{
    if (count <= 0) return;
    if (threads <= 1 || count == 1) {
        for (int i = 0; i < count; ++i)
            body(i);
        return;
    }
    WorkerPool::Instance().Run(count, threads, body);
}

void RunSideBySide(const std::function<void()>* tasks, int count)
{
    RunOnWorkers(count, iplGetNumThreads(), [&](int i) { tasks[i](); });
}
