/*
 * Makes one request-and-reply call over a connection of its own. The parsed name picks the way:
 * "." leads to a Unix socket whose server must run as this user, another host to TCP and the key
 * handshake. One deadline is passed to connecting, handshake and transfer alike, so a slow step
 * leaves less time for the next.
 */
#include "platform/pipe/CallNamedPipe.h"

#include "platform/pipe/PipeHandshake.h"
#include "platform/pipe/PipeName.h"
#include "platform/pipe/TcpConnect.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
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
    // The closing zero must fit too: where sun_path has 108 bytes, a path of 107 characters passes
    // and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path) return {};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    for (;;) {
        // A new socket for each try. It is non-blocking, so a full backlog gives EAGAIN at once
        // and the loop keeps control of the time.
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
        s = fp::pipe::ConnectTcp(address->host, endpoints.tcpPort, deadline);
        // Closing the socket makes a failed handshake look like a failed connection, so the
        // request below is not sent.
        if (s.IsOpen() && !fp::pipe::ProveKeyAsCaller(s.Fd(), *key, address->name, deadline)) s.Close();
    }
    return s.IsOpen() && fp::pipe::WriteFull(s.Fd(), request, requestSize, deadline) &&
           fp::pipe::ReadFull(s.Fd(), reply, replySize, deadline);
}
