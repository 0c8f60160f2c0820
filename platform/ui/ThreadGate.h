#pragma once
// The worker-thread gate: whoever starts a polling worker enters the gate first, the worker leaves it when it
// ends, and shutdown stops the gate and waits until the last worker has left, keeping the user-interface
// thread's events moving meanwhile.
#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <functional>
#include <mutex>

class CThreadGate;
class QAbstractEventDispatcher;

// One admission through the gate: leaves it exactly once, when released or destroyed, so no way out of a
// worker (an exception included) can forget to. Move it into the worker; an empty lease was refused and
// leaves nothing.
class CGateLease
{
public:
    CGateLease() = default;
    CGateLease(CGateLease&& other) noexcept;
    CGateLease& operator=(CGateLease&& other) noexcept;
    ~CGateLease() { Release(); }

    explicit operator bool() const { return m_gate != nullptr; }
    void Release();

private:
    friend class CThreadGate;
    explicit CGateLease(CThreadGate* gate) : m_gate(gate) {}

    CThreadGate* m_gate = nullptr;
};

class CThreadGate
{
public:
    CThreadGate() = default;
    virtual ~CThreadGate() = default;
    CThreadGate(const CThreadGate&) = delete;
    CThreadGate& operator=(const CThreadGate&) = delete;

    // Counts one more worker while the gate runs; FALSE once it is stopped, and then nothing is counted.
    BOOL Enter();
    void Leave();
    // Enter as a lease: empty when the gate is stopped.
    [[nodiscard]] CGateLease EnterLease();
    // Enters and runs `work` on a thread of its own, which leaves when `work` returns or throws. FALSE when
    // the gate is stopped or the thread cannot be created; then `work` never runs.
    BOOL StartWorker(std::function<void()> work);

    BOOL IsRunning();
    // Sleeps at most `ms` milliseconds: TRUE when the time ran out, FALSE as soon as the gate is stopped (at
    // once when it already is).
    BOOL Wait(DWORD ms);
    // Wait that also ends (TRUE) as soon as `woken` holds; whoever makes it hold calls Wake.
    BOOL WaitFor(DWORD ms, const std::function<bool()>& woken);
    // Has every WaitFor look at its condition again.
    void Wake();
    // Stops the gate, wakes every Wait and returns when the last worker has left. A thread with a Qt event
    // dispatcher (the user-interface thread) goes on dispatching its events meanwhile, so a worker that waits
    // for an answer from that thread gets it and can end.
    void Stop();

    int GetActiveCount();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = true;
    int m_active = 0;
    // The event dispatcher of the thread inside Stop, woken by every Leave.
    QAbstractEventDispatcher* m_stopDispatcher = nullptr;
};
