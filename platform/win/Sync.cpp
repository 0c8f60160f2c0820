/*
 * Guards one flag with a mutex and lets waiters sleep on a condition variable until it is set; an
 * auto-reset wait tests and clears the flag under one lock, so two waits cannot both take the same
 * set.
 */
#include "platform/win/Sync.h"

void CEvent::SetEvent()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    if (m_manual)
        m_cv.notify_all();
    else
        m_cv.notify_one();
}

void CEvent::ResetEvent()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CEvent::Wait(unsigned timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto ready = [this] { return m_set; };
    // As a plain count of milliseconds kInfinite would run out after about 49.7 days, so it gets a
    // wait without a time-out.
    if (timeoutMs == kInfinite)
        m_cv.wait(lock, ready);
    else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    if (!m_manual) m_set = false;
    return true;
}

bool CEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}
