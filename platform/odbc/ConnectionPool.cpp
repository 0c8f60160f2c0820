#include "platform/odbc/ConnectionPool.h"

#include "platform/odbc/OdbcCheck.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Enough for every thread of the station to find one; a server's sessions are not held for nothing.
constexpr size_t kMaxIdle = 8;
constexpr auto kIdleTimeout = std::chrono::seconds(60);

class Pool
{
public:
    static Pool& Instance()
    {
        static Pool pool;
        return pool;
    }

    OdbcConnection Take(const PoolKey& key)
    {
        for (;;) {
            OdbcConnection found;
            {
                std::lock_guard lock(m_mutex);
                // The most recently used first: the others then reach their time-out.
                auto it = m_idle.rbegin();
                while (it != m_idle.rend() && !(it->key == key))
                    ++it;
                if (it == m_idle.rend()) return {};
                found = std::move(it->connection);
                m_idle.erase(std::next(it).base());
            }
            if (found.IsAlive()) return found;
        }
    }

    void GiveBack(const PoolKey& key, OdbcConnection connection)
    {
        if (!connection.IsReusable()) return;
        OdbcConnection oldest;
        std::lock_guard lock(m_mutex);
        if (m_idle.size() >= kMaxIdle) {
            oldest = std::move(m_idle.front().connection);
            m_idle.pop_front();
        }
        m_idle.push_back({key, std::move(connection), Clock::now() + kIdleTimeout});
        if (!m_reaper.joinable()) m_reaper = std::thread([this] { Reap(); });
        // Each expires after those before it: a reaper waiting for a time wakes soon enough by itself.
        if (m_bReaperUntimed) m_changed.notify_all();
    }

private:
    struct Idle
    {
        PoolKey key;
        OdbcConnection connection;
        Clock::time_point expires;
    };

    Pool()
    {
        // The environment is made first so that it is freed after the connections kept here.
        try {
            OdbcEnvironment();
        } catch (...) {
        }
    }

    ~Pool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        if (m_reaper.joinable()) m_reaper.join();
    }

    // Disconnects the connections idle past their time, outside the lock: a server's farewell takes a while.
    void Reap()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            std::list<Idle> expired;
            const Clock::time_point now = Clock::now();
            while (!m_idle.empty() && m_idle.front().expires <= now)
                expired.splice(expired.end(), m_idle, m_idle.begin());
            if (!expired.empty()) {
                lock.unlock();
                expired.clear();
                lock.lock();
                continue;
            }
            if (m_idle.empty()) {
                m_bReaperUntimed = true;
                m_changed.wait(lock);
                m_bReaperUntimed = false;
            } else
                m_changed.wait_until(lock, m_idle.front().expires);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Idle> m_idle; // the oldest first; each expires later than the one before
    bool m_stopping = false;
    bool m_bReaperUntimed = false; // the reaper waits for a connection to come
    std::thread m_reaper;
};

} // namespace

namespace ConnectionPool {

OdbcConnection Take(const PoolKey& key)
{
    return Pool::Instance().Take(key);
}

void GiveBack(const PoolKey& key, OdbcConnection connection)
{
    Pool::Instance().GiveBack(key, std::move(connection));
}

} // namespace ConnectionPool
