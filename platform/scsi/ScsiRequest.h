#pragma once
// One SCSI command as the printer drivers send it, with the answer the transport fills in, and the status
// values of a request. A request completes with SS_COMP, or SS_ERR when a device answered with an error; the
// other final values say that no device took the command.
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <string>

enum ScsiStatus : BYTE
{
    SS_PENDING,     // still running; the completion event is set when it ends
    SS_COMP,        // completed without error
    SS_ERR,         // a device answered with an error (its status, the host status and the sense say which)
    SS_ABORTED,     // ended by a time-out or a reset
    SS_INVALID_SRB, // the request itself is malformed
    SS_INVALID_HA,  // no such host adapter
    SS_NO_DEVICE,   // no device at that address
    SS_NO_ASPI,     // there is no SCSI layer on this station
};

enum class ScsiDirection
{
    None,
    In,  // device to host
    Out, // host to device
};

// The host adapter's view of a request that reached a device.
enum class ScsiHostStatus : BYTE
{
    Ok,
    SelectionTimeout,
    DataOverrunUnderrun, // the data phase did not match the request: length or direction
    CommandTimeout,
    Other,
};

// Target status bytes (SAM).
constexpr BYTE kScsiGood = 0x00;
constexpr BYTE kScsiCheckCondition = 0x02;

// Sense keys of the fixed sense format, and its length up to and including the ASCQ.
constexpr BYTE kSenseNotReady = 0x02;
constexpr BYTE kSenseIllegalRequest = 0x05;
constexpr BYTE kSenseUnitAttention = 0x06;
constexpr int kMaxSenseLength = 18;

// Every adapter, target or unit, in a request that takes one.
constexpr int kScsiAll = 0xFF;

struct ScsiRequest
{
    int adapter = 0;
    int target = 0;
    int lun = 0;
    ScsiDirection direction = ScsiDirection::None;
    BYTE* data = nullptr;
    DWORD dataLength = 0;
    BYTE senseLength = 0; // sense bytes the caller takes, at most kMaxSenseLength
    BYTE cdbLength = 0;
    std::array<BYTE, 16> cdb{};
    CEvent* completion = nullptr; // set when the request has completed

    // The answer.
    ScsiStatus status = SS_PENDING;
    ScsiHostStatus hostStatus = ScsiHostStatus::Ok;
    BYTE targetStatus = kScsiGood;
    DWORD residual = 0; // bytes of the data length that were not moved
    std::array<BYTE, kMaxSenseLength> sense{};

    // A CDB of 6 to 16 bytes, sense that fits, and a data buffer exactly when there is a data direction.
    bool IsWellFormed() const;
    BYTE SenseKey() const { return sense[2] & 0x0F; }
    BYTE AdditionalSenseCode() const { return sense[12]; }
};

struct HostAdapterInfo
{
    int adapterCount = 0; // host adapters on this station
    std::string name;     // the adapter's driver
};
