/*
 * One mutex guards the count, and only a decrement wakes waiters, since both waits are for the
 * count to fall.
 */
#include "archive/ConnectionCounter.h"

#include <chrono>

void CConnectionCounter::Increment()
{
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void CConnectionCounter::Decrement()
{
    std::lock_guard lock(m_mutex);
    --m_count;
    m_changed.notify_all();
}

bool CConnectionCounter::WaitForZero(unsigned milliseconds)
{
    std::unique_lock lock(m_mutex);
    const auto idle = [this] { return m_count <= 0; };
    if (milliseconds == kInfinite) {
        m_changed.wait(lock, idle);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), idle);
}

void CConnectionCounter::WaitForRoom(LONG limit)
{
    std::unique_lock lock(m_mutex);
    // With limit 4, a count of 4 waits and 3 passes; the wait itself counts nothing.
    m_changed.wait(lock, [&] { return m_count < limit; });
}
