/*
 * Finds the socket a connection attempt opened by comparing the process's sockets before and after
 * it, then tunes that socket or shuts it down. The caller takes OpenSocketInodes before connecting
 * and hands the set to NewTcpSocket afterwards. Descriptor numbers are reused, so BoundSilence and
 * ShutDown first check descriptor and inode together.
 */
#include "platform/odbc/ConnectionSocket.h"

#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct OpenSocket
{
    int fd;
    ino_t inode;
};

// When /proc cannot be read the list is empty, and NewTcpSocket then finds nothing.
std::vector<OpenSocket> OpenSockets()
{
    std::vector<OpenSocket> sockets;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return sockets;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers.
        if (end == entry->d_name || *end) continue;
        struct stat st;
        if (fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode))
            sockets.push_back({static_cast<int>(fd), st.st_ino});
    }
    closedir(folder);
    return sockets;
}

bool IsConnectedTcp(int fd)
{
    int type = 0;
    socklen_t size = sizeof type;
    sockaddr_storage peer{};
    socklen_t peerSize = sizeof peer;
    // getpeername fails on a listening or unconnected socket; the family test leaves out
    // Unix-domain sockets.
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM &&
           getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
           (peer.ss_family == AF_INET || peer.ss_family == AF_INET6);
}

bool StillThere(const ConnectionSocket& socket)
{
    struct stat st;
    return socket.fd >= 0 && fstat(socket.fd, &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == socket.inode;
}

} // namespace

std::set<ino_t> OpenSocketInodes()
{
    std::set<ino_t> inodes;
    for (const OpenSocket& s : OpenSockets())
        inodes.insert(s.inode);
    return inodes;
}

ConnectionSocket NewTcpSocket(const std::set<ino_t>& before)
{
    ConnectionSocket found;
    for (const OpenSocket& s : OpenSockets()) {
        if (before.count(s.inode) || !IsConnectedTcp(s.fd)) continue;
        // With two candidates there is no telling which is the driver's, so neither is returned.
        if (found.fd >= 0) return {};
        found = {s.fd, s.inode};
    }
    return found;
}

void BoundSilence(const ConnectionSocket& socket, int idleSeconds, unsigned userTimeoutMs)
{
    if (!StillThere(socket)) return;
    const int on = 1;
    // With 10 idle seconds, three probes 5 s apart end a silent connection after about 10 + 3 * 5
    // = 25 s. A nonzero TCP_USER_TIMEOUT overrides the probe count in that decision.
    const int interval = 5;
    const int probes = 3;
    setsockopt(socket.fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    setsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(socket.fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(socket.fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
}

void ShutDown(const ConnectionSocket& socket)
{
    // shutdown leaves the descriptor open, so its number cannot pass to another socket while the
    // driver still uses it.
    if (StillThere(socket)) shutdown(socket.fd, SHUT_RDWR);
}
