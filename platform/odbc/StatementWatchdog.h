#pragma once
// The client's own bound on a statement. The query time-out is the server's: a server that has gone silent
// while the network still carries its connection (a frozen host behind a router, a proxy that holds the
// traffic) never ends the statement. While a Watch lives, one watchdog thread shuts the connection's socket
// down at the deadline, and the blocked call returns with the ordinary database error.
#include "platform/odbc/ConnectionSocket.h"

#include <chrono>
#include <cstdint>

class StatementWatch
{
public:
    // Nothing is watched without a socket.
    StatementWatch(const ConnectionSocket& socket, std::chrono::steady_clock::time_point deadline);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

private:
    std::uint64_t m_id = 0;
};
