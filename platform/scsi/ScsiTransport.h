#pragma once
// The SCSI layer the printer drivers send their commands through: the host adapters and their devices,
// commands with data in or out, bus rescans and transfer buffers. The station uses SG_IO on this computer's
// sg devices; tests use a simulated bus.
#include "platform/scsi/ScsiRequest.h"

#include <chrono>

class IScsiTransport
{
public:
    virtual ~IScsiTransport() = default;

    // Fills the adapter count in any case and the adapter's name when it exists (SS_COMP, else
    // SS_INVALID_HA).
    virtual ScsiStatus InquireHostAdapter(int adapter, HostAdapterInfo& info) = 0;
    // The peripheral device type of the device at that address (SS_COMP), SS_NO_DEVICE or SS_INVALID_HA.
    virtual ScsiStatus GetDeviceType(int adapter, int target, int lun, int& type) = 0;
    // Runs the command and fills in its answer. The result is the request's final status, or SS_PENDING while
    // it runs on; either way the request's completion event is set once its status is final.
    virtual ScsiStatus Execute(ScsiRequest& request) = 0;
    // The time-out of later commands at that address; kScsiAll stands for every adapter, target or unit.
    virtual ScsiStatus SetTimeout(int adapter, int target, int lun, std::chrono::milliseconds timeout) = 0;
    // Looks for devices that came or went on the adapter.
    virtual ScsiStatus RescanBus(int adapter) = 0;
    // A transfer buffer of that size, zeroed, or null when the layer cannot give one that large.
    virtual BYTE* GetBuffer(DWORD size) = 0;
    virtual void FreeBuffer(BYTE* buffer) = 0;
};
