#pragma once
// The process's idle connections. A database that closes gives its connection back; the next opening with the
// same connect string and time-outs takes it instead of connecting again, as a driver manager's pool does. A
// connection is handed to one user at a time, only while it is fit (OdbcConnection::IsReusable at the return,
// IsAlive again at the taking); the pool holds a bounded number, and one idle too long is disconnected at
// the next taking or giving back.
#include "platform/odbc/OdbcConnection.h"

#include <string>

struct PoolKey
{
    std::string connect;
    unsigned loginTimeout = 0;
    unsigned queryTimeout = 0;
    bool operator==(const PoolKey&) const = default;
};

namespace ConnectionPool {

// An idle connection made for `key`, alive; one not connected when there is none.
OdbcConnection Take(const PoolKey& key);
// Keeps the connection for `key` if it is fit to serve again; disconnects it otherwise.
void GiveBack(const PoolKey& key, OdbcConnection connection);

} // namespace ConnectionPool
