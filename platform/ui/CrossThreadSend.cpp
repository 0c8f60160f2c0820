/*
 * Passes work from other threads to the thread that made the sender and blocks each caller until
 * there is an answer. Send records a request as pending and posts an event for it; whichever of
 * that event and Close takes the request out of the set, under the mutex, decides its answer. The
 * functions at the end manage one such sender for the process's user-interface thread, under a
 * mutex of their own.
 */
#include "platform/ui/CrossThreadSend.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <future>
#include <vector>

#include <QThread>

struct CrossThreadSend::Request
{
    std::function<void()> work;
    std::promise<bool> done;
    std::atomic<bool> settled = false;

    // Exactly one of "ran", "failed" and "cancelled" answers the waiting thread.
    void Settle(bool result)
    {
        // A second set_value on a promise would throw, so only the first caller to flip the flag
        // gets through.
        if (!settled.exchange(true)) done.set_value(result);
    }
};

// The receiver object belongs to the constructing thread, which is why queued work runs there.
CrossThreadSend::CrossThreadSend(bool open)
    : m_thread(std::this_thread::get_id()), m_receiver(std::make_unique<QObject>()), m_closed(!open)
{
}

CrossThreadSend::~CrossThreadSend()
{
    Close();
}

bool CrossThreadSend::IsClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void CrossThreadSend::Open()
{
    std::lock_guard lock(m_mutex);
    m_closed = false;
}

void CrossThreadSend::Close()
{
    std::set<std::shared_ptr<Request>> pending;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        // Emptying the set makes events already queued skip their work, and lets the promises be
        // settled outside the lock.
        pending.swap(m_pending);
    }
    for (const auto& r : pending)
        r->Settle(false);
}

bool CrossThreadSend::Send(std::function<void()> work)
{
    // Queuing and then waiting on this thread would block the loop that has to run the work. Here
    // an exception from the work reaches the caller; from queued work it becomes false.
    if (IsReceiverThread()) {
        if (IsClosed()) return false;
        work();
        return true;
    }

    auto request = std::make_shared<Request>();
    request->work = std::move(work);
    std::future<bool> answer = request->done.get_future();
    {
        std::lock_guard lock(m_mutex);
        // Checked under the same lock as the insertion, so Close either finds this request or has
        // already caused its refusal.
        if (m_closed) return false;
        m_pending.insert(request);
    }
    QMetaObject::invokeMethod(
        m_receiver.get(),
        [this, request] {
            {
                std::lock_guard lock(m_mutex);
                if (m_pending.erase(request) == 0) return; // cancelled by Close() before it could run
            }
            // Close no longer sees the request, so work that has started finishes and gives its
            // own result. The mutex is free here, so the work may itself call Send.
            bool ran = false;
            try {
                request->work();
                ran = true;
            } catch (...) {
            }
            request->Settle(ran);
        },
        Qt::QueuedConnection);
    return answer.get();
}

namespace fp::ui {
namespace {
std::mutex g_bindMutex;
CrossThreadSend* g_ui = nullptr;
// Senders stay alive once made: a worker may still be inside Send() on one that was released.
std::vector<std::unique_ptr<CrossThreadSend>>& Senders()
{
    static std::vector<std::unique_ptr<CrossThreadSend>> senders;
    return senders;
}
} // namespace

void BindUiThread()
{
    std::lock_guard lock(g_bindMutex);
    // Binding again from the same thread keeps an open sender; a closed one, or one of another
    // thread, is replaced.
    if (g_ui && !g_ui->IsClosed() && g_ui->IsReceiverThread()) return;
    Senders().push_back(std::make_unique<CrossThreadSend>());
    g_ui = Senders().back().get();
}

void ReleaseUiThread()
{
    std::lock_guard lock(g_bindMutex);
    if (g_ui) g_ui->Close();
    g_ui = nullptr;
}

CrossThreadSend* UiThread()
{
    std::lock_guard lock(g_bindMutex);
    return g_ui;
}

bool IsUiThread()
{
    if (CrossThreadSend* ui = UiThread()) return ui->IsReceiverThread();
    return QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread();
}

} // namespace fp::ui
