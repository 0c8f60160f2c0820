#include "platform/ui/ThreadGate.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

CGateLease::CGateLease(CGateLease&& other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}

CGateLease& CGateLease::operator=(CGateLease&& other) noexcept
{
    if (this != &other) {
        Release();
        m_gate = std::exchange(other.m_gate, nullptr);
    }
    return *this;
}

void CGateLease::Release()
{
    if (CThreadGate* gate = std::exchange(m_gate, nullptr)) gate->Leave();
}

BOOL CThreadGate::Enter()
{
    std::lock_guard lock(m_mutex);
    if (m_running) ++m_active;
    return m_running;
}

void CThreadGate::Leave()
{
    // Everything happens under the lock: once Stop has seen the count reach 0, the gate may be destroyed, and
    // no leaving thread may touch it after that.
    std::lock_guard lock(m_mutex);
    --m_active;
    m_changed.notify_all();
    if (m_stopDispatcher) m_stopDispatcher->wakeUp();
}

CGateLease CThreadGate::EnterLease()
{
    return Enter() ? CGateLease(this) : CGateLease();
}

BOOL CThreadGate::StartWorker(std::function<void()> work)
{
    CGateLease lease = EnterLease();
    if (!lease) return FALSE;
    try {
        // When the thread cannot be created the lambda dies unrun and its lease gives the count back.
        std::thread([lease = std::move(lease), work = std::move(work)]() mutable {
            try {
                work();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "worker thread ended by an exception: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "worker thread ended by an exception\n");
            }
            // What the work captured goes before the gate hears of the end, so nothing of it outlives Stop.
            work = nullptr;
            lease.Release();
        }).detach();
    } catch (const std::system_error&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CThreadGate::IsRunning()
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

BOOL CThreadGate::Wait(DWORD ms)
{
    std::unique_lock lock(m_mutex);
    const bool stopped =
        m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running; });
    return !stopped;
}

BOOL CThreadGate::WaitFor(DWORD ms, const std::function<bool()>& woken)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !m_running || woken(); });
    return m_running;
}

void CThreadGate::Wake()
{
    std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

void CThreadGate::Stop()
{
    std::unique_lock lock(m_mutex);
    m_running = false;
    m_changed.notify_all();

    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        m_changed.wait(lock, [this] { return m_active <= 0; });
        return;
    }
    // Sleeps in the event dispatcher until an event arrives or a Leave wakes it; a wake-up that comes before
    // the dispatcher sleeps is kept by the dispatcher, so none is lost.
    QAbstractEventDispatcher* outer = std::exchange(m_stopDispatcher, dispatcher);
    while (m_active > 0) {
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        lock.lock();
    }
    m_stopDispatcher = outer;
}

int CThreadGate::GetActiveCount()
{
    std::lock_guard lock(m_mutex);
    return m_active;
}
