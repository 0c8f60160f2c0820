#include "platform/pipe/PipeConnection.h"

#include "platform/pipe/PipeHandshake.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A caller that does not finish the handshake in this time gives its connection up.
constexpr unsigned kHandshakeMs = 10000;

} // namespace

PipeConnection::PipeConnection(std::shared_ptr<Shared> shared, fp::pipe::CSocket socket, bool remote)
    : m_shared(std::move(shared)), m_socket(std::move(socket)), m_remote(remote)
{
}

PipeConnection::~PipeConnection()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->open.erase(m_socket.Fd());
}

bool PipeConnection::Admit()
{
    if (m_remote)
        return m_shared->key && fp::pipe::ProveKeyAsServer(m_socket.Fd(), *m_shared->key, m_shared->pipeName,
                                                           fp::pipe::DeadlineIn(kHandshakeMs));
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(m_socket.Fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool PipeConnection::Read(void* data, size_t size)
{
    return fp::pipe::ReadFull(m_socket.Fd(), data, size, std::nullopt);
}

bool PipeConnection::Write(const void* data, size_t size)
{
    return fp::pipe::WriteFull(m_socket.Fd(), data, size, std::nullopt);
}
