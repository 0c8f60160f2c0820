#pragma once
// A TCP connection to a host by name or address, made within a deadline: a name server or a host that does
// not answer cannot hold the caller longer than that.
#include "platform/pipe/SocketIo.h"

#include <string>

namespace fp::pipe {

// A connected socket (non-blocking, as SocketIo's calls expect it) to the first of the host's addresses that
// takes the connection, or a closed one. `socketMade`, when given, is false when the host's addresses were
// found but the system made no socket for any of them, so a caller can tell a system out of sockets from a
// host that cannot be found or reached.
CSocket ConnectTcp(const std::string& host, int port, const Deadline& deadline, bool* socketMade = nullptr);

} // namespace fp::pipe
