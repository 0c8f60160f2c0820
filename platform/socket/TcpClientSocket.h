#pragma once
// A blocking TCP client socket: connect to a host and port, send whole buffers, receive what arrives. Every
// wait has a time-out, so a host or server that goes silent cannot hold the caller for good, and a peer that
// has gone makes a call fail instead of raising SIGPIPE.
#include "platform/pipe/SocketIo.h"

#include <cstddef>
#include <string>

class TcpClientSocket
{
public:
    enum class ConnectResult
    {
        Connected,
        NoSocket, // the system could not make a socket
        NoConnection,
    };

    ConnectResult Connect(const std::string& host, int port, unsigned timeoutMs);
    bool IsOpen() const { return m_socket.IsOpen(); }
    void Close() { m_socket.Close(); }

    // Sends all of the bytes; false when the connection fails or the peer stops taking them for the time-out.
    bool Send(const std::string& bytes, unsigned timeoutMs);
    // Up to `size` bytes as soon as some arrive: their count; 0 when the peer has closed the connection;
    // -1 on an error, or when for the time-out nothing arrived and the peer took none of the bytes sent.
    long Receive(char* buffer, size_t size, unsigned timeoutMs);

private:
    // The bytes sent that the peer has not yet acknowledged.
    int Unsent() const;

    fp::pipe::CSocket m_socket;
};
