// The video walls the main sheet sets up, on five offscreen screens side by side whose modes a fake decides:
// a display the fake does not know refuses every mode.
#include "platform/display/FakeDisplayModes.h"
#include "platform/ui/MessageBox.h"
#include "station/MainSheet.h"
#include "testing/TestApp.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

constexpr DisplayMode kWallMode = {1024, 768, 32};
constexpr DisplayState kCurrent = {1024, 768, 32, false};

// The station with `displays` displays that take the wall mode, and those after them refusing it.
struct WallRun
{
    // Displays count from 0. The fake's constructor makes display 0, which takes the wall mode, so
    // the loop adds the others from 1; `refusing` therefore matters only from 1 up, and -1 matches
    // none.
    explicit WallRun(int displays, int refusing = -1)
    {
        StationPlatform platform;
        auto modes = std::make_unique<FakeDisplayModes>(std::vector<DisplayMode>{kWallMode}, kCurrent);
        for (int n = 1; n < displays; ++n)
            modes->AddDisplay(
                n == refusing ? std::vector<DisplayMode>{} : std::vector<DisplayMode>{kWallMode}, kCurrent);
        platform.displayModes = std::move(modes);
        test = std::make_unique<TestApp>(std::move(platform));
        // Answers each box with OK at once, so none can hold up the test.
        fp::ui::SetMessageBoxHandler([](const std::string&, const std::string&, UINT) { return IDOK; });
    }
    ~WallRun() { fp::ui::SetMessageBoxHandler(nullptr); }

    void Set(const char* section, const char* key, int value)
    {
        test->App().WriteProfileInt(section, key, value);
    }

    std::unique_ptr<TestApp> test;
};

// Counts the panels in use, not the shows: one show can span two panels. Comparing with FALSE adds
// exactly 1 for any nonzero result.
int Attached(const CMainSheet& sheet)
{
    int attached = 0;
    for (const CDisplayDC& display : sheet.m_displayWalls)
        attached += display.IsAttached() != FALSE;
    return attached;
}

TEST(VideoWallsTest, WallsFollowTheDisplaysAndTheMultiSearchSetting)
{
    struct Case
    {
        const char* name;
        int displays, refusing, multiSearch;
        int walls, attached;
        QRect firstWall;
    };
    // Screens are 1024 wide, so display 2 starts at x 2048 and display 3 at 3072. Displays 0 and 1
    // carry no wall, hence none with two displays. `walls` counts shows and `attached` panels,
    // which differ when one show covers both.
    for (const Case& c : {
             Case{"three displays: one wall on display 2", 3, -1, 0, 1, 1, {2048, 0, 1024, 768}},
             Case{"four displays: one show over two panels", 4, -1, 0, 1, 2, {2048, 0, 1024, 768}},
             Case{"four displays with Multi Search: a show each", 4, -1, 1, 2, 2, {2048, 0, 1024, 768}},
             Case{"display 2 refuses: display 3 takes its slot", 4, 2, 0, 1, 1, {3072, 0, 1024, 768}},
             Case{"display 3 refuses: it shows nothing of ours", 4, 3, 0, 1, 1, {2048, 0, 1024, 768}},
             Case{"two displays: no wall", 2, -1, 0, 0, 0, {}},
         }) {
        SCOPED_TRACE(c.name);
        WallRun run(c.displays, c.refusing);
        // The setting has to be written before OnInitDialog, which sets up the walls. `run` is
        // declared before the sheet so that the application outlives it.
        run.Set("VideoWall Setting", "Multi Search", c.multiSearch);
        CMainSheet sheet;
        sheet.OnInitDialog();
        EXPECT_EQ(sheet.m_walls.size(), static_cast<size_t>(c.walls));
        EXPECT_EQ(Attached(sheet), c.attached);
        if (c.refusing >= 0) {
            // A display that refuses the mode is still a screen windows could land on, so every
            // top-level window is checked against its left edge, 3072 for display 3.
            for (QWidget* window : QApplication::topLevelWidgets())
                EXPECT_FALSE(window->isVisible() && window->geometry().x() == 1024 * c.refusing)
                    << window->windowTitle().toStdString();
        }
        if (c.walls > 0) {
            EXPECT_EQ(sheet.m_displayWalls[0].GetWindow()->geometry(), c.firstWall);
            for (auto& wall : sheet.m_walls)
                EXPECT_EQ(wall->GetState(), SlideShowWaiting);
        }
        // No dialog loop runs here, so the test calls OnDestroy itself, and the walls must be gone
        // before the sheet is.
        sheet.OnDestroy();
        EXPECT_TRUE(sheet.m_walls.empty());
    }
}

TEST(VideoWallsTest, VirtualDesktopStripsFillAtMostEightWalls)
{
    struct Case
    {
        int strips, attached;
    };
    // The first two strips carry no wall: 4 strips leave 2, while 12 would leave 10 and stop at 8.
    for (const Case& c : {Case{2, 0}, Case{4, 2}, Case{12, 8}}) {
        SCOPED_TRACE(c.strips);
        // A single real display, so the walls can come only from the strips.
        WallRun run(1);
        run.Set("Program setting", "Virtual Desktop", 1);
        run.Set("Program setting", "Num Display", c.strips);
        // Gives each strip its own show, which is why shows and attached panels are equal below.
        run.Set("VideoWall Setting", "Multi Search", 1);
        CMainSheet sheet;
        sheet.OnInitDialog();
        EXPECT_EQ(Attached(sheet), c.attached);
        EXPECT_EQ(sheet.m_walls.size(), static_cast<size_t>(c.attached));
        sheet.OnDestroy();
    }
}

} // namespace
