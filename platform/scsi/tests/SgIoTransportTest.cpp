/*
 * Runs the transport without hardware: each test builds a sysfs tree in a temporary folder, and a
 * fake kernel answers open, address and SG_IO calls from that same tree. The transport reads the
 * tree when it is constructed and on a rescan, while the fake looks at it on each call, so a test
 * can change the tree in between and see how a stale table behaves. What was sent is judged from
 * the fake's records of paths, descriptors, headers and CDBs. Start replaces the transport
 * together with the fake, which empties those records.
 */
#include "platform/scsi/SgIoTransport.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <scsi/sg.h>

namespace {

// Stands in for the kernel over a fake sysfs tree: a node opens while the tree lists it, and its address and
// type are what the tree says at the time of the call. Records the nodes opened and the SG_IO headers, and
// answers as scripted.
class FakeSgSystem : public ISgSystem
{
public:
    // Both paths must end with '/': names are appended to them directly, and Open cuts the length
    // of `dev` off the path.
    FakeSgSystem(std::string sysfs, std::string dev) : m_sysfs(std::move(sysfs)), m_dev(std::move(dev)) {}

    int Open(const std::string& path) override
    {
        // Recorded before any failure, so a refused open stands in `opened` with no partner in
        // `closed`.
        opened.push_back(path);
        if (openResult < 0) return openResult;
        // "/fake-dev/sg1" leaves "sg1". GetScsiId needs the name because every open returns the
        // same descriptor, so the fake can follow only one open node at a time.
        m_name = path.substr(m_dev.size());
        return std::filesystem::exists(m_sysfs + "class/scsi_generic/" + m_name) ? openResult : -ENOENT;
    }
    int Io(int, sg_io_hdr& header) override
    {
        // Copied before the answer writes to the header, so `calls` shows what the transport sent
        // and not the status that came back.
        calls.push_back(header);
        // The header copy holds only a pointer to the CDB, so the bytes are copied while the call
        // is still running.
        cdbs.emplace_back(header.cmdp, header.cmdp + header.cmd_len);
        return answer ? answer(header) : 0;
    }
    int GetScsiId(int, sg_scsi_id& id) override
    {
        const std::string node = m_sysfs + "class/scsi_generic/" + m_name + "/device";
        std::error_code error;
        // The link's target is named after the address: "devices/3:0:5:0" gives host 3, channel 0,
        // target 5, lun 0. For a removed node the link cannot be read and the call fails with
        // -ENODEV.
        const std::string address = std::filesystem::read_symlink(node, error).filename().string();
        if (error ||
            std::sscanf(address.c_str(), "%d:%d:%d:%d", &id.host_no, &id.channel, &id.scsi_id, &id.lun) != 4)
            return -ENODEV;
        std::ifstream(node + "/type") >> id.scsi_type;
        // Runs last, so a test can override a single field of what the tree says.
        if (changeId) changeId(id);
        return 0;
    }
    void Close(int fd) override { closed.push_back(fd); }

    // The descriptor of each successful open; a negative value is returned as the error without a
    // look at the tree.
    int openResult = 7;
    // When empty, SG_IO returns 0 and leaves the header as the transport filled it.
    std::function<int(sg_io_hdr&)> answer;
    std::function<void(sg_scsi_id&)> changeId;
    std::vector<std::string> opened;
    std::vector<int> closed;
    std::vector<sg_io_hdr> calls;
    std::vector<std::vector<BYTE>> cdbs;

private:
    const std::string m_sysfs;
    const std::string m_dev;
    std::string m_name;
};

// A sysfs tree with SCSI hosts 0 and 3 (adapters 0 and 1): a disk sg0 at 0:0:0:0, a printer sg1 at 3:0:5:0
// and sg2 at 3:1:5:0 on a second channel.
class SgIoTransportTest : public ::testing::Test
{
protected:
    // The tree must be complete before Start, because the transport's table is built there. sg1
    // and sg2 differ only in the channel, so a lookup that ignored it could pick the wrong node.
    void SetUp() override
    {
        AddHost(0, "ahci");
        AddHost(3, "aic7xxx");
        AddNode("sg0", "0:0:0:0", 0);
        AddNode("sg1", "3:0:5:0", 2);
        AddNode("sg2", "3:1:5:0", 2);
        Start();
    }

    void Start()
    {
        // The old transport owns the old fake, so m_kernel dangles from here until it is set
        // again.
        m_transport.reset();
        auto system = std::make_unique<FakeSgSystem>(m_sys.Path(), "/fake-dev/");
        // Taken before the move, which leaves `system` null. The limit of 65536 bytes passed below
        // is the one the buffer test probes.
        m_kernel = system.get();
        m_transport = std::make_unique<SgIoTransport>(m_sys.Path(), "/fake-dev/", std::move(system), 65536);
    }

    void AddHost(int host, const std::string& procName)
    {
        const std::string folder = m_sys.Path() + "class/scsi_host/host" + std::to_string(host);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/proc_name") << procName << "\n";
    }
    void AddNode(const std::string& name, const std::string& address, int type)
    {
        // The folder's name carries the address and the link ties the node to it. Creating a link
        // that exists throws, so a node name can be used again only after RemoveHost.
        const std::string device = m_sys.Path() + "devices/" + address;
        std::filesystem::create_directories(device);
        std::ofstream(device + "/type") << type << "\n";
        const std::string node = m_sys.Path() + "class/scsi_generic/" + name;
        std::filesystem::create_directories(node);
        std::filesystem::create_directory_symlink(device, node + "/device");
    }
    // Unplugs a host with its device node.
    void RemoveHost(int host, const std::string& node)
    {
        // Only the named node goes: other nodes of the host stay listed, and the folder under
        // devices/ stays too, since removing a link does not touch its target.
        std::filesystem::remove_all(m_sys.Path() + "class/scsi_host/host" + std::to_string(host));
        std::filesystem::remove_all(m_sys.Path() + "class/scsi_generic/" + node);
    }

    // Builds a request with room for 14 sense bytes and the lun left at its default. The CDB is
    // copied without a length check, so it must fit the request's array.
    static ScsiRequest Request(int adapter, int target, std::vector<BYTE> cdb, ScsiDirection direction = {},
                               BYTE* data = nullptr, DWORD length = 0)
    {
        ScsiRequest request;
        request.adapter = adapter;
        request.target = target;
        request.direction = direction;
        request.data = data;
        request.dataLength = length;
        request.senseLength = 14;
        request.cdbLength = static_cast<BYTE>(cdb.size());
        std::copy(cdb.begin(), cdb.end(), request.cdb.begin());
        return request;
    }

    TempFolder m_sys;
    // Owned by m_transport and valid only as long as that lives.
    FakeSgSystem* m_kernel = nullptr;
    std::unique_ptr<SgIoTransport> m_transport;
};

// The printer's host number 3 and adapter number 1 differ on purpose, so mixing up the two numbers
// fails here.
TEST_F(SgIoTransportTest, AdaptersAreTheHostsByNumberAndDevicesTheirChannelZeroNodes)
{
    HostAdapterInfo info;
    EXPECT_EQ(m_transport->InquireHostAdapter(1, info), SS_COMP);
    EXPECT_EQ(info.adapterCount, 2);
    EXPECT_EQ(info.name, "aic7xxx");
    // The count is filled in even when the adapter is invalid.
    EXPECT_EQ(m_transport->InquireHostAdapter(2, info), SS_INVALID_HA);
    EXPECT_EQ(info.adapterCount, 2);

    int type = -1;
    EXPECT_EQ(m_transport->GetDeviceType(1, 5, 0, type), SS_COMP);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(m_transport->GetDeviceType(0, 0, 0, type), SS_COMP);
    EXPECT_EQ(type, 0);
    // Target 5 exists on host 3 only, so the adapter must take part in the lookup.
    EXPECT_EQ(m_transport->GetDeviceType(0, 5, 0, type), SS_NO_DEVICE);
    EXPECT_EQ(m_transport->GetDeviceType(2, 5, 0, type), SS_INVALID_HA);

    ScsiRequest ready = Request(1, 5, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(m_transport->Execute(ready), SS_COMP);
    ScsiRequest absent = Request(0, 5, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(m_transport->Execute(absent), SS_NO_DEVICE);
    ScsiRequest noAdapter = Request(2, 5, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(m_transport->Execute(noAdapter), SS_INVALID_HA);
    // Only the command to the printer opened a node: the type queries opened none, and the two bad
    // addresses were turned away before any open.
    EXPECT_EQ(m_kernel->opened, std::vector<std::string>{"/fake-dev/sg1"});
    EXPECT_EQ(m_kernel->closed, std::vector<int>{7});
}

TEST_F(SgIoTransportTest, HeaderCarriesTheRequestAsGiven)
{
    ASSERT_EQ(m_transport->SetTimeout(kScsiAll, kScsiAll, kScsiAll, std::chrono::milliseconds(10000)),
              SS_COMP);
    BYTE inquiry[48] = {};
    // 0x30 is the allocation length of 48, the size of `inquiry`.
    ScsiRequest in = Request(1, 5, {0x12, 0, 0, 0, 0x30, 0}, ScsiDirection::In, inquiry, sizeof inquiry);
    CEvent done(false, true);
    in.completion = &done;
    EXPECT_EQ(m_transport->Execute(in), SS_COMP);
    // The event must already be set when Execute returns.
    EXPECT_TRUE(done.IsSet());

    BYTE packet[10] = {0x47, 0x06};
    ScsiRequest out = Request(1, 5, {0x0A, 0, 0, 0, 10, 0}, ScsiDirection::Out, packet, sizeof packet);
    EXPECT_EQ(m_transport->Execute(out), SS_COMP);

    ASSERT_EQ(m_kernel->calls.size(), 2u);
    // Taken after both commands, since a further call would grow the vector and could move its
    // elements.
    const sg_io_hdr& h = m_kernel->calls[0];
    EXPECT_EQ(h.interface_id, 'S');
    EXPECT_EQ(h.dxfer_direction, SG_DXFER_FROM_DEV);
    EXPECT_EQ(h.cmd_len, 6);
    EXPECT_EQ(h.mx_sb_len, 14);
    EXPECT_EQ(h.dxfer_len, 48u);
    // The kernel gets the caller's own buffer, with no copy in between.
    EXPECT_EQ(h.dxferp, inquiry);
    EXPECT_EQ(h.timeout, 10000u);
    EXPECT_EQ(h.iovec_count, 0);
    EXPECT_EQ(m_kernel->cdbs[0], (std::vector<BYTE>{0x12, 0, 0, 0, 0x30, 0}));
    EXPECT_EQ(m_kernel->calls[1].dxfer_direction, SG_DXFER_TO_DEV);
    EXPECT_EQ(m_kernel->calls[1].dxferp, packet);
}

TEST_F(SgIoTransportTest, MalformedRequestsNeverReachTheKernel)
{
    BYTE data[8];
    // The last two rows are a direction with zero length and a length with no buffer.
    std::vector<ScsiRequest> bad = {
        Request(1, 5, {0, 0, 0, 0, 0}),                                  // five-byte CDB
        Request(1, 5, {0, 0, 0, 0, 0, 0}, ScsiDirection::None, data, 8), // data without a direction
        Request(1, 5, {0x12, 0, 0, 0, 8, 0}, ScsiDirection::In, data, 0),
        Request(1, 5, {0x12, 0, 0, 0, 8, 0}, ScsiDirection::In, nullptr, 8),
    };
    bad.push_back(Request(1, 5, {0, 0, 0, 0, 0, 0}));
    bad.back().senseLength = kMaxSenseLength + 1;
    for (ScsiRequest& request : bad)
        EXPECT_EQ(m_transport->Execute(request), SS_INVALID_SRB);
    // The check comes before the open, not just before SG_IO.
    EXPECT_TRUE(m_kernel->opened.empty());
}

// One kernel answer and what the request must show for it. The fields from `ioResult` to
// `senseWritten` are what the fake returns; the rest is expected of the transport.
struct AnswerCase
{
    const char* what;
    // 0 or -errno. With an errno the status and sense fields of the header do not count.
    int ioResult;
    int host;
    int driver;
    int status;
    // How many sense bytes the kernel claims, whatever the buffer holds.
    int senseWritten;
    ScsiStatus expected;
    ScsiHostStatus hostStatus;
};

class SgIoAnswerTest : public SgIoTransportTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(SgIoAnswerTest, KernelAnswerMapsToTheRequestStatus)
{
    const AnswerCase& c = GetParam();
    m_kernel->answer = [&](sg_io_hdr& h) {
        h.host_status = static_cast<unsigned short>(c.host);
        h.driver_status = static_cast<unsigned short>(c.driver);
        h.status = static_cast<unsigned char>(c.status);
        h.sb_len_wr = static_cast<unsigned char>(c.senseWritten);
        h.resid = 4;
        // Fills the whole sense buffer with 0x70, 0x71 and so on, even when `senseWritten` is 0,
        // so that bytes beyond the claimed length would show up if they were passed on.
        for (int i = 0; i < h.mx_sb_len; ++i)
            h.sbp[i] = 0x70 + i;
        return c.ioResult;
    };
    BYTE data[16];
    ScsiRequest request = Request(1, 5, {0x08, 0, 0, 0, 16, 0}, ScsiDirection::In, data, sizeof data);
    EXPECT_EQ(m_transport->Execute(request), c.expected) << c.what;
    EXPECT_EQ(request.status, c.expected);
    EXPECT_EQ(request.hostStatus, c.hostStatus) << c.what;
    // The target status is compared only where the call itself went through and ended in SS_ERR;
    // for "transfer error" it is 0, as the fault lies with the host.
    if (c.expected == SS_ERR && c.ioResult == 0) {
        EXPECT_EQ(request.targetStatus, c.status);
    }
    // Sense past what the kernel wrote is never passed on.
    const int written = c.ioResult == 0 ? c.senseWritten : 0;
    for (int i = 0; i < kMaxSenseLength; ++i)
        EXPECT_EQ(request.sense[i], i < written ? 0x70 + i : 0) << c.what << " sense byte " << i;
}

// Driver status 0x08 only says that sense data is there, so the check condition stays a target
// error, while 0x06 is a time-out although host and target status are both 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, SgIoAnswerTest,
    ::testing::Values(
        AnswerCase{"good", 0, 0, 0, 0, 0, SS_COMP, ScsiHostStatus::Ok},
        AnswerCase{"check condition", 0, 0, 0x08, 0x02, 14, SS_ERR, ScsiHostStatus::Ok},
        AnswerCase{"busy", 0, 0, 0, 0x08, 0, SS_ERR, ScsiHostStatus::Ok},
        AnswerCase{"no connect", 0, 0x01, 0, 0, 0, SS_NO_DEVICE, ScsiHostStatus::SelectionTimeout},
        AnswerCase{"bad target", 0, 0x04, 0, 0, 0, SS_NO_DEVICE, ScsiHostStatus::SelectionTimeout},
        AnswerCase{"host time-out", 0, 0x03, 0, 0, 0, SS_ABORTED, ScsiHostStatus::CommandTimeout},
        AnswerCase{"reset", 0, 0x08, 0, 0, 0, SS_ABORTED, ScsiHostStatus::Other},
        AnswerCase{"driver time-out", 0, 0, 0x06, 0, 0, SS_ABORTED, ScsiHostStatus::CommandTimeout},
        AnswerCase{"transfer error", 0, 0x07, 0, 0, 0, SS_ERR, ScsiHostStatus::Other},
        AnswerCase{"device gone", -ENODEV, 0, 0, 0, 0, SS_NO_DEVICE, ScsiHostStatus::Ok},
        AnswerCase{"refused by the kernel", -EINVAL, 0, 0, 0, 0, SS_INVALID_SRB, ScsiHostStatus::Ok},
        AnswerCase{"input-output error", -EIO, 0, 0, 0, 0, SS_ABORTED, ScsiHostStatus::Ok}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names and they must be
        // unique: "host time-out" becomes "host_time_out".
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A residual of 6 on a 16-byte read means that 10 bytes arrived. That is still a success, and the
// caller learns of the shortfall only from `residual`.
TEST_F(SgIoTransportTest, ShortReadCompletesWithItsResidual)
{
    m_kernel->answer = [](sg_io_hdr& h) {
        h.resid = 6;
        return 0;
    };
    BYTE data[16];
    ScsiRequest request = Request(1, 5, {0x08, 0, 0, 0, 16, 0}, ScsiDirection::In, data, sizeof data);
    EXPECT_EQ(m_transport->Execute(request), SS_COMP);
    EXPECT_EQ(request.residual, 6u);
}

TEST_F(SgIoTransportTest, UnopenableNodeIsNoDevice)
{
    // A node that exists but may not be opened is reported like an absent one, and no SG_IO call
    // follows.
    m_kernel->openResult = -EACCES;
    ScsiRequest request = Request(1, 5, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(m_transport->Execute(request), SS_NO_DEVICE);
    EXPECT_TRUE(m_kernel->calls.empty());
}

TEST_F(SgIoTransportTest, DeviceThatAppearsLaterIsFoundOnlyAfterARescan)
{
    // The node is in the tree now but not in the table built by Start, so the first command is
    // refused without an open.
    AddNode("sg3", "3:0:6:0", 2);
    ScsiRequest before = Request(1, 6, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(m_transport->Execute(before), SS_NO_DEVICE);
    EXPECT_TRUE(m_kernel->opened.empty());

    EXPECT_EQ(m_transport->RescanBus(1), SS_COMP);
    // Adapter 1 is host 3. The three dashes are the kernel's wildcards for channel, target and
    // lun; here nothing acts on them, and sg3 is found because the table is read again.
    std::ifstream scan(m_sys.Path() + "class/scsi_host/host3/scan");
    std::string line;
    std::getline(scan, line);
    EXPECT_EQ(line, "- - -");
    EXPECT_EQ(m_transport->RescanBus(2), SS_INVALID_HA);

    ScsiRequest after = Request(1, 6, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(m_transport->Execute(after), SS_COMP);
    EXPECT_EQ(m_kernel->opened.back(), "/fake-dev/sg3");
}

TEST_F(SgIoTransportTest, ReaderReplugsOnALowerHostAndThePrinterKeepsItsAdapter)
{
    // A card reader on host 2, its disk at the printer's target: adapters 0, 1 and 2 are hosts 0, 2 and 3.
    AddHost(2, "usb-storage");
    AddNode("sg3", "2:0:5:0", 0);
    Start();
    const std::vector<BYTE> send = {0x0A, 0, 0, 0, 8, 0};
    BYTE packet[8] = {0x47, 0x06};
    const auto sendAt = [&](int adapter) {
        ScsiRequest request = Request(adapter, 5, send, ScsiDirection::Out, packet, sizeof packet);
        return m_transport->Execute(request);
    };
    ASSERT_EQ(sendAt(2), SS_COMP);

    RemoveHost(2, "sg3");
    // Nothing has been scanned since the unplugging, so the table still lists sg3 under host 2.
    EXPECT_EQ(sendAt(1), SS_NO_DEVICE);
    // The rescan fails because its host is gone, yet the table is brought up to date, as the next
    // query shows.
    EXPECT_EQ(m_transport->RescanBus(1), SS_ABORTED);
    HostAdapterInfo info;
    EXPECT_EQ(m_transport->InquireHostAdapter(1, info), SS_INVALID_HA);
    // The lost adapter still counts, so a caller that loops up to the count reaches the printer at
    // adapter 2.
    EXPECT_EQ(info.adapterCount, 3);

    // Plugged again, the reader is host 4 and adapter 3; the printer is still adapter 2.
    AddHost(4, "usb-storage");
    AddNode("sg3", "4:0:5:0", 0);
    EXPECT_EQ(m_transport->RescanBus(2), SS_COMP);
    EXPECT_EQ(m_transport->InquireHostAdapter(3, info), SS_COMP);
    EXPECT_EQ(info.name, "usb-storage");
    EXPECT_EQ(sendAt(2), SS_COMP);
    // The reader's disk takes no printer command even at its own address.
    EXPECT_EQ(sendAt(3), SS_NO_DEVICE);

    // Of the four sends only the two to the printer became SG_IO calls.
    ASSERT_EQ(m_kernel->calls.size(), 2u);
    for (const std::string& node : m_kernel->opened)
        EXPECT_TRUE(node == "/fake-dev/sg1" || node == "/fake-dev/sg3") << node;
    // Together with the line above, this shows that no send meant for the reader opened the
    // printer's node.
    EXPECT_EQ(std::count(m_kernel->opened.begin(), m_kernel->opened.end(), "/fake-dev/sg1"), 2);
}

// Each case changes one field of the printer's true answer, 3:0:5:0 with type 2, so every part of
// the check is tested on its own.
TEST_F(SgIoTransportTest, NodeThatIsNoLongerThePrinterTakesNoCommand)
{
    struct Case
    {
        const char* what;
        std::function<void(sg_scsi_id&)> change;
    };
    const Case cases[] = {
        {"another host", [](sg_scsi_id& id) { id.host_no = 4; }},
        {"another channel", [](sg_scsi_id& id) { id.channel = 1; }},
        {"another target", [](sg_scsi_id& id) { id.scsi_id = 0; }},
        {"another lun", [](sg_scsi_id& id) { id.lun = 1; }},
        {"a disk", [](sg_scsi_id& id) { id.scsi_type = 0; }},
        {"a tape", [](sg_scsi_id& id) { id.scsi_type = 1; }},
    };
    BYTE packet[8] = {};
    for (const Case& c : cases) {
        m_kernel->changeId = c.change;
        // A command that moves no data must be refused just like one that sends some.
        for (const ScsiDirection direction : {ScsiDirection::Out, ScsiDirection::None}) {
            ScsiRequest request = direction == ScsiDirection::Out
                                      ? Request(1, 5, {0x0A, 0, 0, 0, 8, 0}, direction, packet, sizeof packet)
                                      : Request(1, 5, {0, 0, 0, 0, 0, 0});
            EXPECT_EQ(m_transport->Execute(request), SS_NO_DEVICE) << c.what;
        }
    }
    EXPECT_TRUE(m_kernel->calls.empty());
    // A refused command must still close the node it opened.
    EXPECT_EQ(m_kernel->opened.size(), m_kernel->closed.size());

    // A processor device is a printer's other type.
    m_kernel->changeId = [](sg_scsi_id& id) { id.scsi_type = 3; };
    ScsiRequest processor = Request(1, 5, {0x0A, 0, 0, 0, 8, 0}, ScsiDirection::Out, packet, sizeof packet);
    EXPECT_EQ(m_transport->Execute(processor), SS_COMP);
}

TEST_F(SgIoTransportTest, NodeNameTakenByAnotherDeviceIsRefused)
{
    // The printer goes, and the reader plugged again takes its node's name before any rescan.
    RemoveHost(3, "sg1");
    AddHost(4, "usb-storage");
    AddNode("sg1", "4:0:5:0", 0);
    BYTE packet[8] = {};
    ScsiRequest request = Request(1, 5, {0x0A, 0, 0, 0, 8, 0}, ScsiDirection::Out, packet, sizeof packet);
    // The table still leads from 3:0:5:0 to sg1 and the open succeeds; only the kernel's answer of
    // 4:0:5:0, a disk, stops the packet.
    EXPECT_EQ(m_transport->Execute(request), SS_NO_DEVICE);
    EXPECT_TRUE(m_kernel->calls.empty());
}

// Target 5 matches both rules and gets the later one, 2500 ms; target 6 matches only the general
// rule and gets 10000 ms. Both rules were set before the rescan, so they must outlive it.
TEST_F(SgIoTransportTest, TimeoutOfTheMostRecentMatchingRuleApplies)
{
    ASSERT_EQ(m_transport->SetTimeout(kScsiAll, kScsiAll, kScsiAll, std::chrono::milliseconds(10000)),
              SS_COMP);
    ASSERT_EQ(m_transport->SetTimeout(1, 5, kScsiAll, std::chrono::milliseconds(2500)), SS_COMP);
    EXPECT_EQ(m_transport->SetTimeout(4, kScsiAll, kScsiAll, std::chrono::milliseconds(1)), SS_INVALID_HA);
    AddNode("sg3", "3:0:6:0", 2);
    ASSERT_EQ(m_transport->RescanBus(1), SS_COMP);
    for (int target : {5, 6}) {
        ScsiRequest request = Request(1, target, {0, 0, 0, 0, 0, 0});
        m_transport->Execute(request);
    }
    ASSERT_EQ(m_kernel->calls.size(), 2u);
    EXPECT_EQ(m_kernel->calls[0].timeout, 2500u);
    EXPECT_EQ(m_kernel->calls[1].timeout, 10000u);
}

TEST_F(SgIoTransportTest, BuffersAreZeroedAlignedAndRefusedAboveTheLimit)
{
    // One byte over the limit is refused, while the limit itself is granted below.
    EXPECT_EQ(m_transport->GetBuffer(65537), nullptr);
    EXPECT_EQ(m_transport->GetBuffer(0), nullptr);
    BYTE* buffer = m_transport->GetBuffer(65536);
    ASSERT_NE(buffer, nullptr);
    // The buffer must start on a 4096-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 4096, 0u);
    EXPECT_TRUE(std::all_of(buffer, buffer + 65536, [](BYTE b) { return b == 0; }));
    m_transport->FreeBuffer(buffer);
    // A buffer left over is freed with the transport.
    EXPECT_NE(m_transport->GetBuffer(100), nullptr);
}

} // namespace
