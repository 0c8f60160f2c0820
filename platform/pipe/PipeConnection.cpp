#include "platform/pipe/PipeConnection.h"

#include "platform/pipe/PipeHandshake.h"

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

CPipeConnection::CPipeConnection(std::shared_ptr<Shared> shared, fp::pipe::CSocket socket, bool remote)
    : m_shared(std::move(shared)), m_socket(std::move(socket)), m_remote(remote)
{
}

CPipeConnection::~CPipeConnection()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->open.erase(m_socket.Fd());
}

bool CPipeConnection::Admit()
{
    if (m_remote) {
        if (!m_shared->key) return false;
        {
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->unproven.size() >= kMaxUnproven) {
                // Its handshake fails at once; its descriptor stays open until it has left the list.
                ::shutdown(m_shared->unproven.front(), SHUT_RDWR);
                m_shared->unproven.pop_front();
            }
            m_shared->unproven.push_back(m_socket.Fd());
        }
        const bool proved = fp::pipe::ProveKeyAsServer(m_socket.Fd(), *m_shared->key, m_shared->pipeName,
                                                       fp::pipe::DeadlineIn(kHandshakeMs));
        std::lock_guard lock(m_shared->mutex);
        auto& unproven = m_shared->unproven;
        unproven.erase(std::remove(unproven.begin(), unproven.end(), m_socket.Fd()), unproven.end());
        return proved;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(m_socket.Fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool CPipeConnection::Read(void* data, size_t size)
{
    return fp::pipe::ReadFull(m_socket.Fd(), data, size, fp::pipe::DeadlineIn(kSilenceMs));
}

// A caller that reads no reply is as silent as one that sends nothing.
bool CPipeConnection::Write(const void* data, size_t size)
{
    return fp::pipe::WriteFull(m_socket.Fd(), data, size, fp::pipe::DeadlineIn(kSilenceMs));
}
