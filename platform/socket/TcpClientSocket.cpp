#include "platform/socket/TcpClientSocket.h"

#include "platform/pipe/TcpConnect.h"

#include <cerrno>
#include <poll.h>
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
    return m_socket.IsOpen() &&
           fp::pipe::WriteFull(m_socket.Fd(), bytes.data(), bytes.size(), fp::pipe::DeadlineIn(timeoutMs));
}

long TcpClientSocket::Receive(char* buffer, size_t size, unsigned timeoutMs)
{
    if (!m_socket.IsOpen()) return -1;
    const fp::pipe::Deadline deadline = fp::pipe::DeadlineIn(timeoutMs);
    for (;;) {
        if (!fp::pipe::WaitReady(m_socket.Fd(), POLLIN, deadline)) return -1;
        const ssize_t n = ::recv(m_socket.Fd(), buffer, size, MSG_DONTWAIT);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EAGAIN && errno != EINTR) return -1;
    }
}
