/*
 * Answers the transport calls from devices held in memory and records commands, timeouts, rescans
 * and buffer requests for tests to read. One mutex guards the device map, the records and the
 * buffers, and Execute holds it while the device runs, so commands from several threads run one at
 * a time. The mutex is not recursive: a device must not call back into the bus's locking methods,
 * nor may the code passed to WithDevicesHeld.
 */
#include "testing/SimulatedScsiBus.h"

#include <gtest/gtest.h>

#include <algorithm>

SimulatedScsiBus::SimulatedScsiBus(int adapters) : m_adapters(adapters) {}

SimulatedScsiBus::~SimulatedScsiBus()
{
    // Frees the buffers that were never handed back; pointers to them end with the bus.
    for (BYTE* buffer : m_buffers)
        delete[] buffer;
}

void SimulatedScsiBus::Detach(int adapter, int target, int lun)
{
    std::lock_guard lock(m_lock);
    m_devices.erase({adapter, target, lun});
}

void SimulatedScsiBus::SetBufferLimit(DWORD limit)
{
    std::lock_guard lock(m_lock);
    m_bufferLimit = limit;
}

std::vector<SimulatedScsiBus::LoggedCommand> SimulatedScsiBus::Log() const
{
    // The copy is made under the lock, so the caller's list stays fixed while other threads send
    // more.
    std::lock_guard lock(m_lock);
    return m_log;
}

std::vector<SimulatedScsiBus::TimeoutSet> SimulatedScsiBus::Timeouts() const
{
    std::lock_guard lock(m_lock);
    return m_timeouts;
}

std::vector<int> SimulatedScsiBus::Rescans() const
{
    std::lock_guard lock(m_lock);
    return m_rescans;
}

int SimulatedScsiBus::BuffersInUse() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_buffers.size());
}

std::vector<DWORD> SimulatedScsiBus::BufferRequests() const
{
    std::lock_guard lock(m_lock);
    return m_bufferRequests;
}

ScsiStatus SimulatedScsiBus::InquireHostAdapter(int adapter, HostAdapterInfo& info)
{
    // Filled in before the check, so even a call with an invalid adapter learns the count.
    info.adapterCount = m_adapters;
    if (!HasAdapter(adapter)) return SS_INVALID_HA;
    info.name = "simulated";
    return SS_COMP;
}

ScsiStatus SimulatedScsiBus::GetDeviceType(int adapter, int target, int lun, int& type)
{
    if (!HasAdapter(adapter)) return SS_INVALID_HA;
    std::lock_guard lock(m_lock);
    const auto device = m_devices.find({adapter, target, lun});
    if (device == m_devices.end()) return SS_NO_DEVICE;
    type = device->second->GetIdentity().deviceType;
    return SS_COMP;
}

ScsiStatus SimulatedScsiBus::Execute(ScsiRequest& request)
{
    std::lock_guard lock(m_lock);
    LoggedCommand logged;
    logged.adapter = request.adapter;
    logged.target = request.target;
    logged.lun = request.lun;
    // Copied before the request is checked, so a cdbLength above 16 is cut here.
    logged.cdb.assign(request.cdb.begin(),
                      request.cdb.begin() + std::min<std::size_t>(request.cdbLength, 16));
    logged.direction = request.direction;
    logged.dataLength = request.dataLength;
    // Refusals made by the bus never reach a device, so old results are cleared here.
    request.hostStatus = ScsiHostStatus::Ok;
    request.targetStatus = kScsiGood;
    request.residual = 0;
    request.sense.fill(0);
    if (!request.IsWellFormed()) {
        request.status = SS_INVALID_SRB;
    } else if (!HasAdapter(request.adapter)) {
        request.status = SS_INVALID_HA;
    } else {
        // The data is read only once the request has proved well formed.
        if (request.direction == ScsiDirection::Out)
            logged.dataOut.assign(request.data, request.data + request.dataLength);
        const auto device = m_devices.find({request.adapter, request.target, request.lun});
        if (device == m_devices.end()) {
            request.status = SS_NO_DEVICE;
            request.hostStatus = ScsiHostStatus::SelectionTimeout;
        } else {
            device->second->Execute(request);
        }
    }
    // The log keeps the real outcome even when the caller gets SS_PENDING.
    logged.status = request.status;
    m_log.push_back(std::move(logged));
    if (!request.completion) return request.status;
    // Comes after the results and the log entry, since a waiting thread may read both at once. The
    // request is not touched afterwards.
    request.completion->SetEvent();
    return SS_PENDING;
}

ScsiStatus SimulatedScsiBus::SetTimeout(int adapter, int target, int lun, std::chrono::milliseconds timeout)
{
    // kScsiAll stands for all adapters and skips the range check.
    if (adapter != kScsiAll && !HasAdapter(adapter)) return SS_INVALID_HA;
    std::lock_guard lock(m_lock);
    m_timeouts.push_back({adapter, target, lun, timeout});
    return SS_COMP;
}

ScsiStatus SimulatedScsiBus::RescanBus(int adapter)
{
    if (!HasAdapter(adapter)) return SS_INVALID_HA;
    std::lock_guard lock(m_lock);
    m_rescans.push_back(adapter);
    return SS_COMP;
}

BYTE* SimulatedScsiBus::GetBuffer(DWORD size)
{
    std::lock_guard lock(m_lock);
    // Recorded before the limit is applied, so refused sizes show up too.
    m_bufferRequests.push_back(size);
    if (size == 0 || size > m_bufferLimit) return nullptr;
    BYTE* buffer = new BYTE[size]();
    m_buffers.insert(buffer);
    return buffer;
}

void SimulatedScsiBus::FreeBuffer(BYTE* buffer)
{
    if (!buffer) return;
    std::lock_guard lock(m_lock);
    // Only a pointer still in the set is deleted; an unknown one fails the test instead of
    // corrupting the heap.
    if (m_buffers.erase(buffer)) {
        delete[] buffer;
        return;
    }
    ADD_FAILURE() << "a buffer the bus did not give out, or one freed twice, was handed back";
}
