#pragma once
// The print jobs this station is working on. A job is claimed before its take marks it printing and stays
// claimed until its rows are deleted or put back, or it is dropped; no other spooler of this process may take
// it, and recovery leaves it alone. On a shared PostgreSQL archive the claim is also an advisory lock on the
// job's [ID], held by a connection kept for the claims, so no other station takes or puts it back either; a
// station that ends loses its locks with its connection, and its rows return at the next recovery.
#include "platform/odbc/Database.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

class JobClaims
{
public:
    // This process's claims.
    static JobClaims& Station();

    // FALSE when the job is claimed already, here or by another station, or the archive cannot be reached.
    BOOL TryClaim(LONG nJobId);
    void Release(LONG nJobId);
    BOOL IsClaimed(LONG nJobId);

private:
    // The claims' own connection for the archive of this moment, or null on an engine without advisory locks
    // or when it cannot be reached. Raises nothing.
    CDatabase* LockConnection(bool& bReachable);

    std::mutex m_mutex;
    std::set<LONG> m_claimed;
    std::string m_strConnect; // the archive of the claims
    bool m_bAdvisory = false;
    std::unique_ptr<CDatabase> m_pLocks;
};
