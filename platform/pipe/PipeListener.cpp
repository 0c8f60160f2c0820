/*
 * Claims a pipe for one process and hands out its callers one at a time. Open takes a file lock,
 * then makes the local socket and, if a key was loaded, the TCP one. Accept waits on both;
 * Shutdown, called from another thread, sets a flag in the shared state and shuts the sockets down
 * so that waiting calls return. Connections hold the shared state jointly, so it outlives the
 * listener if they do.
 */
#include "platform/pipe/PipeListener.h"

#include "platform/win/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using fp::pipe::CSocket;

namespace {

// When the local queue is full, a non-blocking connect gets EAGAIN, which CallNamedPipe answers by
// trying again.
constexpr int kBacklog = 64;

// Reads errno, so it has to follow the failed step before another call can change it.
bool Fail(std::string* problem, const std::string& what)
{
    *problem = what + ": " + std::strerror(errno);
    return false;
}

bool ListenLocal(const std::string& path, CSocket& out, std::string* problem)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        *problem = "the socket path " + path + " is too long";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    CSocket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The lock is held: a socket left there belongs to a process that has ended.
    ::unlink(path.c_str());
    // bind refuses a path that exists, even a leftover socket, hence the unlink before it.
    if (!s.IsOpen() || ::bind(s.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s.Fd(), kBacklog) != 0)
        return Fail(problem, "the socket " + path + " cannot be made");
    out = std::move(s);
    return true;
}

bool ListenTcp(const std::string& host, int port, CSocket& out, int& boundPort, std::string* problem)
{
    // Port 0 is let through: the system then picks a free port, which getsockname reports below.
    if (port < 0 || port > 65535) {
        *problem = "no TCP port: " + std::to_string(port);
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With a null host, AI_PASSIVE gives the address that stands for all interfaces.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int e = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
        e != 0) {
        *problem = "the address " + host + " cannot be listened on: " + ::gai_strerror(e);
        return false;
    }
    // Gives Fail a fitting reason if no call in the loop sets one.
    errno = EADDRNOTAVAIL;
    // Stops at the first address that can be listened on; the rest of the list is not used.
    for (addrinfo* a = found; a != nullptr && !out.IsOpen(); a = a->ai_next) {
        CSocket s(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        const int on = 1;
        // SO_REUSEADDR lets a restarted server take its port again while old connections are still
        // in TIME_WAIT.
        if (s.IsOpen() && ::setsockopt(s.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
            ::bind(s.Fd(), a->ai_addr, a->ai_addrlen) == 0 && ::listen(s.Fd(), kBacklog) == 0)
            out = std::move(s);
    }
    ::freeaddrinfo(found);
    if (!out.IsOpen()) return Fail(problem, "the port " + service + " cannot be listened on");

    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(out.Fd(), reinterpret_cast<sockaddr*>(&bound), &size);
    // The family decides which struct holds the port, and ntohs turns its network byte order into
    // a number: the bytes 1F 90 become 8080.
    boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                  : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    return true;
}

// Running out of descriptors or memory passes; anything else the listener was shut down for.
bool IsTransient(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

std::unique_ptr<PipeListener> PipeListener::Open(const std::string& name, const PipeEndpoints& endpoints,
                                                 std::string* problem)
{
    problem->clear();
    if (!fp::IsSafePathComponent(name) || name.find('\\') != std::string::npos) {
        *problem = "no pipe name: " + name;
        return nullptr;
    }
    if (!fp::MakePrivateFolder(endpoints.socketFolder)) {
        *problem = "the folder " + endpoints.socketFolder + " cannot be made for this user alone";
        return nullptr;
    }

    // From here on, returning null destroys a partly made listener. Its destructor removes the
    // socket file only if m_local is open, so a refused second listener leaves the first one's
    // file alone.
    std::unique_ptr<PipeListener> listener(new PipeListener);
    listener->m_shared = std::make_shared<PipeConnection::Shared>();
    listener->m_shared->pipeName = name;
    listener->m_socketPath = endpoints.socketFolder + name;

    const std::string lockPath = listener->m_socketPath + ".lock";
    // The lock has a file of its own because the socket file is removed and made anew. It stays on
    // disk: if it were deleted, two processes could each lock a different file under the same
    // name.
    listener->m_lock = CSocket(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!listener->m_lock.IsOpen()) {
        Fail(problem, "the lock " + lockPath + " cannot be made");
        return nullptr;
    }
    // LOCK_NB makes a held lock fail at once. The system releases it when its holder ends, so a
    // crash does not block the next start.
    if (::flock(listener->m_lock.Fd(), LOCK_EX | LOCK_NB) != 0) {
        *problem = "the pipe " + name + " is served by another program";
        return nullptr;
    }
    if (!ListenLocal(listener->m_socketPath, listener->m_local, problem)) return nullptr;

    std::string keyProblem;
    // A missing or unusable key does not stop the pipe: it is then served on the local socket
    // alone.
    listener->m_shared->key = PipeKey::Load(endpoints.keyFile, &keyProblem);
    if (!keyProblem.empty()) std::fprintf(stderr, "fotopiazza: %s\n", keyProblem.c_str());
    // Other stations reach only a station that can prove the key and check theirs.
    if (listener->m_shared->key &&
        !ListenTcp(endpoints.listenAddress, endpoints.tcpPort, listener->m_tcp, listener->m_tcpPort, problem))
        return nullptr;
    return listener;
}

PipeListener::~PipeListener()
{
    // Only while the lock is held is the socket there ours.
    if (m_local.IsOpen()) ::unlink(m_socketPath.c_str());
}

std::unique_ptr<PipeConnection> PipeListener::Accept()
{
    for (;;) {
        pollfd p[2] = {{m_local.Fd(), POLLIN, 0}, {m_tcp.Fd(), POLLIN, 0}};
        // Without a TCP socket the count is 1, so p[1].revents keeps its initial 0 and the loop
        // below skips it.
        const int n = ::poll(p, m_tcp.IsOpen() ? 2 : 1, -1);
        {
            // Shutdown sets the flag before it shuts the sockets down, so a poll woken by it finds
            // the flag set here.
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->shutDown) return nullptr;
        }
        // After a failure such as an interrupting signal, revents says nothing, so wait again.
        if (n < 0) continue;
        // Returns after one caller, the local socket first; a TCP caller that is ready too stays
        // queued for the next Accept.
        for (int i = 0; i < 2; ++i) {
            if (p[i].revents == 0) continue;
            CSocket s(::accept4(p[i].fd, nullptr, nullptr, SOCK_CLOEXEC));
            if (!s.IsOpen()) {
                if (IsTransient(errno)) {
                    std::fprintf(stderr, "fotopiazza: the pipe %s takes no caller now: %s\n",
                                 m_shared->pipeName.c_str(), std::strerror(errno));
                    // The waiting caller keeps the socket readable, so without a pause the loop
                    // would spin until descriptors or memory are free.
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                continue;
            }
            const bool remote = i == 1;
            if (remote) {
                // Short messages go out at once and are not held back to be joined with later
                // ones.
                const int on = 1;
                ::setsockopt(s.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            }
            // Flag and insertion share one lock: a Shutdown during accept4 has either set the flag
            // already or will find the descriptor in `open`, so no connection escapes it.
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->shutDown) return nullptr;
            m_shared->open.insert(s.Fd());
            return std::make_unique<PipeConnection>(m_shared, std::move(s), remote);
        }
    }
}

void PipeListener::Shutdown()
{
    // ~PipeConnection needs this mutex before its descriptor closes, so every number in `open`
    // stays valid during the loop. The sockets are shut down and not closed: threads waiting on
    // them wake up, and the owners close them later.
    std::lock_guard lock(m_shared->mutex);
    m_shared->shutDown = true;
    for (int fd : m_shared->open)
        ::shutdown(fd, SHUT_RDWR);
    ::shutdown(m_local.Fd(), SHUT_RDWR);
    if (m_tcp.IsOpen()) ::shutdown(m_tcp.Fd(), SHUT_RDWR);
}
