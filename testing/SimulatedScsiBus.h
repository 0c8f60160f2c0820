#pragma once
// A SCSI bus for tests, in place of the station's SG_IO layer: devices at addresses, a log of every command
// in the order sent, and the refusals of a real bus: a malformed request, an adapter or address with nothing
// there, and a buffer larger than the bus can move. A request with a completion event answers SS_PENDING and
// sets the event, as a layer that runs commands in the background does.
#include "platform/scsi/ScsiTransport.h"
#include "testing/SimulatedScsiDevice.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

class SimulatedScsiBus : public IScsiTransport
{
public:
    struct LoggedCommand
    {
        int adapter = 0;
        int target = 0;
        int lun = 0;
        std::vector<BYTE> cdb;
        ScsiDirection direction = ScsiDirection::None;
        DWORD dataLength = 0;
        std::vector<BYTE> dataOut; // what the host sent
        ScsiStatus status = SS_PENDING;
    };
    struct TimeoutSet
    {
        int adapter, target, lun;
        std::chrono::milliseconds timeout;
        bool operator==(const TimeoutSet&) const = default;
    };

    explicit SimulatedScsiBus(int adapters = 1);
    ~SimulatedScsiBus() override;

    // Puts a device at the address (replacing any there); the bus keeps it.
    template <class Device, class... Args> Device& Attach(int adapter, int target, int lun, Args&&... args)
    {
        auto device = std::make_unique<Device>(std::forward<Args>(args)...);
        Device& attached = *device;
        std::lock_guard lock(m_lock);
        m_devices[{adapter, target, lun}] = std::move(device);
        return attached;
    }
    // Runs `act` while no command reaches a device, so that a test may look at or change a device that
    // another thread is talking to.
    template <class Act> void WithDevicesHeld(Act act)
    {
        std::lock_guard lock(m_lock);
        act();
    }
    // Takes the device away, as when it is switched off.
    void Detach(int adapter, int target, int lun);
    // Buffers above this size are refused; 64 KiB unless set.
    void SetBufferLimit(DWORD limit);

    std::vector<LoggedCommand> Log() const;
    std::vector<TimeoutSet> Timeouts() const;
    std::vector<int> Rescans() const;
    int BuffersInUse() const;
    // The size of every buffer asked for, granted or not, in the order asked.
    std::vector<DWORD> BufferRequests() const;

    ScsiStatus InquireHostAdapter(int adapter, HostAdapterInfo& info) override;
    ScsiStatus GetDeviceType(int adapter, int target, int lun, int& type) override;
    ScsiStatus Execute(ScsiRequest& request) override;
    ScsiStatus SetTimeout(int adapter, int target, int lun, std::chrono::milliseconds timeout) override;
    ScsiStatus RescanBus(int adapter) override;
    BYTE* GetBuffer(DWORD size) override;
    void FreeBuffer(BYTE* buffer) override;

private:
    bool HasAdapter(int adapter) const { return adapter >= 0 && adapter < m_adapters; }

    const int m_adapters;
    mutable std::mutex m_lock;
    std::map<std::tuple<int, int, int>, std::unique_ptr<SimulatedScsiDevice>> m_devices;
    std::vector<LoggedCommand> m_log;
    std::vector<TimeoutSet> m_timeouts;
    std::vector<int> m_rescans;
    std::set<BYTE*> m_buffers;
    std::vector<DWORD> m_bufferRequests;
    DWORD m_bufferLimit = 65536;
};
