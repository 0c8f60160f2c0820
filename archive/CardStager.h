#pragma once
// The pictures of a card made ready (copied or re-encoded, with their trailers, on disk under temporary
// names) on several threads, a bounded number ahead of the one who files them, one at a time in list order.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CardStager
{
public:
    // The staged file of a picture, or empty when it was not stored. It must not throw.
    using Stage = std::function<std::string(const std::string& picture)>;
    // Drops a staged file that nobody took.
    using Discard = std::function<void(const std::string& staged)>;

    // Starts `threads` threads that stage the pictures in list order, at most `ahead` beyond the one the
    // filer waits for or files (0: one picture at a time).
    CardStager(const std::vector<std::string>& pictures, Stage stage, Discard discard, unsigned threads,
               std::size_t ahead);
    // Stops the threads after the pictures they hold and discards what was staged but not taken.
    ~CardStager();
    CardStager(const CardStager&) = delete;
    CardStager& operator=(const CardStager&) = delete;

    // The staged file of picture `index`, waiting for it; indexes are taken 0, 1, 2 ... each once.
    std::string Take(std::size_t index);
    // True when picture `index` is staged and Take would not wait.
    bool Ready(std::size_t index);

private:
    void Work();

    const std::vector<std::string>& m_pictures;
    Stage m_stage;
    Discard m_discard;
    std::size_t m_ahead;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_staged;
    std::vector<char> m_ready;
    std::size_t m_next = 0;  // the next picture a thread takes up
    std::size_t m_asked = 0; // pictures the filer has asked for
    std::size_t m_taken = 0; // pictures handed to the filer
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
