/*
 * Opens a TCP connection by trying a host's addresses in turn. Resolve makes the address list,
 * first reading the host as a numeric address and then, if that fails, looking the name up on a
 * detached thread. ConnectTcp walks the list with non-blocking sockets and returns the first one
 * that connects.
 */
#include "platform/pipe/TcpConnect.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace fp::pipe {

namespace {

bool Expired(const Deadline& deadline)
{
    return Clock::now() >= *deadline;
}

// The addresses of the host, or null. A name server may keep getaddrinfo far longer than a call may take:
// a name is looked up on a thread of its own, and a lookup still running at the deadline ends by itself
// later and frees what it found.
std::shared_ptr<const addrinfo> Resolve(const std::string& host, int port, const Deadline& deadline)
{
    // Held jointly by the lookup thread, the waiting caller and the list handed out. A lookup that
    // outlives its caller therefore still has a mutex to lock, and the last holder frees the
    // addresses.
    struct Lookup
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        addrinfo* found = nullptr;
        ~Lookup()
        {
            if (found) ::freeaddrinfo(found);
        }
    };
    const auto lookup = std::make_shared<Lookup>();
    const std::string service = std::to_string(port);
    const auto run = [lookup, host, service](int flags) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV | flags;
        addrinfo* found = nullptr;
        const bool ok = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0;
        std::lock_guard lock(lookup->mutex);
        lookup->found = ok ? found : nullptr;
        lookup->finished = true;
        lookup->done.notify_all();
    };
    // An address needs no name server.
    run(AI_NUMERICHOST);
    if (!lookup->found) {
        // The numeric attempt has already set this; left true, it would end the wait below before
        // the name was looked up.
        lookup->finished = false;
        try {
            std::thread(run, 0).detach();
        } catch (const std::system_error&) {
            return nullptr;
        }
        std::unique_lock lock(lookup->mutex);
        if (!lookup->done.wait_until(lock, *deadline, [&] { return lookup->finished; })) return nullptr;
    }
    if (!lookup->found) return nullptr;
    // Points at the address list but shares ownership of the whole Lookup, whose destructor frees
    // the list.
    return std::shared_ptr<const addrinfo>(lookup, lookup->found);
}

} // namespace

CSocket ConnectTcp(const std::string& host, int port, const Deadline& deadline, bool* socketMade)
{
    if (socketMade) *socketMade = true;
    if (port <= 0 || port > 65535) return {};
    const std::shared_ptr<const addrinfo> found = Resolve(host, port, deadline);
    CSocket connected;
    bool tried = false;
    bool made = false;
    for (const addrinfo* a = found.get(); a != nullptr && !connected.IsOpen() && !Expired(deadline);
         a = a->ai_next) {
        tried = true;
        CSocket s(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol));
        if (!s.IsOpen()) continue;
        made = true;
        if (::connect(s.Fd(), a->ai_addr, a->ai_addrlen) != 0) {
            int error = errno;
            // A non-blocking connect ends later: once the socket is writable, SO_ERROR replaces
            // EINPROGRESS with 0 or the failure. If the wait fails, EINPROGRESS stays and this
            // address is given up.
            if (error == EINPROGRESS && WaitReady(s.Fd(), POLLOUT, deadline)) {
                socklen_t size = sizeof error;
                ::getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &error, &size);
            }
            if (error != 0) continue;
        }
        const int on = 1;
        ::setsockopt(s.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        connected = std::move(s);
    }
    // An empty list, or a deadline that passed before the first attempt, leaves this true.
    if (socketMade) *socketMade = made || !tried;
    return connected;
}

} // namespace fp::pipe
