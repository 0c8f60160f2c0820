/*
 * Runs the whole station application over fake display, power, cursor and shell services and
 * checks what it leaves behind. StationRun hands the fakes to the application but keeps plain
 * pointers to them, so a test can set them up before Run and read their records afterwards. When
 * the main sheet comes up, a hook takes a snapshot of the services and closes the sheet, which
 * lets Run go on to its exit steps. Settings have to be written between building a StationRun and
 * calling Run, since start-up reads them.
 */
#include "platform/display/FakeDisplayModes.h"
#include "platform/shell/FakeCursorClip.h"
#include "platform/shell/FakePowerControl.h"
#include "platform/shell/FakeShellLockBackend.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"
#include "platform/win/InstanceLock.h"
#include "station/MainSheet.h"
#include "testing/ScriptedPrinters.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Switch = FakeDisplayModes::Switch;

// Large and deep enough for the display check to pass without a message box.
constexpr DisplayState kDesktop = {1280, 1024, 32, false};

// One run of the station over fake services; the main sheet, once up, is ended at once as by the shutdown
// button.
struct StationRun
{
    explicit StationRun(std::vector<DisplayMode> modes, DisplayState screen = kDesktop)
    {
        StationPlatform platform;
        auto displayModes = std::make_unique<FakeDisplayModes>(std::move(modes), screen);
        auto power = std::make_unique<FakePowerControl>();
        auto clip = std::make_unique<FakeCursorClip>();
        auto shellBackend = std::make_unique<FakeShellLockBackend>();
        // The plain pointers are taken before the moves below empty the unique_ptrs. They stay
        // usable as long as the TestApp that receives the platform.
        display = displayModes.get();
        this->power = power.get();
        cursor = clip.get();
        shell = shellBackend.get();
        // Added before the application exists, so the shell lock finds a task bar to hide when it
        // runs.
        taskBar = shell->AddWindow(0, "Shell_TrayWnd");
        platform.displayModes = std::move(displayModes);
        platform.power = std::move(power);
        platform.cursorClip = std::move(clip);
        platform.shell = std::move(shellBackend);
        test = std::make_unique<TestApp>(std::move(platform));
        archive = std::make_unique<SheetArchive>(test->App());
        printers.Add(0, 0);
        // The hook and the message box handler both capture this, so a StationRun must stay where
        // it was built.
        test->App().m_onSheetReady = [this](CMainSheet& sheet) {
            sheetShown = true;
            // The zero timer puts the closing off until the sheet's event loop runs. With the
            // sheet as its context, the timer cannot fire on a sheet already destroyed.
            QTimer::singleShot(0, &sheet, [this, &sheet] {
                // Taken now because the exit steps release the cursor and show the task bar again,
                // so the state during the run could not be read after Run returns.
                switchesWhileUp = display->Switches().size();
                clippedWhileUp = cursor->Clipped().has_value();
                taskBarWhileUp = shell->IsShown(taskBar);
                sheet.EndDialog(IDOK);
            });
        };
        // Records the text and answers OK at once, so no box can block the run waiting for an
        // operator.
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    // The handler is global and points into this object; left in place it would be called on a
    // dead StationRun.
    ~StationRun() { fp::ui::SetMessageBoxHandler(nullptr); }

    CPhotoStationApp& App() { return test->App(); }
    int Run() { return App().Run(); }

    // The station's archive and the printer its spooler finds.
    ScriptedPrinters printers;
    // Declared before archive, so that archive, which is built on this application, is destroyed
    // first.
    std::unique_ptr<TestApp> test;
    std::unique_ptr<SheetArchive> archive;
    FakeDisplayModes* display;
    FakePowerControl* power;
    FakeCursorClip* cursor;
    FakeShellLockBackend* shell;
    ShellWindow taskBar;
    std::vector<std::string> boxes;
    bool sheetShown = false;
    size_t switchesWhileUp = 0;
    bool clippedWhileUp = false;
    // Starts out as the opposite of what a locked shell gives. If the sheet never came up, the
    // test that expects a hidden task bar would fail rather than pass by default.
    bool taskBarWhileUp = true;
};

TEST(ApplicationTest, FreshInstallationRunsTheSheetThenRestoresTheDisplayAndPowersOff)
{
    StationRun run({{800, 600, 32}, {1024, 768, 32}});
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.sheetShown);
    // Counted while the sheet was up, so the restore at exit has no part in it.
    EXPECT_EQ(run.switchesWhileUp, 1u);
    EXPECT_TRUE(run.clippedWhileUp);
    EXPECT_FALSE(run.cursor->Clipped().has_value());
    // The shell is locked for the sheet's run and given back, disarmed, by the exit steps.
    EXPECT_FALSE(run.taskBarWhileUp);
    EXPECT_TRUE(run.shell->IsShown(run.taskBar));
    EXPECT_TRUE(run.shell->ScreenSaverActive());
    EXPECT_FALSE(run.App().m_shellLock.m_bArmed);
    EXPECT_EQ(run.display->Restores(), 1);
    // Comparing the whole list also checks the order: the privilege is asked for before the
    // power-off.
    EXPECT_EQ(run.power->Calls(),
              (std::vector<std::string>{"EnablePrivilege SeShutdownPrivilege", "PowerOff"}));
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(GetMainSheet(), nullptr);
}

TEST(ApplicationTest, TrialSettingsKeepTheComputerOn)
{
    StationRun run({{1024, 768, 32}});
    // Without this setting a run ends by powering off, as the fresh installation above does.
    run.App().WriteProfileInt("Program Setting", "PowerOff after Shutdown", 0);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.power->Calls().empty());
}

TEST(ApplicationTest, WithoutEnableSecurityTheShellStaysAsItWas)
{
    StationRun run({{1024, 768, 32}});
    run.App().WriteProfileInt("Security", "Enable Security", 0);
    run.App().WriteProfileInt("Program Setting", "PowerOff after Shutdown", 0);
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.taskBarWhileUp);
    // Only the exit's restore reached the shell.
    const auto& calls = run.shell->Calls();
    // rfind with position 0 is a prefix test, so this looks for recorded calls that begin with
    // "hide".
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
                             [](const std::string& c) { return c.rfind("hide", 0) == 0; }));
    // Keeps the check above from passing merely because nothing was recorded.
    EXPECT_FALSE(calls.empty());
}

TEST(ApplicationTest, DisplayModeIsSearchedByDepthAndRetriedWithoutIt)
{
    struct Case
    {
        const char* name;
        std::vector<DisplayMode> modes;
        bool virtualDesktop;
        // Matters only with virtualDesktop on: 3 displays ask for 3 x 1024 = 3072 pixels across,
        // while 2 with it off still ask for 1024.
        int numDisplay;
        FakeDisplayModes::Refusal refusal;
        // The attempts in order, the last field telling whether the switch took. When the depth is
        // refused, 1024x768 at 32 bits fails and the same size with depth 0, meaning none given,
        // succeeds.
        std::vector<Switch> expected;
    } cases[] = {
        {"32 bits before 24 and 16",
         {{1024, 768, 16}, {1024, 768, 24}, {1024, 768, 32}},
         false,
         2,
         FakeDisplayModes::Refusal::None,
         {{1024, 768, 32, true}}},
        {"only 16 bits offered",
         {{1280, 1024, 32}, {1024, 768, 16}},
         false,
         2,
         FakeDisplayModes::Refusal::None,
         {{1024, 768, 16, true}}},
        {"no 1024x768 mode",
         {{800, 600, 32}, {1280, 1024, 32}},
         false,
         2,
         FakeDisplayModes::Refusal::None,
         {}},
        {"virtual desktop of three",
         {{1024, 768, 32}, {3072, 768, 32}},
         true,
         3,
         FakeDisplayModes::Refusal::None,
         {{3072, 768, 32, true}}},
        {"depth refused, size kept",
         {{1024, 768, 32}},
         false,
         2,
         FakeDisplayModes::Refusal::WhenDepthGiven,
         {{1024, 768, 32, false}, {1024, 768, 0, true}}},
    };
    for (Case& c : cases) {
        // A new run for each case, so switches and settings do not carry over from the one before.
        StationRun run(c.modes);
        run.display->Refuse(c.refusal);
        run.App().WriteProfileInt("Program setting", "Virtual Desktop", c.virtualDesktop);
        run.App().WriteProfileInt("Program setting", "Num Display", c.numDisplay);
        run.App().WriteProfileInt("Program Setting", "PowerOff after Shutdown", 0);
        EXPECT_EQ(run.Run(), 0) << c.name;
        EXPECT_EQ(run.display->Switches(), c.expected) << c.name;
    }
}

TEST(ApplicationTest, DisplayCheckTellsTheOperatorAndFailsThroughTheExitSteps)
{
    struct Case
    {
        DisplayState screen;
        // Null means that no box is expected.
        const char* message;
        // The depth limit falls between the cases: 4 bits give 16 colours and stop the station, 8
        // bits give 256 and bring only advice, 16 bits pass in silence. Likewise 640x480 is
        // refused and 800x600 accepted.
        bool starts;
    } cases[] = {
        {{640, 480, 32, false},
         "Le dimensioni dello schermo non permettono di eseguire correttamente il programma!\n"
         "Impostare la risoluzione ad almeno 800x600.",
         false},
        {{1024, 768, 4, true}, "Impostare almeno 256 colori!", false},
        {{1024, 768, 8, true}, "Si consiglia di impostare lo schermo in HI/TRUE COLOR!", true},
        {{800, 600, 16, false}, nullptr, true},
    };
    for (const Case& c : cases) {
        // With no modes on offer there is nothing to switch to, so the check judges the case's own
        // screen.
        StationRun run({}, c.screen);
        const int code = run.Run();
        EXPECT_EQ(run.sheetShown, c.starts) << c.screen.width;
        EXPECT_EQ(code, c.starts ? 0 : kExitDisplayCheckFailed);
        EXPECT_EQ(run.boxes, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // The exit steps run either way, the power-off of a fresh installation included.
        EXPECT_EQ(run.display->Restores(), 1);
        EXPECT_TRUE(run.power->PoweredOff());
    }
}

TEST(ApplicationTest, AnUnreachableArchiveIsToldAndTheStationEndsThroughTheExitStepsWithZero)
{
    StationRun run({{1024, 768, 32}});
    FP_REQUIRE_ARCHIVE(run.archive->Archive());
    // Names a database file that does not exist in the test's folder. NoCreat=1 keeps the SQLite
    // driver from creating it, so the connection fails instead of opening an empty database.
    run.App().WriteProfileString("Program Setting", "ODBC Default Connection",
                                 "ODBC;DRIVER=SQLite3;Database=" + run.test->Folder() +
                                     "assente.sqlite;NoCreat=1");
    // Zero here, unlike the failed display check, which has an exit code of its own.
    EXPECT_EQ(run.Run(), 0);
    EXPECT_FALSE(run.sheetShown);
    EXPECT_EQ(run.boxes,
              std::vector<std::string>{
                  "Impossibile accedere al/i database layout story foto spooler.\nVerificare il server"});
    EXPECT_EQ(run.display->Restores(), 1);
    EXPECT_TRUE(run.power->PoweredOff());
    EXPECT_EQ(GetMainSheet(), nullptr);
}

TEST(ApplicationTest, SecondInstanceIsToldAndEndsAtOnceWithMinusOne)
{
    StationRun run({{1024, 768, 32}});
    // Holds the lock until the test ends, so it is still taken when Run tries for it. Folder and
    // name have to match those the application uses, or the two would not collide.
    InstanceLock first;
    ASSERT_EQ(first.Acquire(run.test->RuntimeFolder(), "Foto Piazza"), InstanceLock::Result::Acquired);

    EXPECT_EQ(run.Run(), kExitSecondInstance);
    EXPECT_FALSE(run.sheetShown);
    EXPECT_EQ(run.boxes, std::vector<std::string>{"Un altra istanza dell' applicazione è in esecuzione"});
    // No display change, no exit steps.
    EXPECT_TRUE(run.display->Switches().empty());
    EXPECT_EQ(run.display->Restores(), 0);
    EXPECT_TRUE(run.power->Calls().empty());
    // The shell was never locked; the lock is still armed, so the end of the process restores it.
    EXPECT_TRUE(run.shell->Calls().empty());
    EXPECT_TRUE(run.App().m_shellLock.m_bArmed);
}

TEST(ApplicationTest, StartUpSetsTheDialogColoursAndLoadsTheSettings)
{
    StationRun run({{1024, 768, 32}});
    run.App().WriteProfileInt("Program Setting", "Num. Foto", 4);
    run.Run();
    // The 4 written above arrives as 512, which shows that the setting was read and converted
    // during start-up.
    EXPECT_EQ(run.App().m_nThumbSize, 512);
    // Opens the settings file afresh, so the values are seen as stored and not as the application
    // holds them. The test set neither key; start-up wrote them, and an absent key would read as
    // "" and fail.
    ProfileStore stored(run.test->SettingsPath());
    EXPECT_EQ(stored.Read("Security", "Enable Security").value_or(""), "1");
    EXPECT_EQ(stored.Read("Program Setting", "Spooler ID").value_or(""), "-1");
}

} // namespace
