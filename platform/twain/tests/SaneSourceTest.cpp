/*
 * Takes one page from SANE's "test" backend through the source manager, in the order an
 * application must follow: open the manager, open the source, set the transfer mechanism, enable,
 * read strips, end the transfer, disable and close. The source's notices come as Qt events to a
 * window whose hook offers them to the manager first and records the messages it gets back. The
 * fixture points SANE at a temporary configuration and skips the test when it finds no matching
 * device.
 */
#include "platform/twain/SaneSource.h"
#include "platform/testing/TempFolder.h"
#include "platform/twain/SourceManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The window the source posts to: every event goes to the manager first, as the station's sheet does.
class Window : public QObject
{
public:
    // Returns true for an event it has consumed, which then does not reach QObject.
    std::function<bool(QEvent*)> onEvent;
    bool event(QEvent* e) override { return (onEvent && onEvent(e)) || QObject::event(e); }
};

// SANE's "test" backend, alone, through a configuration of the test's own.
class SaneSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the listing below.
        std::ofstream(m_config.Path() + "dll.conf") << "test\n";
        setenv("SANE_CONFIG_DIR", m_config.Path().c_str(), 1);
        // rfind from position 0 matches the prefix only; with several test devices the last one
        // listed is used.
        for (const TwainSourceEntry& entry : ListSaneSources())
            if (entry.productName.rfind("test:", 0) == 0) m_device = entry.productName;
        // A skip here leaves out the test body, but TearDown still runs and removes the variable.
        if (m_device.empty()) GTEST_SKIP() << "the SANE test backend is not installed";
    }
    void TearDown() override { unsetenv("SANE_CONFIG_DIR"); }

    TempFolder m_config;
    std::string m_device;
};

TEST_F(SaneSourceTest, ScansAPageAndHandsItOutInMemoryBuffersThenAsksToClose)
{
    TwainSourceManager dsm(ListSaneSources);
    Window window;
    TW_HWND parent = &window;
    TW_IDENTITY app = {};
    ASSERT_EQ(dsm.Entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent), TWRC_SUCCESS);
    TW_IDENTITY source = {};
    std::strcpy(source.ProductName, m_device.c_str());
    ASSERT_EQ(dsm.Entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source), TWRC_SUCCESS);
    auto call = [&](TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
        return dsm.Entry(&app, &source, dg, dat, msg, data);
    };

    TW_CAPABILITY cap = {ICAP_XFERMECH, TWON_ONEVALUE, TwainAlloc(sizeof(TW_ONEVALUE))};
    *static_cast<TW_ONEVALUE*>(TwainLock(cap.hContainer)) = {TWTY_UINT16, TWSX_MEMORY};
    EXPECT_EQ(call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap), TWRC_SUCCESS);
    // The application allocated the container, so it also frees it once the source has read the
    // value.
    TwainFree(cap.hContainer);
    // Nothing to transfer before the scan.
    TW_IMAGEINFO info = {};
    EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);

    std::vector<TW_UINT16> events;
    window.onEvent = [&](QEvent* e) {
        TW_EVENT event = {e, MSG_NULL};
        // Events the source does not claim return false and get their normal handling.
        if (call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) != TWRC_DSEVENT) return false;
        events.push_back(event.TWMessage);
        return true;
    };
    TW_USERINTERFACE ui = {0, 0, parent};
    ASSERT_EQ(call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    // Waiting this way keeps the event loop running; a plain sleep would never deliver the posted
    // event.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, 30000));
    ASSERT_EQ(events[0], MSG_XFERREADY);

    ASSERT_EQ(call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
    EXPECT_GT(info.ImageWidth, 0);
    EXPECT_GT(info.ImageLength, 0);
    TW_SETUPMEMXFER setup = {};
    ASSERT_EQ(call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
    std::vector<std::uint8_t> buffer(setup.MinBufSize); // one row a buffer
    std::uint32_t rows = 0;
    TW_UINT16 rc;
    do {
        TW_IMAGEMEMXFER xfer = {};
        xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
        rc = call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
        // The last strip carries rows too: three rows come as SUCCESS, SUCCESS, XFERDONE, and all
        // three must be counted.
        if (rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) {
            EXPECT_EQ(xfer.Rows, 1u);
            rows += xfer.Rows;
        }
    } while (rc == TWRC_SUCCESS);
    EXPECT_EQ(rc, TWRC_XFERDONE);
    EXPECT_EQ(rows, static_cast<std::uint32_t>(info.ImageLength));

    TW_PENDINGXFERS pending = {};
    ASSERT_EQ(call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    // With no page pending, the request to close follows as the second event.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, 5000));
    EXPECT_EQ(events[1], MSG_CLOSEDSREQ);
    EXPECT_EQ(call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(dsm.Entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source), TWRC_SUCCESS);
    EXPECT_EQ(dsm.Entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent), TWRC_SUCCESS);
}

} // namespace
