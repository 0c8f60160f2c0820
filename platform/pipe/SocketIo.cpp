/*
 * Moves an exact number of bytes over a socket before a deadline. ReadFull and WriteFull pass
 * their system call to Transfer, which waits in WaitReady and then tries without blocking until
 * all is through. The deadline is a point in time, so data arriving in many pieces gains no extra
 * time.
 */
#include "platform/pipe/SocketIo.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fp::pipe {

Deadline DeadlineIn(unsigned milliseconds)
{
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

bool WaitReady(int fd, short events, const Deadline& deadline)
{
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Rounded up, or 0.4 ms left would become 0 and count as expired. It is worked out
            // anew in each round, so an interrupted poll waits only for the rest.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) return false;
            timeout = static_cast<int>(left);
        }
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, timeout);
        if (n > 0) return true; // errors and hang-ups too: the read or write that follows reports them
        if (n < 0 && errno != EINTR) return false;
    }
}

namespace {

// Moves bytes in or out with `io` (recv or send, never blocking) until all are through.
template <typename Byte, typename Io>
bool Transfer(int fd, short events, Byte* at, size_t size, const Deadline& deadline, Io io)
{
    while (size > 0) {
        if (!WaitReady(fd, events, deadline)) return false;
        const ssize_t n = io(at, size);
        if (n == 0) return false;
        if (n < 0) {
            // Readiness may have passed or a signal come in between: wait again.
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ReadFull(int fd, void* data, size_t size, const Deadline& deadline)
{
    return Transfer(fd, POLLIN, static_cast<char*>(data), size, deadline,
                    [fd](char* at, size_t n) { return ::recv(fd, at, n, MSG_DONTWAIT); });
}

bool WriteFull(int fd, const void* data, size_t size, const Deadline& deadline)
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would by default
    // end the process.
    return Transfer(
        fd, POLLOUT, static_cast<const char*>(data), size, deadline,
        [fd](const char* at, size_t n) { return ::send(fd, at, n, MSG_DONTWAIT | MSG_NOSIGNAL); });
}

CSocket& CSocket::operator=(CSocket&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far would leak without this.
        Close();
        m_fd = other.Release();
    }
    return *this;
}

int CSocket::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void CSocket::Close()
{
    if (m_fd >= 0) ::close(m_fd);
    // Makes a second Close do nothing, where it could otherwise close a number already in use
    // again.
    m_fd = -1;
}

} // namespace fp::pipe
