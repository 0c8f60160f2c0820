/*
 * Checks one accepted caller, then exchanges messages of known size with it. The connections of a
 * listener share the set of open descriptors and the queue of unproven TCP callers, both guarded
 * by one mutex. Admit comes first; after it, each Read or Write starts a time limit of its own.
 */
#include "platform/pipe/PipeConnection.h"

#include "platform/pipe/PipeHandshake.h"

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

PipeConnection::PipeConnection(std::shared_ptr<Shared> shared, fp::pipe::CSocket socket, bool remote)
    : m_shared(std::move(shared)), m_socket(std::move(socket)), m_remote(remote)
{
}

// Members are destroyed after this body, so the descriptor leaves the set before it is closed. The
// other way round, Shutdown could hit a number already given to another file.
PipeConnection::~PipeConnection()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->open.erase(m_socket.Fd());
}

bool PipeConnection::Admit()
{
    if (m_remote) {
        if (!m_shared->key) return false;
        char first = 0;
        // Peeks, because the handshake still has to read this byte. An error or a closed stream
        // counts as silent too.
        const bool silent = ::recv(m_socket.Fd(), &first, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
        {
            std::lock_guard lock(m_shared->mutex);
            auto& unproven = m_shared->unproven;
            if (unproven.size() >= kMaxUnproven) {
                auto dropped =
                    std::find_if(unproven.begin(), unproven.end(), [](const auto& u) { return u.silent; });
                if (dropped == unproven.end()) dropped = unproven.begin();
                // Its handshake fails at once; its descriptor stays open until it has left the list.
                ::shutdown(dropped->fd, SHUT_RDWR);
                unproven.erase(dropped);
            }
            unproven.push_back({m_socket.Fd(), silent});
        }
        // Runs without the mutex, so other callers can be admitted meanwhile, and one of them may
        // drop this one.
        const bool proved = fp::pipe::ProveKeyAsServer(m_socket.Fd(), *m_shared->key, m_shared->pipeName,
                                                       fp::pipe::DeadlineIn(kHandshakeMs));
        std::lock_guard lock(m_shared->mutex);
        auto& unproven = m_shared->unproven;
        // Finds nothing if a newcomer has already dropped this entry.
        unproven.erase(std::remove_if(unproven.begin(), unproven.end(),
                                      [this](const auto& u) { return u.fd == m_socket.Fd(); }),
                       unproven.end());
        return proved;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(m_socket.Fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool PipeConnection::Read(void* data, size_t size)
{
    return fp::pipe::ReadFull(m_socket.Fd(), data, size, fp::pipe::DeadlineIn(kSilenceMs));
}

// A caller that reads no reply is as silent as one that sends nothing.
bool PipeConnection::Write(const void* data, size_t size)
{
    return fp::pipe::WriteFull(m_socket.Fd(), data, size, fp::pipe::DeadlineIn(kSilenceMs));
}
