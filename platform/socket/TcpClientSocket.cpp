#include "platform/socket/TcpClientSocket.h"

#include "platform/pipe/TcpConnect.h"

#include <algorithm>
#include <cerrno>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

TcpClientSocket::ConnectResult TcpClientSocket::Connect(const std::string& host, int port, unsigned timeoutMs)
{
    m_socket.Close();
    bool socketMade = false;
    m_socket = fp::pipe::ConnectTcp(host, port, fp::pipe::DeadlineIn(timeoutMs), &socketMade);
    if (m_socket.IsOpen()) return ConnectResult::Connected;
    return socketMade ? ConnectResult::NoConnection : ConnectResult::NoSocket;
}

bool TcpClientSocket::Send(const std::string& bytes, unsigned timeoutMs)
{
    if (!m_socket.IsOpen()) return false;
    // The time-out is for a peer that stops taking bytes, not for the whole of a large buffer on a slow line:
    // each piece has its own.
    constexpr size_t kPiece = 64 * 1024;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const size_t n = std::min(kPiece, bytes.size() - at);
        if (!fp::pipe::WriteFull(m_socket.Fd(), bytes.data() + at, n, fp::pipe::DeadlineIn(timeoutMs)))
            return false;
    }
    return true;
}

long TcpClientSocket::Receive(char* buffer, size_t size, unsigned timeoutMs)
{
    if (!m_socket.IsOpen()) return -1;
    int unsent = Unsent();
    fp::pipe::Deadline deadline = fp::pipe::DeadlineIn(timeoutMs);
    for (;;) {
        if (!fp::pipe::WaitReady(m_socket.Fd(), POLLIN, deadline)) {
            // A peer still taking what was sent before is not silent: a large send on a slow line can take
            // longer than the time-out to leave the system's buffers.
            const int now = Unsent();
            if (now <= 0 || now >= unsent) return -1;
            unsent = now;
            deadline = fp::pipe::DeadlineIn(timeoutMs);
            continue;
        }
        const ssize_t n = ::recv(m_socket.Fd(), buffer, size, MSG_DONTWAIT);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EAGAIN && errno != EINTR) return -1;
    }
}

int TcpClientSocket::Unsent() const
{
    int bytes = 0;
    return ::ioctl(m_socket.Fd(), SIOCOUTQ, &bytes) == 0 ? bytes : 0;
}
