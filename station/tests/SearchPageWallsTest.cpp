// The search page's searches on the idle slide show and the video walls, on five offscreen screens: the
// customer display and walls on displays 2 and 3.
#include "archive/FotoSet.h"
#include "platform/display/FakeDisplayModes.h"
#include "platform/shell/FakePowerControl.h"
#include "platform/ui/MessageBox.h"
#include "sharing/RemoteSlideShowServer.h"
#include "sharing/SlideShowWnd.h"
#include "station/MainSheet.h"
#include "station/controls/EditText.h"
#include "station/pages/SearchPage.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

constexpr DisplayMode kMode = {1024, 768, 32};
constexpr DisplayState kCurrent = {1024, 768, 32, false};

// The archive holds three photos on roll 12 and one on roll 13, and the page is set to roll 12. A
// show with four photos therefore still has its idle set, and one with three has the search's
// result.
struct WallStation
{
    explicit WallStation(int multiSearch)
    {
        StationPlatform platform;
        auto modes = std::make_unique<FakeDisplayModes>(std::vector<DisplayMode>{kMode}, kCurrent);
        for (int n = 1; n < 4; ++n)
            modes->AddDisplay({kMode}, kCurrent);
        platform.displayModes = std::move(modes);
        auto fakePower = std::make_unique<FakePowerControl>();
        // The raw pointer is taken before the move, which leaves fakePower null. The tests read
        // PoweredOff() through it.
        power = fakePower.get();
        platform.power = std::move(fakePower);
        test = std::make_unique<TestApp>(std::move(platform));
        archive = std::make_unique<SheetArchive>(test->App());
        // Written before the sheet is made, because the number of walls follows from it: 0 gives
        // one wall, 1 gives two.
        test->App().WriteProfileInt("VideoWall Setting", "Multi Search", multiSearch);
        const QDate d = QDate::currentDate();
        const COleDateTime today(d.year(), d.month(), d.day(), 0, 0, 0);
        for (int counter = 1; counter <= 3; ++counter)
            CFotoSet().AddFoto("MARIO", "", 12, counter, today, "P.JPG");
        CFotoSet().AddFoto("MARIO", "", 13, 1, today, "Q.JPG");
        sheet = std::make_unique<CMainSheet>();
        // The sheet is set up by direct calls, so the application's pointer to it is set by hand
        // first.
        test->App().m_pMainSheet = sheet.get();
        sheet->OnInitDialog();
        page().OnSetActive();
        page().m_editRoll->SetCaption("12");
    }
    ~WallStation()
    {
        // The sheet goes down while the application still points to it. The pointer is cleared
        // before the sheet itself is deleted.
        Destroy();
        test->App().m_pMainSheet = nullptr;
    }
    void Destroy()
    {
        // The flag makes a second call do nothing: the remote wall test calls Destroy() itself,
        // and the destructor calls it again.
        if (!destroyed) sheet->OnDestroy();
        destroyed = true;
    }

    CSearchPage& page() { return *sheet->m_pageSearch; }
    void AltDigit(int digit)
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + digit, Qt::AltModifier, QString::number(digit));
        // The key goes straight to the page's handler, with Key_0 + 2 giving Key_2. It must count
        // as handled even when no wall answers to the digit.
        EXPECT_TRUE(page().PreTranslateMessage(&page(), &key));
    }

    // Members are destroyed from the last to the first, so the sheet goes before the archive and
    // the application it works with.
    std::unique_ptr<TestApp> test;
    std::unique_ptr<SheetArchive> archive;
    std::unique_ptr<CMainSheet> sheet;
    FakePowerControl* power = nullptr;
    bool destroyed = false;
};

TEST(SearchPageWallsTest, AltAndADigitSearchesOnThatWallOnlyWithMultiSearch)
{
    {
        // The block ends this station before the next is made, as there is one application object
        // at a time. Without multi search the key is taken, but the wall keeps waiting with its
        // four photos.
        WallStation station(0);
        ASSERT_EQ(station.sheet->m_walls.size(), 1u);
        station.AltDigit(1);
        EXPECT_EQ(station.sheet->m_walls[0]->GetState(), SlideShowWaiting);
        EXPECT_EQ(station.sheet->m_walls[0]->GetPhotoCount(), 4);
    }
    WallStation station(1);
    ASSERT_EQ(station.sheet->m_walls.size(), 2u);
    // Digits count from 1, so Alt+2 reaches m_walls[1] and leaves m_walls[0] alone.
    station.AltDigit(2);
    station.AltDigit(3); // no third wall
    EXPECT_EQ(station.sheet->m_walls[1]->GetState(), SlideShowRunning);
    EXPECT_EQ(station.sheet->m_walls[1]->GetPhotoCount(), 3);
    EXPECT_EQ(station.sheet->m_walls[0]->GetState(), SlideShowWaiting);
    EXPECT_EQ(station.sheet->m_walls[0]->GetPhotoCount(), 4);
}

TEST(SearchPageWallsTest, CtrlOnThePreviewShowsTheSearchOnTheCustomerDisplayAndShiftOnTheFirstWall)
{
    WallStation station(0);
    CSearchPage& page = station.page();
    ASSERT_NE(page.m_slideShow, nullptr);
    EXPECT_EQ(page.m_slideShow->GetState(), SlideShowWaiting); // the idle show, 15 seconds after activation
    // A plain click must leave the customer display waiting. Ctrl then starts that show alone, and
    // Shift starts the wall.
    page.OnVideoWall(Qt::NoModifier);
    EXPECT_EQ(page.m_slideShow->GetState(), SlideShowWaiting);
    page.OnVideoWall(Qt::ControlModifier);
    EXPECT_EQ(page.m_slideShow->GetState(), SlideShowRunning);
    EXPECT_EQ(page.m_slideShow->GetPhotoCount(), 3);
    EXPECT_EQ(station.sheet->m_walls[0]->GetState(), SlideShowWaiting);
    page.OnVideoWall(Qt::ShiftModifier);
    EXPECT_EQ(station.sheet->m_walls[0]->GetState(), SlideShowRunning);
    EXPECT_EQ(station.sheet->m_walls[0]->GetPhotoCount(), 3);
    // A search keeps the show's photos and waits again.
    page.OnSearch(Qt::NoModifier);
    EXPECT_EQ(page.m_slideShow->GetState(), SlideShowWaiting);
    EXPECT_EQ(page.m_slideShow->GetPhotoCount(), 3);
}

TEST(SearchPageWallsTest, ShiftSendsTheSearchToTheRemoteWallAndTheSheetOffersToSwitchItsComputerOff)
{
    // An empty name means there is no remote wall, so nothing may be sent, asked or switched off.
    for (const std::string remote : {"", "."}) {
        SCOPED_TRACE(remote);
        WallStation station(0);
        station.test->App().WriteProfileString("Program Setting", "Remote VideoWall Name", remote);
        // The remote wall is this computer's own pipe, served in the test.
        CRemoteSlideShowServer wall(station.test->App());
        QObject window;
        std::vector<std::string> shown;
        CRemoteSlideShowServer::SetRemoteShowTarget(&window, [&](const RemoteShowMessage& m) {
            // The text follows a leading LONG in the block, so that many bytes are skipped. It is
            // read up to its terminating zero.
            shown.emplace_back(reinterpret_cast<const char*>(m.block.data()) + sizeof(LONG));
        });
        std::vector<std::string> asked;
        fp::ui::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT flags) {
            asked.push_back(text);
            EXPECT_EQ(flags, MB_YESNO);
            return IDYES;
        });

        station.page().OnVideoWall(Qt::ShiftModifier);
        // Pending events are run so that a message queued for the window arrives before the sheet
        // goes down.
        QCoreApplication::processEvents();
        std::string filter, photoNumber;
        // The expected text is built while the page is still up, from the same fields the search
        // used.
        ASSERT_TRUE(station.page().BuildFilter(filter, photoNumber));
        station.Destroy();
        // Both handlers refer to locals of this turn, so they are taken off before those go.
        fp::ui::SetMessageBoxHandler({});
        CRemoteSlideShowServer::SetRemoteShowTarget(nullptr, {});

        if (remote.empty()) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(asked.empty());
            EXPECT_FALSE(station.power->PoweredOff());
            continue;
        }
        EXPECT_EQ(shown, std::vector<std::string>{filter});
        EXPECT_EQ(asked, std::vector<std::string>{"Spegnere il VideoWall remoto?"});
        EXPECT_TRUE(station.power->PoweredOff());
    }
}

} // namespace
