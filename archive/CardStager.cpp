/*
 * Worker threads claim pictures in list order through m_next, stage them outside the lock and
 * publish the result in m_staged and m_ready. Take moves m_asked forward, which lets the threads
 * go further, then waits for its own slot. One mutex guards this state, and one condition variable
 * wakes both sides.
 */
#include "archive/CardStager.h"

#include <system_error>

CardStager::CardStager(const std::vector<std::string>& pictures, Stage stage, Discard discard,
                       unsigned threads, std::size_t ahead)
    : m_pictures(pictures), m_stage(std::move(stage)), m_discard(std::move(discard)), m_ahead(ahead),
      m_staged(pictures.size()), m_ready(pictures.size(), 0)
{
    // Fewer threads than asked for only make the staging slower; with none there is no import.
    try {
        for (unsigned i = 0; i < (threads ? threads : 1); ++i)
            m_threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        if (m_threads.empty()) throw;
    }
}

CardStager::~CardStager()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    // The threads are joined by now, so the slots are read without the lock; an empty name has
    // nothing to discard.
    for (std::size_t i = m_taken; i < m_staged.size(); ++i)
        if (m_ready[i] && !m_staged[i].empty()) m_discard(m_staged[i]);
}

std::string CardStager::Take(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    m_asked = index + 1;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_ready[index] != 0; });
    m_taken = index + 1;
    std::string staged = std::move(m_staged[index]);
    lock.unlock();
    return staged;
}

bool CardStager::Ready(std::size_t index)
{
    std::lock_guard lock(m_mutex);
    return index < m_ready.size() && m_ready[index];
}

void CardStager::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // With m_asked 3 and m_ahead 2, pictures up to index 4 may be taken up; index 5 waits for
        // the next Take.
        m_changed.wait(
            lock, [&] { return m_stopping || m_next >= m_pictures.size() || m_next < m_asked + m_ahead; });
        if (m_stopping || m_next >= m_pictures.size()) return;
        const std::size_t index = m_next++;
        lock.unlock();
        std::string staged = m_stage(m_pictures[index]);
        lock.lock();
        m_staged[index] = std::move(staged);
        m_ready[index] = 1;
        m_changed.notify_all();
    }
}
