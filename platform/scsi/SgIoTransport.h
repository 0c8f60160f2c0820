#pragma once
// The SCSI layer over Linux's SCSI generic driver. At start the host adapters are this computer's SCSI hosts
// by host number; a host that comes later takes the next adapter number and one that goes keeps its number,
// so a printer's address never moves to another device. A device is the sg node whose SCSI address is
// (host, channel 0, target, lun). The table of hosts and nodes is read at start and on a bus rescan only.
// Each command is one SG_IO call on the node, opened read-write for the call, and only after the kernel has
// said that the node still is that address and a printer.
#include "platform/scsi/ScsiTransport.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct sg_io_hdr;
struct sg_scsi_id;

// The calls into the kernel, so that tests can answer in its place.
class ISgSystem
{
public:
    virtual ~ISgSystem() = default;
    // A descriptor, or -errno.
    virtual int Open(const std::string& path) = 0;
    // 0, or -errno when the kernel refused the call.
    virtual int Io(int fd, sg_io_hdr& header) = 0;
    // The address and device type of the node (SG_GET_SCSI_ID): 0, or -errno.
    virtual int GetScsiId(int fd, sg_scsi_id& id) = 0;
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
    void LogPrinter(const Node& node) const;
    // The host number of a present adapter, -1 for one that is gone or was never there.
    int HostLocked(int adapter) const;
    // The node's name and its host, empty when the table holds no device at that address.
    std::string FindNode(int adapter, int target, int lun, int& host);
    std::chrono::milliseconds TimeoutFor(int adapter, int target, int lun);
    ScsiStatus Run(ScsiRequest& request, const std::string& node, int host,
                   std::chrono::milliseconds timeout);

    const std::string m_sysfs;
    const std::string m_dev;
    const std::unique_ptr<ISgSystem> m_system;
    const DWORD m_maxBuffer;

    std::mutex m_lock;
    std::vector<int> m_hosts;     // the host number of each adapter
    std::set<int> m_presentHosts; // hosts there at the last scan
    std::vector<Node> m_nodes;
    std::vector<TimeoutRule> m_timeouts;
    std::set<BYTE*> m_buffers;
};
