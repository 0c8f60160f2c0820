/*
 * Sends each driver's SCSI commands to one address, one at a time, and finds that address by
 * probing the enabled ones. A search sets the address fields first, then calls UnitReady to see
 * whether anything answers, and then the driver's own Detect. Most other virtual methods are
 * neutral defaults, so a class that overrides nothing detects nothing and prints nothing. The job
 * lock and the command mutex are independent: a thread without the job lock can still send a
 * command between two of the job's.
 */
#include "printing/SCSIPrt.h"

#include "printing/AspiLibrary.h"
#include "printing/ScsiTargets.h"

#include <algorithm>

namespace {

constexpr BYTE kTestUnitReady[6] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

} // namespace

DWORD CSCSIPrt::GetType()
{
    return 0;
}

void CSCSIPrt::SetupFromResource(int copies, int, int, int, int, int)
{
    m_nCopies = copies;
}

void CSCSIPrt::SetupFromFile(int copies, int, int, int, int, const char*)
{
    m_nCopies = copies;
}

int CSCSIPrt::Print(CImage&, int, int, int, int)
{
    return 0;
}

MediaCode CSCSIPrt::GetMediaInfo(MEDIAINFO*, int* systemPrinter)
{
    if (systemPrinter) *systemPrinter = 0;
    m_nMediaCode = kMediaUndefined;
    return m_nMediaCode;
}

void CSCSIPrt::NotifyListener(const std::string& text, int code)
{
    if (m_pListener) m_pListener->Notify(text, code, m_nAdapter, m_nTarget);
}

BOOL CSCSIPrt::AskListener(const std::string& text, int code)
{
    // Without a listener the question counts as answered yes.
    return m_pListener ? m_pListener->Ask(text, code, m_nAdapter, m_nTarget) : TRUE;
}

void CSCSIPrt::OnCopiesPrinted(int) {}

std::string CSCSIPrt::GetName()
{
    return {};
}

BOOL CSCSIPrt::ClassStartup()
{
    return TRUE;
}

void CSCSIPrt::ClassShutdown() {}

BOOL CSCSIPrt::Detect()
{
    return FALSE;
}

BOOL CSCSIPrt::RequestStatus()
{
    return FALSE;
}

BOOL CSCSIPrt::UnitReady()
{
    // Adapter 7 stands for system printers, so unless a driver overrides this method the search
    // loop in OpenFirstPresent passes over them.
    if (m_nAdapter >= kSystemPrinterAdapter) return FALSE;
    // An error status means that a device answered.
    const ScsiStatus status = ExecuteScsiCommand(kTestUnitReady, ScsiDirection::None, nullptr, 0);
    return status == SS_COMP || status == SS_ERR;
}

BOOL CSCSIPrt::OpenAddress(int adapter, int target, int lun, BOOL verify)
{
    m_nAdapter = adapter;
    m_nTarget = target;
    m_nLun = lun;
    // The address stays set even when the result is FALSE; without verify nothing is sent and the
    // result is FALSE too.
    return verify && UnitReady() && Detect();
}

BOOL CSCSIPrt::OpenFirstPresent()
{
    ScsiTargetFlags enabled;
    ReadScsiTargets(enabled);
    const auto isEnabled = [&](int adapter, int target) {
        return adapter >= 0 && adapter < kScsiAdapters && target >= 0 && target < kScsiTargets &&
               enabled[adapter * kScsiTargets + target];
    };
    // The address already held is tried first, without UnitReady. The initial -1 fails the range
    // check and leads straight to the search.
    if (isEnabled(m_nAdapter, m_nTarget) && Detect()) return TRUE;
    for (int adapter = 0; adapter < kScsiAdapters; ++adapter)
        for (int target = 0; target < kScsiTargets; ++target) {
            if (!isEnabled(adapter, target)) continue;
            m_nAdapter = adapter;
            m_nTarget = target;
            if (UnitReady() && Detect()) return TRUE;
        }
    // After a failed search the fields hold the last enabled address tried, not the one held
    // before.
    return FALSE;
}

BOOL CSCSIPrt::TryLock()
{
    bool free = false;
    return m_bLocked.compare_exchange_strong(free, true);
}

void CSCSIPrt::Lock()
{
    // Another thread may take the lock between the wake-up and the next try, so TryLock decides
    // again after each wait.
    while (!TryLock())
        m_bLocked.wait(true);
}

void CSCSIPrt::Unlock()
{
    m_bLocked = false;
    // The flag is cleared before the wake-up; a waiter that still read true would go back to
    // sleep.
    m_bLocked.notify_all();
}

ScsiStatus CSCSIPrt::ExecuteScsiCommand(std::span<const BYTE> cdb, ScsiDirection direction, BYTE* data,
                                        DWORD length, ScsiRequest* answer)
{
    IScsiTransport* transport = CAspiLibrary::GetTransport();
    if (!transport) return SS_NO_ASPI;

    std::lock_guard lock(m_commandLock);
    ScsiRequest request;
    request.adapter = m_nAdapter;
    request.target = m_nTarget;
    request.lun = m_nLun;
    request.direction = direction;
    request.data = data;
    request.dataLength = length;
    request.senseLength = kSenseLength;
    // Refused before the copy, which would otherwise run past the request's command field. As
    // without a transport, `answer` is left untouched.
    if (cdb.size() > request.cdb.size()) return SS_INVALID_SRB;
    request.cdbLength = static_cast<BYTE>(cdb.size());
    std::copy(cdb.begin(), cdb.end(), request.cdb.begin());
    request.completion = &m_commandEvent;

    // Reset before Execute: a reset afterwards could wipe out a completion that had already come.
    // The request lives on this stack, so the method must not return while the command is pending.
    m_commandEvent.ResetEvent();
    // The layer's time-out bounds the wait.
    if (transport->Execute(request) == SS_PENDING) m_commandEvent.Wait();
    if (answer) *answer = request;
    return request.status;
}
