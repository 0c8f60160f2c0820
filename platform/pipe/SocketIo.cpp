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

bool ReadFull(int fd, void* data, size_t size, const Deadline& deadline)
{
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        if (!WaitReady(fd, POLLIN, deadline)) return false;
        const ssize_t n = ::recv(fd, at, size, MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFull(int fd, const void* data, size_t size, const Deadline& deadline)
{
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        if (!WaitReady(fd, POLLOUT, deadline)) return false;
        const ssize_t n = ::send(fd, at, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

CSocket& CSocket::operator=(CSocket&& other) noexcept
{
    if (this != &other) {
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
    m_fd = -1;
}

} // namespace fp::pipe
