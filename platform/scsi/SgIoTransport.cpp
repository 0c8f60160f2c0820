/*
 * Runs SCSI commands on the sg devices that sysfs lists. ScanLocked builds the tables of hosts and
 * nodes, when the layer is made and again on RescanBus; the other calls look addresses up in them.
 * Execute checks a request, finds its node and time-out, and lets Run open the node, confirm the
 * device and issue SG_IO, after which MapAnswer turns the kernel's answer into a status. One lock
 * guards the tables, the time-out rules and the buffer set, but it is not held while a command
 * runs.
 */
#include "platform/scsi/SgIoTransport.h"

#include "platform/win/Files.h"
#include "platform/win/Strings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <scsi/sg.h>

namespace {

// The host byte of an SG_IO answer (the kernel's DID_ values).
constexpr int kDidOk = 0x00;
constexpr int kDidNoConnect = 0x01;
constexpr int kDidBusBusy = 0x02;
constexpr int kDidTimeOut = 0x03;
constexpr int kDidBadTarget = 0x04;
constexpr int kDidAbort = 0x05;
constexpr int kDidReset = 0x08;
// The driver byte (its low four bits).
constexpr int kDriverTimeout = 0x06;
// Marks an answer that carries sense data, which MapAnswer counts as an error even when the target
// status is good.
constexpr int kDriverSense = 0x08;

// posix_memalign needs a power of two that is also a multiple of the pointer size.
constexpr std::size_t kBufferAlignment = 4096;

// The peripheral device types a printer reports: printer, or processor for those that take their data as a
// processor device does.
constexpr int kTypePrinter = 0x02;
constexpr int kTypeProcessor = 0x03;

// Run sends commands to these types only, whereas GetDeviceType reports other types as well.
bool IsPrinterType(int type)
{
    return type == kTypePrinter || type == kTypeProcessor;
}

// "hostN" -> N, "sgN" -> N; -1 for any other name.
int NumberAfter(const std::string& name, const std::string& prefix)
{
    // A bare prefix such as "host" has no number and is refused here too.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    int n = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        // The bound is tested before the next digit is added, so n is at most 100000 * 10 + 9 =
        // 1000009 and cannot overflow an int.
        if (name[i] < '0' || name[i] > '9' || n > 100000) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// The status must be stored before the event is set, because a waiting thread may read it as soon
// as it wakes.
void Complete(ScsiRequest& request, ScsiStatus status)
{
    request.status = status;
    if (request.completion) request.completion->SetEvent();
}

// The answer of an SG_IO call that the kernel took.
ScsiStatus MapAnswer(const sg_io_hdr& header, ScsiRequest& request)
{
    // A negative residual would turn into a huge unsigned count, so it is reported as 0.
    request.residual = header.resid > 0 ? static_cast<DWORD>(header.resid) : 0;
    // The host byte is judged first, then the driver byte, then the target status. The later ones
    // count only when the host byte reports no trouble.
    switch (header.host_status) {
    case kDidOk:
        break;
    case kDidNoConnect:
    case kDidBadTarget:
        request.hostStatus = ScsiHostStatus::SelectionTimeout;
        return SS_NO_DEVICE;
    case kDidTimeOut:
        request.hostStatus = ScsiHostStatus::CommandTimeout;
        return SS_ABORTED;
    case kDidBusBusy:
    case kDidAbort:
    case kDidReset:
        request.hostStatus = ScsiHostStatus::Other;
        return SS_ABORTED;
    default:
        // The device was selected, so it answered, but the transfer went wrong.
        request.hostStatus = ScsiHostStatus::Other;
        return SS_ERR;
    }
    // The upper bits are dropped before comparing: 0x18 becomes 0x08, which is kDriverSense.
    const int driver = header.driver_status & 0x0F;
    if (driver == kDriverTimeout) {
        request.hostStatus = ScsiHostStatus::CommandTimeout;
        return SS_ABORTED;
    }
    if (header.status == kScsiGood && driver != kDriverSense) return SS_COMP;
    // Stored only on this path; in the other outcomes the target status stays at the good value
    // Execute put there.
    request.targetStatus = header.status;
    return SS_ERR;
}

} // namespace

// Both roots must end in a slash, since paths are made by plain concatenation. The first scan runs
// here, so adapter numbers are valid from the first call on.
SgIoTransport::SgIoTransport(std::string sysfsRoot, std::string devRoot, std::unique_ptr<ISgSystem> system,
                             DWORD maxBuffer)
    : m_sysfs(std::move(sysfsRoot)), m_dev(std::move(devRoot)), m_system(std::move(system)),
      m_maxBuffer(maxBuffer)
{
    std::lock_guard lock(m_lock);
    ScanLocked();
}

// Frees the buffers that callers have not given back, so no pointer from GetBuffer may be used
// after this.
SgIoTransport::~SgIoTransport()
{
    for (BYTE* buffer : m_buffers)
        std::free(buffer);
}

// The caller holds m_lock. Hosts are read before nodes, because a node is kept only if its host is
// present and LogPrinter needs the host's adapter number.
void SgIoTransport::ScanLocked()
{
    std::vector<int> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_sysfs + "class/scsi_host", error)) {
        const int host = NumberAfter(entry.path().filename().string(), "host");
        if (host >= 0) found.push_back(host);
    }
    // Directory order is not fixed; sorting gives the same numbering for the same hosts at each
    // start. With host0 and host2 as adapters 0 and 1, a host5 found later becomes adapter 2, even
    // if host0 has gone by then.
    std::sort(found.begin(), found.end());
    m_presentHosts = std::set<int>(found.begin(), found.end());
    // A host keeps its adapter number for the life of the layer; new ones are numbered after the known ones.
    for (int host : found)
        if (std::find(m_hosts.begin(), m_hosts.end(), host) == m_hosts.end()) m_hosts.push_back(host);

    std::vector<Node> previous = std::move(m_nodes);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    m_nodes.clear();
    for (const auto& entry : std::filesystem::directory_iterator(m_sysfs + "class/scsi_generic", error)) {
        const std::string name = entry.path().filename().string();
        if (NumberAfter(name, "sg") < 0) continue;
        // The device link ends in the SCSI address "host:channel:target:lun".
        std::error_code linkError;
        const std::string address =
            std::filesystem::read_symlink(entry.path() / "device", linkError).filename().string();
        int host, channel, target, lun;
        // Catches trailing text: "2:0:3:0" fills exactly four fields, while "2:0:3:0x" fills this
        // one as well and is skipped.
        char end;
        if (linkError ||
            std::sscanf(address.c_str(), "%d:%d:%d:%d%c", &host, &channel, &target, &lun, &end) != 4)
            continue;
        // Only channel 0 has an address in the adapter-target-lun space.
        if (channel != 0 || !m_presentHosts.count(host)) continue;
        const Node node{host, target, lun, name};
        m_nodes.push_back(node);
        // Only a node that is new or has changed its address or name is logged, so a rescan does
        // not repeat the printers already reported.
        const bool known = std::any_of(previous.begin(), previous.end(), [&](const Node& other) {
            return other.host == host && other.target == target && other.lun == lun && other.name == name;
        });
        if (!known) LogPrinter(node);
    }
}

// The technician enables a printer's address in the settings by these numbers, which nothing else shows.
void SgIoTransport::LogPrinter(const Node& node) const
{
    const auto text = fp::ReadWholeFile(m_sysfs + "class/scsi_generic/" + node.name + "/device/type");
    if (!text || !IsPrinterType(std::atoi(text->c_str()))) return;
    // The adapter number is the host's position in m_hosts.
    const int adapter =
        static_cast<int>(std::find(m_hosts.begin(), m_hosts.end(), node.host) - m_hosts.begin());
    std::fprintf(stderr, "fotopiazza: SCSI printer at adapter %d, target %d, lun %d (host%d, %s)\n", adapter,
                 node.target, node.lun, node.host, node.name.c_str());
}

// The caller holds m_lock. The result is -1 both for a number never given out and for a host that
// was missing at the last scan. With m_hosts {0, 2, 5}, adapter 1 is host 2.
int SgIoTransport::HostLocked(int adapter) const
{
    if (adapter < 0 || adapter >= static_cast<int>(m_hosts.size())) return -1;
    return m_presentHosts.count(m_hosts[adapter]) ? m_hosts[adapter] : -1;
}

// No scan here: a table read again in the middle of a command could give the address to another device.
std::string SgIoTransport::FindNode(int adapter, int target, int lun, int& host)
{
    std::lock_guard lock(m_lock);
    // A host of -1 matches no node, since the scan keeps present hosts only, so the search then
    // ends with an empty name.
    host = HostLocked(adapter);
    for (const Node& node : m_nodes)
        if (node.host == host && node.target == target && node.lun == lun) return node.name;
    return {};
}

ScsiStatus SgIoTransport::InquireHostAdapter(int adapter, HostAdapterInfo& info)
{
    std::lock_guard lock(m_lock);
    // Hosts that have gone are counted too, because they keep their numbers; asking for one of
    // them gives SS_INVALID_HA below.
    info.adapterCount = static_cast<int>(m_hosts.size());
    const int host = HostLocked(adapter);
    if (host < 0) return SS_INVALID_HA;
    const auto name =
        fp::ReadWholeFile(m_sysfs + "class/scsi_host/host" + std::to_string(host) + "/proc_name");
    info.name = name ? fp::TrimRight(*name, " \n") : std::string();
    return SS_COMP;
}

ScsiStatus SgIoTransport::GetDeviceType(int adapter, int target, int lun, int& type)
{
    {
        std::lock_guard lock(m_lock);
        // Only a number never given out is an invalid adapter here. A known host that has gone
        // falls through to SS_NO_DEVICE. The lock ends with this block because FindNode takes it
        // again.
        if (adapter < 0 || adapter >= static_cast<int>(m_hosts.size())) return SS_INVALID_HA;
    }
    int host;
    const std::string node = FindNode(adapter, target, lun, host);
    if (node.empty()) return SS_NO_DEVICE;
    const auto text = fp::ReadWholeFile(m_sysfs + "class/scsi_generic/" + node + "/device/type");
    if (!text) return SS_NO_DEVICE;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    // Text without a leading number leaves end at the start. The peripheral device type is a
    // five-bit field, hence the upper limit 0x1F.
    if (end == text->c_str() || value < 0 || value > 0x1F) return SS_NO_DEVICE;
    type = static_cast<int>(value);
    return SS_COMP;
}

ScsiStatus SgIoTransport::Execute(ScsiRequest& request)
{
    // Clears the answer of an earlier use, so a request refused before it reaches a device does
    // not carry old sense or residual.
    request.hostStatus = ScsiHostStatus::Ok;
    request.targetStatus = kScsiGood;
    request.residual = 0;
    request.sense.fill(0);
    if (!request.IsWellFormed()) {
        Complete(request, SS_INVALID_SRB);
        return request.status;
    }
    {
        std::lock_guard lock(m_lock);
        if (request.adapter < 0 || request.adapter >= static_cast<int>(m_hosts.size())) {
            Complete(request, SS_INVALID_HA);
            return request.status;
        }
    }
    int host;
    const std::string node = FindNode(request.adapter, request.target, request.lun, host);
    const ScsiStatus status =
        node.empty() ? SS_NO_DEVICE
                     : Run(request, node, host, TimeoutFor(request.adapter, request.target, request.lun));
    Complete(request, status);
    return status;
}

// Opens the node for this one command and closes it on each path out. The caller must have checked
// the request, and completes it afterwards.
ScsiStatus SgIoTransport::Run(ScsiRequest& request, const std::string& node, int host,
                              std::chrono::milliseconds timeout)
{
    const int fd = m_system->Open(m_dev + node);
    if (fd < 0) return SS_NO_DEVICE;
    // The node's name may have passed to another device since the table was read (a card reader plugged
    // again takes the first free one), and a printer's SEND(6) is a disk's WRITE(6): the kernel's own word
    // on the node decides.
    sg_scsi_id id;
    // GetScsiId may leave fields it does not know untouched, so they start at zero.
    std::memset(&id, 0, sizeof id);
    if (m_system->GetScsiId(fd, id) < 0 || id.host_no != host || id.channel != 0 ||
        id.scsi_id != request.target || id.lun != request.lun || !IsPrinterType(id.scsi_type)) {
        m_system->Close(fd);
        return SS_NO_DEVICE;
    }

    sg_io_hdr header;
    // SG_IO takes further settings from this header, such as flags and the scatter list count;
    // zero leaves them at their defaults.
    std::memset(&header, 0, sizeof header);
    header.interface_id = 'S';
    switch (request.direction) {
    case ScsiDirection::None:
        header.dxfer_direction = SG_DXFER_NONE;
        break;
    case ScsiDirection::In:
        header.dxfer_direction = SG_DXFER_FROM_DEV;
        break;
    case ScsiDirection::Out:
        header.dxfer_direction = SG_DXFER_TO_DEV;
        break;
    }
    header.cmd_len = request.cdbLength;
    // Limits what the kernel writes to the sense bytes the caller asked for; IsWellFormed has made
    // sure they fit the array.
    header.mx_sb_len = request.senseLength;
    header.dxfer_len = request.dataLength;
    header.dxferp = request.data;
    header.cmdp = request.cdb.data();
    header.sbp = request.sense.data();
    header.timeout = static_cast<unsigned>(timeout.count());

    const int result = m_system->Io(fd, header);
    m_system->Close(fd);
    // The call itself failed, so the header holds no answer to map. A device that has vanished is
    // told apart from a request the kernel rejects (EINVAL); other errors count as aborted.
    if (result < 0) {
        request.sense.fill(0);
        if (result == -ENODEV || result == -ENXIO || result == -ENOENT) return SS_NO_DEVICE;
        return result == -EINVAL ? SS_INVALID_SRB : SS_ABORTED;
    }
    // Only the bytes the kernel wrote are sense.
    std::fill(request.sense.begin() + std::min<int>(header.sb_len_wr, request.senseLength),
              request.sense.end(), 0);
    return MapAnswer(header, request);
}

std::chrono::milliseconds SgIoTransport::TimeoutFor(int adapter, int target, int lun)
{
    std::lock_guard lock(m_lock);
    // The newest matching rule wins, even over a narrower older one. After 60 s for all addresses
    // and then 10 s for adapter 0, target 3, all units, address 0/3/0 gets 10 s and 0/4/0 gets 60
    // s. A later rule for all addresses would override both.
    for (auto rule = m_timeouts.rbegin(); rule != m_timeouts.rend(); ++rule)
        if ((rule->adapter == kScsiAll || rule->adapter == adapter) &&
            (rule->target == kScsiAll || rule->target == target) &&
            (rule->lun == kScsiAll || rule->lun == lun))
            return rule->timeout;
    return kDefaultTimeout;
}

ScsiStatus SgIoTransport::SetTimeout(int adapter, int target, int lun, std::chrono::milliseconds timeout)
{
    std::lock_guard lock(m_lock);
    if (adapter != kScsiAll && (adapter < 0 || adapter >= static_cast<int>(m_hosts.size())))
        return SS_INVALID_HA;
    // Zero is refused as well as negative values, and the rules already set stay as they are.
    if (timeout.count() <= 0) return SS_INVALID_SRB;
    m_timeouts.push_back({adapter, target, lun, timeout});
    return SS_COMP;
}

ScsiStatus SgIoTransport::RescanBus(int adapter)
{
    std::lock_guard lock(m_lock);
    if (adapter < 0 || adapter >= static_cast<int>(m_hosts.size())) return SS_INVALID_HA;
    // Every channel, target and lun of the host; writing needs the rights of the host's scan file.
    std::ofstream scan(m_sysfs + "class/scsi_host/host" + std::to_string(m_hosts[adapter]) + "/scan");
    scan << "- - -\n";
    // The text sits in the stream's buffer until now, so a write the kernel refuses shows only
    // after closing.
    scan.close();
    const bool written = !scan.fail();
    // The tables are read again even if the write failed, so devices the kernel has noticed by
    // itself still appear.
    ScanLocked();
    return written ? SS_COMP : SS_ABORTED;
}

BYTE* SgIoTransport::GetBuffer(DWORD size)
{
    // Size 0 gives null too, so a buffer handed out has at least one byte.
    if (size == 0 || size > m_maxBuffer) return nullptr;
    void* memory = nullptr;
    if (posix_memalign(&memory, kBufferAlignment, size) != 0) return nullptr;
    std::memset(memory, 0, size);
    BYTE* buffer = static_cast<BYTE*>(memory);
    std::lock_guard lock(m_lock);
    // FreeBuffer and the destructor release only what is recorded here.
    m_buffers.insert(buffer);
    return buffer;
}

void SgIoTransport::FreeBuffer(BYTE* buffer)
{
    std::lock_guard lock(m_lock);
    // A null pointer, a buffer already given back or one from elsewhere is not in the set and is
    // ignored.
    if (m_buffers.erase(buffer)) std::free(buffer);
}
