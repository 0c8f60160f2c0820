/*
 * Registers the newest library and its transport in process-wide atomics, so that GetTransport
 * answers any thread without a lock.
 */
#include "printing/AspiLibrary.h"

#include <atomic>

namespace {

std::atomic<CAspiLibrary*> g_library{nullptr};
std::atomic<IScsiTransport*> g_transport{nullptr};

} // namespace

CAspiLibrary::CAspiLibrary(std::unique_ptr<IScsiTransport> transport) : m_transport(std::move(transport))
{
    if (m_transport) {
        // Asked once at start-up, as the layer expects; nothing depends on the answer.
        HostAdapterInfo info;
        m_transport->InquireHostAdapter(0, info);
        m_transport->SetTimeout(kScsiAll, kScsiAll, kScsiAll, kCommandTimeout);
    }
    g_library = this;
    g_transport = m_transport.get();
}

CAspiLibrary::~CAspiLibrary()
{
    // The exchange succeeds only while this object is still the registered one, so the end of an
    // older library leaves a newer one's transport in place.
    CAspiLibrary* self = this;
    if (g_library.compare_exchange_strong(self, nullptr)) g_transport = nullptr;
}

IScsiTransport* CAspiLibrary::GetTransport()
{
    return g_transport;
}
