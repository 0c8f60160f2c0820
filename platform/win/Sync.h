#pragma once
// Critical sections and events as the station uses them: a critical section may be entered again by the
// thread that holds it; an event is manual- or auto-reset and can be waited on with a time-out.
#include <chrono>
#include <condition_variable>
#include <mutex>

class CCriticalSection
{
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

    // BasicLockable, so std::lock_guard and std::unique_lock work on it.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex m_mutex;
};

using CSingleLock = std::lock_guard<CCriticalSection>;

class CEvent
{
public:
    static constexpr unsigned kInfinite = 0xFFFFFFFFu;

    explicit CEvent(bool initiallySet = false, bool manualReset = false)
        : m_set(initiallySet), m_manual(manualReset)
    {
    }

    void SetEvent();
    void ResetEvent();
    // True when the event was set within the time-out; an auto-reset event is cleared by the wait that takes
    // it.
    bool Wait(unsigned timeoutMs = kInfinite);
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set;
    const bool m_manual;
};
