/*
 * Publishes the owned spooler through an atomic pointer, which does not keep it alive for callers
 * of Get.
 */
#include "platform/spool/SystemSpool.h"

#include <atomic>

namespace {

std::atomic<IPrintSpool*> g_spool{nullptr};

} // namespace

SystemSpool::SystemSpool(std::unique_ptr<IPrintSpool> spool) : m_spool(std::move(spool))
{
    g_spool = m_spool.get();
}

SystemSpool::~SystemSpool()
{
    IPrintSpool* mine = m_spool.get();
    // Clears the pointer only while it is still this object's, so a newer one stays published.
    g_spool.compare_exchange_strong(mine, nullptr);
}

IPrintSpool* SystemSpool::Get()
{
    return g_spool;
}
