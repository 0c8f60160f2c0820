#pragma once
// Whole reads and writes on the stream sockets of the pipes, each with a deadline or none. A peer that has
// gone makes the call fail; it never raises SIGPIPE.
#include <chrono>
#include <cstddef>
#include <optional>

namespace fp::pipe {

using Clock = std::chrono::steady_clock;
// None: as long as it takes (until the peer or a shutdown of the socket ends it).
using Deadline = std::optional<Clock::time_point>;

Deadline DeadlineIn(unsigned milliseconds);

// Waits until the socket is ready for `events` (poll's bits); false when the deadline passes first.
bool WaitReady(int fd, short events, const Deadline& deadline);
// Exactly `size` bytes; false at the end of the stream, on an error or at the deadline.
bool ReadFull(int fd, void* data, size_t size, const Deadline& deadline);
bool WriteFull(int fd, const void* data, size_t size, const Deadline& deadline);

// Owns one descriptor.
class CSocket
{
public:
    CSocket() = default;
    explicit CSocket(int fd) : m_fd(fd) {}
    CSocket(CSocket&& other) noexcept : m_fd(other.Release()) {}
    CSocket& operator=(CSocket&& other) noexcept;
    ~CSocket() { Close(); }

    int Fd() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    int Release();
    void Close();

private:
    int m_fd = -1;
};

} // namespace fp::pipe
