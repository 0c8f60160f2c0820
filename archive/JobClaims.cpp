#include "archive/JobClaims.h"

#include "archive/DatabaseAccess.h"
#include "platform/odbc/AdvisoryLock.h"
#include "platform/odbc/DBException.h"

#include <cstdint>

namespace {

// The first number of every advisory lock of a print job, so that the jobs' keys meet no other lock of the
// database.
constexpr int kJobLockSpace = 0x46504a42; // "FPJB"

} // namespace

JobClaims& JobClaims::Station()
{
    static JobClaims claims;
    return claims;
}

CDatabase* JobClaims::LockConnection(bool& bReachable)
{
    bReachable = true;
    const std::string connect = ArchiveConnectString();
    if (m_pLocks && connect == m_strConnect) return m_bAdvisory ? m_pLocks.get() : nullptr;
    // Claims are of one archive: another one starts with none.
    if (connect != m_strConnect) m_claimed.clear();
    m_strConnect = connect;
    m_pLocks.reset();
    try {
        auto database = std::make_unique<CDatabase>();
        // The claims' locks live as long as their session: it is never shared and ends when dropped.
        database->SetPooling(false);
        database->OpenEx(connect);
        m_bAdvisory = database->Dialect().Engine() == SqlEngine::PostgreSQL;
        m_pLocks = std::move(database);
    } catch (const CDBException&) {
        bReachable = false;
        return nullptr;
    }
    return m_bAdvisory ? m_pLocks.get() : nullptr;
}

BOOL JobClaims::TryClaim(LONG nJobId)
{
    std::lock_guard lock(m_mutex);
    if (m_claimed.count(nJobId)) return FALSE;
    bool bReachable = true;
    if (CDatabase* locks = LockConnection(bReachable)) {
        try {
            if (!TryAdvisoryLock(locks->Connection(), kJobLockSpace, static_cast<std::int32_t>(nJobId)))
                return FALSE;
        } catch (const CDBException&) {
            // A lost connection holds no lock any more: the next claim connects again.
            m_pLocks.reset();
            return FALSE;
        }
    } else if (!bReachable) {
        return FALSE;
    }
    m_claimed.insert(nJobId);
    return TRUE;
}

void JobClaims::Release(LONG nJobId)
{
    std::lock_guard lock(m_mutex);
    if (!m_claimed.erase(nJobId)) return;
    if (m_pLocks && m_bAdvisory) {
        try {
            ReleaseAdvisoryLock(m_pLocks->Connection(), kJobLockSpace, static_cast<std::int32_t>(nJobId));
        } catch (const CDBException&) {
            m_pLocks.reset();
        }
    }
}

BOOL JobClaims::IsClaimed(LONG nJobId)
{
    std::lock_guard lock(m_mutex);
    return m_claimed.count(nJobId) ? TRUE : FALSE;
}
