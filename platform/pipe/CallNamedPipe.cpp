#include "platform/pipe/CallNamedPipe.h"

#include "platform/pipe/PipeHandshake.h"
#include "platform/pipe/PipeName.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using fp::pipe::CSocket;
using fp::pipe::Deadline;

namespace {

// How often a caller tries again while every instance of a local server is busy.
constexpr auto kBusyRetry = std::chrono::milliseconds(20);

bool Expired(const Deadline& deadline)
{
    return fp::pipe::Clock::now() >= *deadline;
}

CSocket ConnectLocal(const std::string& path, const Deadline& deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return {};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    for (;;) {
        CSocket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!s.IsOpen()) return {};
        if (::connect(s.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // The folder is this user's alone; the server's user is checked all the same.
            ucred peer{};
            socklen_t size = sizeof peer;
            if (::getsockopt(s.Fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
                return {};
            return s;
        }
        // A full backlog: every instance is busy, and the caller waits for one until its time is up.
        if (errno != EAGAIN || Expired(deadline)) return {};
        std::this_thread::sleep_for(kBusyRetry);
    }
}

// The addresses of the host, or null. A name server may keep getaddrinfo far longer than a call may take:
// a name is looked up on a thread of its own, and a lookup still running at the deadline ends by itself
// later and frees what it found.
std::shared_ptr<const addrinfo> Resolve(const std::string& host, int port, const Deadline& deadline)
{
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
    return std::shared_ptr<const addrinfo>(lookup, lookup->found);
}

CSocket ConnectTcp(const std::string& host, int port, const Deadline& deadline)
{
    if (port <= 0 || port > 65535) return {};
    const std::shared_ptr<const addrinfo> found = Resolve(host, port, deadline);
    CSocket connected;
    for (const addrinfo* a = found.get(); a != nullptr && !connected.IsOpen() && !Expired(deadline);
         a = a->ai_next) {
        CSocket s(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol));
        if (!s.IsOpen()) continue;
        if (::connect(s.Fd(), a->ai_addr, a->ai_addrlen) != 0) {
            int error = errno;
            if (error == EINPROGRESS && fp::pipe::WaitReady(s.Fd(), POLLOUT, deadline)) {
                socklen_t size = sizeof error;
                ::getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &error, &size);
            }
            if (error != 0) continue;
        }
        const int on = 1;
        ::setsockopt(s.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        connected = std::move(s);
    }
    return connected;
}

} // namespace

bool CallNamedPipe(const std::string& pipeName, const PipeEndpoints& endpoints, const void* request,
                   size_t requestSize, void* reply, size_t replySize, unsigned timeoutMs)
{
    const std::optional<PipeAddress> address = ParsePipeName(pipeName);
    if (!address) return false;
    const Deadline deadline = fp::pipe::DeadlineIn(timeoutMs);

    CSocket s;
    if (address->IsLocal()) {
        s = ConnectLocal(endpoints.socketFolder + address->name, deadline);
    } else {
        std::string problem;
        const std::optional<PipeKey> key = PipeKey::Load(endpoints.keyFile, &problem);
        if (!key) {
            if (!problem.empty()) std::fprintf(stderr, "fotopiazza: %s\n", problem.c_str());
            return false;
        }
        s = ConnectTcp(address->host, endpoints.tcpPort, deadline);
        if (s.IsOpen() && !fp::pipe::ProveKeyAsCaller(s.Fd(), *key, address->name, deadline)) s.Close();
    }
    return s.IsOpen() && fp::pipe::WriteFull(s.Fd(), request, requestSize, deadline) &&
           fp::pipe::ReadFull(s.Fd(), reply, replySize, deadline);
}
