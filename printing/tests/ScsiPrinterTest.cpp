// The base behaviour of the driver interface: addresses, presence, the listener and the lock.
#include "printing/SCSIPrt.h"

#include "imaging/Image.h"
#include "testing/SimulatedAspi.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// A driver whose kind is any device whose INQUIRY vendor is "ACME".
class AcmePrinter : public CSCSIPrt
{
public:
    // The comparison runs only after the command has completed, because the buffer is
    // uninitialized until then. The vendor field is 8 bytes wide, hence the padded name.
    BOOL Detect() override
    {
        BYTE inquiry[36];
        const BYTE cdb[] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
        return ExecuteScsiCommand(cdb, ScsiDirection::In, inquiry, sizeof inquiry) == SS_COMP &&
               std::memcmp(inquiry + 8, "ACME    ", 8) == 0;
    }
    // Makes the inherited copy count readable, so the setup calls can be checked by their effect.
    int Copies() const { return m_nCopies; }
};

struct Report
{
    // True for a report that came through Ask, false for one through Notify.
    bool question;
    std::string text;
    int code, adapter, target;
    bool operator==(const Report&) const = default;
};

class RecordingListener : public IPrinterListener
{
public:
    void Notify(const std::string& text, int code, int adapter, int target) override
    {
        reports.push_back({false, text, code, adapter, target});
    }
    BOOL Ask(const std::string& text, int code, int adapter, int target) override
    {
        reports.push_back({true, text, code, adapter, target});
        // Answers no, so that a test can tell this listener's reply from the yes a printer assumes
        // when it has no listener.
        return FALSE;
    }
    std::vector<Report> reports;
};

// Two units share adapter 0: one of another kind at target 2 and an ACME printer at target 5. A
// search in address order therefore has to pass over the first to find the second.
class ScsiPrinterTest : public ::testing::Test
{
protected:
    ScsiPrinterTest()
    {
        m_aspi.Bus().Attach<SimulatedScsiDevice>(0, 2, 0,
                                                 SimulatedScsiDevice::Identity{0x03, "OTHER", "DISK", "1.0"});
        m_aspi.Bus().Attach<SimulatedScsiDevice>(0, 5, 0,
                                                 SimulatedScsiDevice::Identity{0x02, "ACME", "P1", "1.0"});
    }

    SimulatedAspi m_aspi{2};
};

TEST_F(ScsiPrinterTest, BaseBehaviourOfAnUnaddressedPrinter)
{
    AcmePrinter printer;
    EXPECT_EQ(printer.GetAdapter(), -1);
    EXPECT_EQ(printer.GetTarget(), -1);
    EXPECT_EQ(printer.Copies(), 1);
    CSCSIPrt& base = printer;
    EXPECT_EQ(base.GetType(), 0u);
    EXPECT_EQ(base.GetName(), "");
    EXPECT_FALSE(base.RequestStatus());
    EXPECT_TRUE(base.ClassStartup());
    MEDIAINFO info;
    // Starts at a nonzero value so that the reset to 0 can be seen.
    int systemPrinter = 5;
    EXPECT_EQ(base.GetMediaInfo(&info, &systemPrinter), kMediaUndefined);
    EXPECT_EQ(systemPrinter, 0);
    EXPECT_EQ(base.GetMediaInfo(nullptr, nullptr), kMediaUndefined);
    CImage sheet;
    // Print returns the number of copies that came out; the base class prints none, even with 5 as
    // the scale mode.
    EXPECT_EQ(base.Print(sheet, 5, 2, 1, 0), 0);
    base.SetupFromResource(3, 0, 0, 0, 0, 9200);
    EXPECT_EQ(printer.Copies(), 3);
    base.SetupFromFile(4, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(printer.Copies(), 4);
    // No address, so no unit.
    EXPECT_FALSE(base.UnitReady());
}

// UnitReady tests presence, not readiness: a unit that answers TEST UNIT READY with an error still
// counts, while an address where nothing answers does not.
TEST_F(ScsiPrinterTest, UnitIsReadyWhenADeviceAnswersEvenWithAnError)
{
    CSCSIPrt printer;
    printer.OpenAddress(0, 5, 0, FALSE);
    EXPECT_TRUE(printer.UnitReady());
    // Attaching at an occupied address puts the new device in place of the old one.
    m_aspi.Bus()
        .Attach<SimulatedScsiDevice>(0, 5, 0, SimulatedScsiDevice::Identity{0x02, "ACME", "P1", "1.0"})
        .SetReady(false);
    EXPECT_TRUE(printer.UnitReady());
    printer.OpenAddress(0, 6, 0, FALSE);
    EXPECT_FALSE(printer.UnitReady());
    printer.OpenAddress(1, 5, 0, FALSE);
    EXPECT_FALSE(printer.UnitReady());

    const auto log = m_aspi.Bus().Log();
    // One command for each of the four UnitReady calls; the unverified OpenAddress calls add none.
    ASSERT_EQ(log.size(), 4u);
    for (const auto& command : log) {
        EXPECT_EQ(command.cdb, std::vector<BYTE>(6, 0x00));
        EXPECT_EQ(command.direction, ScsiDirection::None);
    }
}

TEST_F(ScsiPrinterTest, SystemPrinterAdapterIsNoScsiUnit)
{
    m_aspi.Bus().Attach<SimulatedScsiDevice>(7, 0, 0,
                                             SimulatedScsiDevice::Identity{0x02, "ACME", "P1", "1.0"});
    CSCSIPrt printer;
    EXPECT_FALSE(printer.OpenAddress(7, 0, 0, TRUE));
    EXPECT_FALSE(printer.UnitReady());
    // A device is attached at adapter 7, so the empty log is what shows that neither call tried to
    // reach it.
    EXPECT_TRUE(m_aspi.Bus().Log().empty());
}

TEST_F(ScsiPrinterTest, OpenAddressKeepsTheAddressAndVerifiesOnlyWhenAsked)
{
    AcmePrinter printer;
    // FALSE is returned here although nothing went wrong: without verification the call makes no
    // claim about the device, yet it keeps the address.
    EXPECT_FALSE(printer.OpenAddress(0, 5, 0, FALSE));
    EXPECT_EQ(printer.GetAdapter(), 0);
    EXPECT_EQ(printer.GetTarget(), 5);
    EXPECT_TRUE(m_aspi.Bus().Log().empty());

    EXPECT_TRUE(printer.OpenAddress(0, 5, 0, TRUE));
    EXPECT_FALSE(printer.OpenAddress(0, 2, 0, TRUE)); // a unit, of another kind
    EXPECT_FALSE(printer.OpenAddress(0, 6, 0, TRUE)); // nothing there
    // A failed verification does not bring back the earlier address; the last one given stays.
    EXPECT_EQ(printer.GetTarget(), 6);

    CSCSIPrt base;
    // The base class recognizes no kind of printer, so verification fails even where a device
    // answers.
    EXPECT_FALSE(base.OpenAddress(0, 5, 0, TRUE));
}

TEST_F(ScsiPrinterTest, OpenFirstPresentWalksTheEnabledAddressesInOrder)
{
    TestApp app;
    // Enables all of adapter 1 and targets 2, 5 and 6 of adapter 0. Adapter 1 is named first, but
    // the search goes by address and starts at 0,2.
    app.App().WriteProfileString("SCSI", "Targets", "[1][0,2 5 6]");
    AcmePrinter printer;
    ASSERT_TRUE(printer.OpenFirstPresent());
    EXPECT_EQ(printer.GetAdapter(), 0);
    EXPECT_EQ(printer.GetTarget(), 5);

    std::vector<std::pair<int, int>> asked;
    for (const auto& command : m_aspi.Bus().Log())
        asked.emplace_back(command.adapter, command.target);
    // Unaddressed: TEST UNIT READY and INQUIRY at 0,2 (another kind), then at 0,5.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 2}, {0, 2}, {0, 5}, {0, 5}}));

    // Already at an enabled address of its kind: asks only there.
    ASSERT_TRUE(printer.OpenFirstPresent());
    // Four commands came from the first search, so the second call sent a single one.
    EXPECT_EQ(m_aspi.Bus().Log().size(), 5u);

    // The printer still holds 0,5, but that address is no longer enabled, and nothing is attached
    // to adapter 1.
    app.App().WriteProfileString("SCSI", "Targets", "[1]");
    EXPECT_FALSE(printer.OpenFirstPresent());
}

TEST_F(ScsiPrinterTest, ListenerHearsThePrinterAddress)
{
    CSCSIPrt printer;
    printer.OpenAddress(0, 5, 0, FALSE);
    // Without a listener a question counts as answered yes and a notice is dropped.
    EXPECT_TRUE(printer.AskListener("Carta esaurita", -5));
    printer.NotifyListener("Stampa annullata", -2);

    RecordingListener listener;
    printer.SetListener(&listener);
    printer.NotifyListener("Stampa annullata", -2);
    EXPECT_FALSE(printer.AskListener("Carta esaurita", -5));
    EXPECT_EQ(listener.reports, (std::vector<Report>{{false, "Stampa annullata", -2, 0, 5},
                                                     {true, "Carta esaurita", -5, 0, 5}}));
}

// The lock belongs to no thread: a second TryLock fails even on the thread that took it, and a
// thread that never took it may release it. A std::mutex allows neither.
TEST(ScsiPrinterLockTest, LockIsTakenOnceAndMayBeReleasedByAnotherThread)
{
    CSCSIPrt printer;
    ASSERT_TRUE(printer.TryLock());
    EXPECT_FALSE(printer.TryLock());

    std::thread job([&printer] { printer.Unlock(); });
    job.join();
    EXPECT_TRUE(printer.TryLock());

    // A waiter gets the lock once it is released.
    std::atomic<bool> taken{false};
    // The waiter may reach Lock before or after the Unlock below; the outcome is the same, and the
    // join makes it certain before the check.
    std::thread waiter([&] {
        printer.Lock();
        taken = true;
    });
    printer.Unlock();
    waiter.join();
    EXPECT_TRUE(taken);
    // The waiter ended without releasing, so the lock is still held after its thread is gone.
    EXPECT_FALSE(printer.TryLock());

    // Releasing a free lock does not let two holders in.
    printer.Unlock();
    // The second release must not be saved up as it would be in a counting semaphore, or both
    // TryLock calls below would succeed.
    printer.Unlock();
    EXPECT_TRUE(printer.TryLock());
    EXPECT_FALSE(printer.TryLock());
}

} // namespace
