// The command pattern of the drivers over the simulated bus: addresses, INQUIRY, status and sense, refusals.
#include "printing/SCSIPrt.h"

#include "testing/SimulatedAspi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A driver that sends the commands a test gives it.
class CommandPrinter : public CSCSIPrt
{
public:
    using CSCSIPrt::ExecuteScsiCommand;
};

const SimulatedScsiDevice::Identity kSony{0x02, "SONY", "UP-D70A", "1.00"};

// The bus is declared first because the device reference is initialized from it. Members are
// destroyed in reverse order, so the printer is gone before the bus it talks to.
class ScsiCommandTest : public ::testing::Test
{
protected:
    ScsiCommandTest() : m_device(m_aspi.Bus().Attach<SimulatedScsiDevice>(0, 3, 0, kSony))
    {
        // FALSE keeps the address without sending a command, so the log of a test starts with the
        // test's own first command.
        m_printer.OpenAddress(0, 3, 0, FALSE);
    }

    SimulatedAspi m_aspi;
    SimulatedScsiDevice& m_device;
    CommandPrinter m_printer;
};

TEST_F(ScsiCommandTest, InquiryAnswersWithTheIdentityOfTheDeviceAtTheAddress)
{
    BYTE inquiry[36];
    // The filler makes a byte that the device failed to write show up in the comparisons below.
    std::memset(inquiry, 0xEE, sizeof inquiry);
    // Byte 4 is the allocation length, 0x24 = 36, and has to agree with the buffer size passed
    // along with the command.
    const BYTE cdb[] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
    ScsiRequest answer;
    EXPECT_EQ(m_printer.ExecuteScsiCommand(cdb, ScsiDirection::In, inquiry, sizeof inquiry, &answer),
              SS_COMP);
    EXPECT_EQ(answer.targetStatus, kScsiGood);
    EXPECT_EQ(inquiry[0], 0x02);
    // The vendor takes 8 bytes from offset 8 and the product the next 16, so the short names come
    // back padded with spaces to 24 characters.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry + 8), 24), "SONY    UP-D70A         ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry + 32), 4), "1.00");

    // Asking for more than the standard data moves what there is.
    BYTE longer[48];
    const BYTE longerCdb[] = {0x12, 0x00, 0x00, 0x00, 0x30, 0x00};
    EXPECT_EQ(m_printer.ExecuteScsiCommand(longerCdb, ScsiDirection::In, longer, sizeof longer, &answer),
              SS_COMP);
    // 48 bytes were asked for and 36 moved, which leaves 12. The short transfer still counts as
    // completed.
    EXPECT_EQ(answer.residual, 12u);
    EXPECT_EQ(std::memcmp(longer, inquiry, 36), 0);

    const auto log = m_aspi.Bus().Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].adapter, 0);
    EXPECT_EQ(log[0].target, 3);
    EXPECT_EQ(log[0].cdb, std::vector<BYTE>(cdb, cdb + 6));
    EXPECT_EQ(log[0].direction, ScsiDirection::In);
    EXPECT_EQ(log[0].dataLength, 36u);
    EXPECT_EQ(log[0].status, SS_COMP);
}

TEST_F(ScsiCommandTest, AddressesWithoutADeviceOrAdapterAreNotAnswered)
{
    const BYTE cdb[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    m_printer.OpenAddress(0, 4, 0, FALSE);
    EXPECT_EQ(m_printer.ExecuteScsiCommand(cdb, ScsiDirection::None, nullptr, 0), SS_NO_DEVICE);
    m_printer.OpenAddress(0, 3, 1, FALSE);
    EXPECT_EQ(m_printer.ExecuteScsiCommand(cdb, ScsiDirection::None, nullptr, 0), SS_NO_DEVICE);
    // An adapter the host does not have gives a status of its own, unlike an empty target or unit
    // number.
    m_printer.OpenAddress(1, 3, 0, FALSE);
    EXPECT_EQ(m_printer.ExecuteScsiCommand(cdb, ScsiDirection::None, nullptr, 0), SS_INVALID_HA);

    m_aspi.Bus().Detach(0, 3, 0);
    m_printer.OpenAddress(0, 3, 0, FALSE);
    EXPECT_EQ(m_printer.ExecuteScsiCommand(cdb, ScsiDirection::None, nullptr, 0), SS_NO_DEVICE);
}

struct RefusalCase
{
    const char* what;
    std::vector<BYTE> cdb;
    ScsiDirection direction;
    DWORD length;
    ScsiStatus status;
    // Tells a refusal by the device, where the host side is Ok and sense follows, from a transfer
    // that did not match the command.
    ScsiHostStatus hostStatus;
    BYTE senseKey;
    BYTE asc;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case with it instead of
// dumping the bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScsiRefusalTest : public ScsiCommandTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ScsiRefusalTest, DeviceRefusesWhatARealOneRefuses)
{
    const RefusalCase& c = GetParam();
    std::vector<BYTE> data(c.length);
    ScsiRequest answer;
    EXPECT_EQ(m_printer.ExecuteScsiCommand(c.cdb, c.direction, data.empty() ? nullptr : data.data(), c.length,
                                           &answer),
              c.status);
    EXPECT_EQ(answer.hostStatus, c.hostStatus);
    EXPECT_EQ(answer.SenseKey(), c.senseKey);
    EXPECT_EQ(answer.AdditionalSenseCode(), c.asc);
    // A zero key marks the cases that end without sense data, so there is no CHECK CONDITION to
    // look for.
    if (c.senseKey) {
        EXPECT_EQ(answer.targetStatus, kScsiCheckCondition);
        EXPECT_EQ(answer.sense[0], 0x70);
        // Only the 14 bytes the driver asked for.
        for (int i = CSCSIPrt::kSenseLength; i < kMaxSenseLength; ++i)
            EXPECT_EQ(answer.sense[i], 0);
    }
}

constexpr auto kIn = ScsiDirection::In;
constexpr auto kOut = ScsiDirection::Out;
constexpr auto kNone = ScsiDirection::None;
constexpr auto kOk = ScsiHostStatus::Ok;
constexpr auto kPhase = ScsiHostStatus::DataOverrunUnderrun;

// The first four cases reach the device, which answers ILLEGAL REQUEST (key 5) with 0x20 for the
// opcode or 0x24 for a field of the CDB. In the next three the transfer disagrees with the CDB,
// such as 48 bytes offered where byte 4 says 0x24 = 36, and the host reports it without sense. The
// last three are malformed requests: a CDB length of 5 or 17, or a direction with no data.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ScsiRefusalTest,
    ::testing::Values(
        RefusalCase{"unknown opcode", {0x1B, 0, 0, 0, 0, 0}, kNone, 0, SS_ERR, kOk, 0x05, 0x20},
        RefusalCase{
            "ten-byte INQUIRY", {0x12, 0, 0, 0, 0x24, 0, 0, 0, 0, 0}, kIn, 36, SS_ERR, kOk, 0x05, 0x24},
        RefusalCase{
            "vital product data page", {0x12, 0x01, 0xC0, 0, 0x19, 0}, kIn, 25, SS_ERR, kOk, 0x05, 0x24},
        RefusalCase{"control byte", {0x12, 0, 0, 0, 0x24, 0x80}, kIn, 36, SS_ERR, kOk, 0x05, 0x24},
        RefusalCase{"INQUIRY sent out", {0x12, 0, 0, 0, 0x24, 0}, kOut, 36, SS_ERR, kPhase, 0, 0},
        RefusalCase{"buffer longer than asked", {0x12, 0, 0, 0, 0x24, 0}, kIn, 48, SS_ERR, kPhase, 0, 0},
        RefusalCase{"data with TEST UNIT READY", {0x00, 0, 0, 0, 0, 0}, kIn, 8, SS_ERR, kPhase, 0, 0},
        RefusalCase{"five-byte CDB", {0x00, 0, 0, 0, 0}, kNone, 0, SS_INVALID_SRB, kOk, 0, 0},
        RefusalCase{"seventeen-byte CDB", std::vector<BYTE>(17), kNone, 0, SS_INVALID_SRB, kOk, 0, 0},
        RefusalCase{"direction without data", {0x12, 0, 0, 0, 0x24, 0}, kIn, 0, SS_INVALID_SRB, kOk, 0, 0}));

TEST_F(ScsiCommandTest, NotReadyAndScriptedFaultsAnswerWithTheirSense)
{
    const BYTE ready[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    BYTE inquiry[36];
    const BYTE inquire[] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
    ScsiRequest answer;

    m_device.SetReady(false);
    EXPECT_EQ(m_printer.ExecuteScsiCommand(ready, ScsiDirection::None, nullptr, 0, &answer), SS_ERR);
    EXPECT_EQ(answer.SenseKey(), kSenseNotReady);
    // INQUIRY still completes on a unit that is not ready, so a driver can identify a printer that
    // cannot print yet.
    EXPECT_EQ(m_printer.ExecuteScsiCommand(inquire, ScsiDirection::In, inquiry, 36), SS_COMP);
    m_device.SetReady(true);

    // The fault waits for opcode 0x00 and is used up by one command: the first TEST UNIT READY
    // fails with it and the second completes.
    m_device.FailNext(0x00, {0x06, 0x29, 0x00});
    EXPECT_EQ(m_printer.ExecuteScsiCommand(ready, ScsiDirection::None, nullptr, 0, &answer), SS_ERR);
    EXPECT_EQ(answer.SenseKey(), kSenseUnitAttention);
    EXPECT_EQ(answer.AdditionalSenseCode(), 0x29);
    EXPECT_EQ(m_printer.ExecuteScsiCommand(ready, ScsiDirection::None, nullptr, 0, &answer), SS_COMP);
    // The same answer object is reused, so the sense of the failed command must not linger in it.
    EXPECT_EQ(answer.SenseKey(), 0);
}

TEST(ScsiLibraryTest, StartUpSetsTheTenSecondTimeOutForEveryAddress)
{
    SimulatedAspi aspi;
    // Exactly one setting is expected, made while the library starts, with the wildcard for
    // adapter, target and unit.
    EXPECT_EQ(aspi.Bus().Timeouts(), (std::vector<SimulatedScsiBus::TimeoutSet>{
                                         {kScsiAll, kScsiAll, kScsiAll, std::chrono::milliseconds(10000)}}));
    EXPECT_NE(CAspiLibrary::GetTransport(), nullptr);
}

TEST(ScsiLibraryTest, WithoutALibraryEveryCommandFailsAtOnce)
{
    // The test means nothing if a transport is still installed, so it stops here in that case.
    ASSERT_EQ(CAspiLibrary::GetTransport(), nullptr);
    CommandPrinter printer;
    printer.OpenAddress(0, 3, 0, FALSE);
    const BYTE ready[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(printer.ExecuteScsiCommand(ready, ScsiDirection::None, nullptr, 0), SS_NO_ASPI);
    EXPECT_FALSE(printer.UnitReady());
    {
        // A library object built around no transport must leave the printer just as unreachable as
        // no library object at all.
        CAspiLibrary empty(nullptr);
        EXPECT_FALSE(printer.UnitReady());
    }
}

} // namespace
