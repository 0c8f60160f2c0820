#pragma once
// One handler that tests install in place of the operator, read and replaced from any thread. A caller keeps
// the handler it got alive while it runs, even if the test replaces it meanwhile.
#include <memory>
#include <mutex>

namespace fp::ui {

template <class Handler> class HandlerSlot
{
public:
    // An empty handler clears the slot.
    void Set(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_handler = handler ? std::make_shared<Handler>(std::move(handler)) : nullptr;
    }
    std::shared_ptr<Handler> Get()
    {
        std::lock_guard lock(m_mutex);
        return m_handler;
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<Handler> m_handler;
};

} // namespace fp::ui
