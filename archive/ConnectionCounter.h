#pragma once
// The open connections of one pipe server, and the wait for them to end. The count and its "none open" state
// change together, so a wait never ends while a connection that was just counted is still open.
#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <mutex>

class CConnectionCounter
{
public:
    static constexpr unsigned kInfinite = 0xFFFFFFFFu;

    void Increment();
    void Decrement();
    // True once no connection is open; false when `milliseconds` pass first.
    bool WaitForZero(unsigned milliseconds);
    // Waits while `limit` connections or more are open.
    void WaitForRoom(LONG limit);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    LONG m_count = 0;
};
