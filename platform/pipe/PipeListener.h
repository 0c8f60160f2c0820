#pragma once
// Serves one pipe of this station: its local socket and, on a station that holds the stations' key, its TCP
// port. One process serves a pipe: a second listener for the same pipe is refused and never takes the first
// one's socket.
#include "platform/pipe/PipeConnection.h"
#include "platform/pipe/PipeEndpoints.h"

#include <memory>
#include <string>

class PipeListener
{
public:
    // `name` is the pipe's name (ParsePipeName's). Null when the pipe is served already or cannot be made;
    // `problem` says why.
    static std::unique_ptr<PipeListener> Open(const std::string& name, const PipeEndpoints& endpoints,
                                              std::string* problem);
    ~PipeListener();
    PipeListener(const PipeListener&) = delete;
    PipeListener& operator=(const PipeListener&) = delete;

    // Waits for the next caller, not yet admitted; null once Shutdown was called.
    std::unique_ptr<PipeConnection> Accept();
    // From any thread: Accept returns null, every connection's reads and writes fail, no caller gets through.
    void Shutdown();

    // The port the listener took; 0 without a TCP listener.
    int TcpPort() const { return m_tcpPort; }

private:
    PipeListener() = default;

    std::shared_ptr<PipeConnection::Shared> m_shared;
    fp::pipe::CSocket m_lock; // held while this process serves the pipe
    fp::pipe::CSocket m_local;
    fp::pipe::CSocket m_tcp;
    std::string m_socketPath;
    int m_tcpPort = 0;
};
