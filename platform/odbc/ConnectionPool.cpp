#include "platform/odbc/ConnectionPool.h"

#include "platform/odbc/OdbcCheck.h"

#include <chrono>
#include <list>
#include <mutex>
#include <unistd.h>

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
        if (Inherited()) return {};
        for (;;) {
            OdbcConnection found;
            std::list<Idle> expired;
            {
                std::lock_guard lock(m_mutex);
                expired = Expired();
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
        if (Inherited() || !connection.IsReusable()) return;
        std::list<Idle> dropped;
        std::lock_guard lock(m_mutex);
        dropped = Expired();
        if (m_idle.size() >= kMaxIdle) dropped.splice(dropped.end(), m_idle, m_idle.begin());
        m_idle.push_back({key, std::move(connection), Clock::now() + kIdleTimeout});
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
        // A process forked from the owner: the sessions are the owner's, never ended here.
        if (Inherited())
            for (Idle& idle : m_idle)
                idle.connection.Abandon();
    }

    // A child process sees a copy of the owner's idle connections: their sessions are the owner's, and the
    // pool is not used there (a child connects on its own).
    bool Inherited() const { return getpid() != m_owner; }

    // The connections idle past their time, taken out under the lock; the caller disconnects them after it,
    // as a server's farewell takes a while. No thread of its own watches the time (a process that forks
    // must not hold one): every taking and giving back looks.
    std::list<Idle> Expired()
    {
        std::list<Idle> expired;
        const Clock::time_point now = Clock::now();
        while (!m_idle.empty() && m_idle.front().expires <= now)
            expired.splice(expired.end(), m_idle, m_idle.begin());
        return expired;
    }

    std::mutex m_mutex;
    std::list<Idle> m_idle; // the oldest first; each expires later than the one before
    const pid_t m_owner = getpid();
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
