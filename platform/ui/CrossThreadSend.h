#pragma once
// The one way a worker thread has the user-interface thread run something and waits for it: a posted event
// carrying the work and a promise. On the user-interface thread the work runs at once. Once closed (the
// receiving window is gone) every waiting and every later send fails at once instead of hanging.
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

class QObject;

class CrossThreadSend
{
public:
    // Binds to the calling thread, which must be the user-interface thread. A sender made closed refuses
    // every send until opened (the window it stands for does not exist yet).
    explicit CrossThreadSend(bool open = true);
    ~CrossThreadSend();
    CrossThreadSend(const CrossThreadSend&) = delete;
    CrossThreadSend& operator=(const CrossThreadSend&) = delete;

    // True when `work` ran to its end on the user-interface thread.
    bool Send(std::function<void()> work);
    bool IsReceiverThread() const { return std::this_thread::get_id() == m_thread; }
    void Open();
    void Close();
    bool IsClosed() const;

private:
    struct Request;

    const std::thread::id m_thread;
    std::unique_ptr<QObject> m_receiver;
    mutable std::mutex m_mutex;
    bool m_closed = false;
    std::set<std::shared_ptr<Request>> m_pending;
};

namespace fp::ui {

// The process's user-interface thread: bound once the application's event loop object exists, released before
// it goes. Message boxes of worker threads travel through it.
void BindUiThread();
void ReleaseUiThread();
// The bound sender, or null when none is bound. A sender once handed out stays valid for the process.
CrossThreadSend* UiThread();
bool IsUiThread();

} // namespace fp::ui
