/*
 * Shuts down the socket of a statement that runs past its deadline. A StatementWatch registers the
 * socket on construction and removes it on destruction; one background thread sleeps until the
 * nearest deadline and shuts down what has expired. A single mutex guards the shared map, so a
 * removal waits for any shutdown in progress.
 */
#include "platform/odbc/StatementWatchdog.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class Watchdog
{
public:
    static Watchdog& Instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    std::uint64_t Add(const ConnectionSocket& socket, Clock::time_point deadline)
    {
        std::lock_guard lock(m_mutex);
        // The thread starts with the first watched statement.
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        // Ids start at 1, which leaves 0 to mean that nothing is watched.
        const std::uint64_t id = ++m_lastId;
        m_watched[id] = {socket, deadline};
        // The new deadline may be earlier than the one the thread is sleeping towards.
        m_changed.notify_all();
        return id;
    }

    // Once removed, the statement's socket is never touched: its connection may close at once.
    void Remove(std::uint64_t id)
    {
        std::lock_guard lock(m_mutex);
        m_watched.erase(id);
    }

private:
    struct Watched
    {
        ConnectionSocket socket;
        Clock::time_point deadline;
    };

    ~Watchdog()
    {
        {
            // This scope releases the lock before the join; Run needs it to wake up and see
            // m_stopping.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

    void Run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto it = m_watched.begin(); it != m_watched.end();) {
                if (it->second.deadline <= now) {
                    // Under the lock: the statement is still in its call, so its connection is open.
                    ShutDown(it->second.socket);
                    // A later Remove with this id simply finds nothing.
                    it = m_watched.erase(it);
                } else {
                    next = std::min(next, it->second.deadline);
                    ++it;
                }
            }
            // Nothing is left to watch, so it sleeps until Add or the destructor notifies.
            if (next == Clock::time_point::max())
                m_changed.wait(lock);
            else
                m_changed.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::uint64_t, Watched> m_watched;
    std::uint64_t m_lastId = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

StatementWatch::StatementWatch(const ConnectionSocket& socket, std::chrono::steady_clock::time_point deadline)
{
    if (socket.fd >= 0) m_id = Watchdog::Instance().Add(socket, deadline);
}

StatementWatch::~StatementWatch()
{
    if (m_id != 0) Watchdog::Instance().Remove(m_id);
}
