#pragma once
// The SCSI layer over Linux's SCSI generic driver. Host adapter i is the i-th SCSI host of this computer by
// host number; a device is the sg node whose SCSI address is (host, channel 0, target, lun). Each command is
// one SG_IO call on the node, opened read-write for the call.
#include "platform/scsi/ScsiTransport.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct sg_io_hdr;

// The calls into the kernel, so that tests can answer in its place.
class ISgSystem
{
public:
    virtual ~ISgSystem() = default;
    // A descriptor, or -errno.
    virtual int Open(const std::string& path) = 0;
    // 0, or -errno when the kernel refused the call.
    virtual int Io(int fd, sg_io_hdr& header) = 0;
    virtual void Close(int fd) = 0;
};

class SgIoTransport : public IScsiTransport
{
public:
    // `sysfsRoot` and `devRoot` end with '/' ("/sys/", "/dev/"). Buffers above `maxBuffer` bytes are refused.
    SgIoTransport(std::string sysfsRoot, std::string devRoot, std::unique_ptr<ISgSystem> system,
                  DWORD maxBuffer = kDefaultMaxBuffer);
    ~SgIoTransport() override;

    static constexpr DWORD kDefaultMaxBuffer = 512 * 1024;
    static constexpr std::chrono::milliseconds kDefaultTimeout{60000};

    ScsiStatus InquireHostAdapter(int adapter, HostAdapterInfo& info) override;
    ScsiStatus GetDeviceType(int adapter, int target, int lun, int& type) override;
    ScsiStatus Execute(ScsiRequest& request) override;
    ScsiStatus SetTimeout(int adapter, int target, int lun, std::chrono::milliseconds timeout) override;
    ScsiStatus RescanBus(int adapter) override;
    BYTE* GetBuffer(DWORD size) override;
    void FreeBuffer(BYTE* buffer) override;

private:
    struct Node
    {
        int host = 0;
        int target = 0;
        int lun = 0;
        std::string name; // "sgN"
    };
    struct TimeoutRule
    {
        int adapter, target, lun;
        std::chrono::milliseconds timeout;
    };

    void ScanLocked();
    // The node's name, empty when there is none; scans again once when the address is not known.
    std::string FindNode(int adapter, int target, int lun);
    std::chrono::milliseconds TimeoutFor(int adapter, int target, int lun);
    ScsiStatus Run(ScsiRequest& request, const std::string& node, std::chrono::milliseconds timeout);

    const std::string m_sysfs;
    const std::string m_dev;
    const std::unique_ptr<ISgSystem> m_system;
    const DWORD m_maxBuffer;

    std::mutex m_lock;
    std::vector<int> m_hosts; // host numbers, ascending: the adapters
    std::vector<Node> m_nodes;
    std::vector<TimeoutRule> m_timeouts;
    std::set<BYTE*> m_buffers;
};
