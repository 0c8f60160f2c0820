#pragma once
// The TCP socket under a driver's connection. The drivers do not tell it, so the connection looks for the one
// stream socket to another host that appeared in the process while it connected (connections are made one at
// a time). With it, a server that stops answering is noticed: TCP keep-alive and a bound on unacknowledged
// data, and the statement watchdog shuts it down.
#include <set>
#include <sys/types.h>

struct ConnectionSocket
{
    int fd = -1;
    ino_t inode = 0; // tells the socket from a later descriptor of the same number
};

// The inodes of the sockets this process has open now.
std::set<ino_t> OpenSocketInodes();
// The one connected TCP socket whose inode is not among `before`; none when there is no such socket, or more
// than one (another thread connected meanwhile).
ConnectionSocket NewTcpSocket(const std::set<ino_t>& before);
// Keep-alive probes after `idleSeconds` of silence, and the connection ends when sent data stays
// unacknowledged for `userTimeoutMs`.
void BoundSilence(const ConnectionSocket& socket, int idleSeconds, unsigned userTimeoutMs);
// Ends the connection's traffic, so that a call blocked on it returns; only while the descriptor is still
// that socket.
void ShutDown(const ConnectionSocket& socket);
