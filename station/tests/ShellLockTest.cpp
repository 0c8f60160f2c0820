/*
 * Checks that the shell lock hides, disables and gives back the parts of the Windows shell it is
 * asked to. WindowsShell builds a tree of windows in a fake backend, CShellLock acts on it by item
 * bits and action bits, and the tests compare the windows' states and the backend's log of calls.
 * Later tests reach the lock through the application, where ApplySecurity() takes the items from
 * the "Security" settings. A lock restores everything in its destructor while m_bArmed is set, so
 * several tests clear that flag before it ends. The last test asks the power backend for
 * privileges.
 */
#include "station/ShellLock.h"
#include "platform/shell/FakeCursorClip.h"
#include "platform/shell/FakePowerControl.h"
#include "platform/shell/FakeShellLockBackend.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

namespace {

// The shell the lock was made for, with or without the rebar that holds the quick-launch bar.
struct WindowsShell
{
    explicit WindowsShell(bool rebar = true)
    {
        FakeShellLockBackend& s = *backend;
        taskBar = s.AddWindow(0, "Shell_TrayWnd");
        // Without the rebar the task-switch window hangs directly under the task bar.
        ShellWindow taskSwitchParent = taskBar;
        if (rebar) {
            taskSwitchParent = s.AddWindow(taskBar, "ReBarWindow32");
            // A pager before the task-switch window is not the one that holds the quick-launch bar.
            s.AddWindow(s.AddWindow(taskSwitchParent, "SysPager"), "ToolbarWindow32");
        }
        const ShellWindow taskSwitch = s.AddWindow(taskSwitchParent, "MSTaskSwWClass");
        applicationButtons = s.AddWindow(taskSwitch, "SysTabControl32");
        // This second pager comes after the task-switch window, and its toolbar is the right one.
        // Without the rebar quickLaunch stays 0.
        if (rebar) quickLaunch = s.AddWindow(s.AddWindow(taskSwitchParent, "SysPager"), "ToolbarWindow32");
        startButton = s.AddWindow(taskBar, "Button");
        tray = s.AddWindow(taskBar, "TrayNotifyWnd");
        trayClock = s.AddWindow(tray, "TrayClockWClass");
        // A window of the same class with another title comes first, so a search by class alone
        // would take the wrong desktop.
        s.AddWindow(0, "Progman", "Another Manager");
        desktop = s.AddWindow(0, "Progman", "Program Manager");
        desktopIcons = s.AddWindow(desktop, "SHELLDLL_DefView");
    }

    // The windows of the items, in bit order, with the item's bit.
    std::vector<std::pair<UINT, ShellWindow>> Items() const
    {
        // The screen saver, the task-switch keys and the cursor clip have no window, so they are
        // missing here and the tests check them apart. A window may be 0.
        return {{SHELL_DESKTOP, desktop},
                {SHELL_DESKTOP_ICONS, desktopIcons},
                {SHELL_START_BUTTON, startButton},
                {SHELL_TASKBAR, taskBar},
                {SHELL_APPLICATION_BUTTONS, applicationButtons},
                {SHELL_TRAY_CLOCK, trayClock},
                {SHELL_TRAY, tray},
                {SHELL_QUICK_LAUNCH, quickLaunch}};
    }

    // Held by a unique_ptr so that SecuredStation can hand it to the application. It is made
    // before the constructor's body runs, which already uses it.
    std::unique_ptr<FakeShellLockBackend> backend = std::make_unique<FakeShellLockBackend>();
    FakeCursorClip cursor;
    ShellWindow taskBar = 0, applicationButtons = 0, quickLaunch = 0, startButton = 0, tray = 0,
                trayClock = 0, desktop = 0, desktopIcons = 0;
};

// The backend's log names windows by these numbers, as in "hide 1".
std::string Id(ShellWindow w)
{
    return std::to_string(w);
}

} // namespace

TEST(ShellLockTest, RestoringTreatsTheItemsInBitOrderAndFreesTheCursor)
{
    WindowsShell shell;
    // The lock gets plain pointers and may use them in its destructor, so the shell must be
    // declared before it.
    CShellLock lock(shell.backend.get(), &shell.cursor);
    EXPECT_TRUE(shell.backend->Calls().empty()) << "the lock changes nothing when made";
    lock.RestoreAll();
    const auto w = [&](ShellWindow window) {
        return std::vector<std::string>{"show " + Id(window), "enable " + Id(window)};
    };
    // The two items without a window keep their places: the screen saver between the desktop icons
    // and the start button, the task switch between the application buttons and the tray clock.
    std::vector<std::string> expected;
    for (const auto& part :
         {w(shell.desktop), w(shell.desktopIcons), std::vector<std::string>{"screen saver on"},
          w(shell.startButton), w(shell.taskBar), w(shell.applicationButtons),
          std::vector<std::string>{"task switch on"}, w(shell.trayClock), w(shell.tray),
          w(shell.quickLaunch)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(shell.backend->Calls(), expected);
    EXPECT_EQ(shell.cursor.Releases(), 1);
    // Keeps the destructor from restoring a second time.
    lock.m_bArmed = FALSE;
}

TEST(ShellLockTest, LockingHidesAndDisablesAndPinsTheCursorOnlyWhenAsked)
{
    WindowsShell shell;
    CShellLock lock(shell.backend.get(), &shell.cursor);
    // The cursor's bit is masked out, so every other item is locked while the cursor must stay
    // free.
    lock.Apply(SHELL_ALL_ITEMS & ~SHELL_CURSOR_CLIP, SHELL_LOCK);
    for (const auto& [item, window] : shell.Items()) {
        EXPECT_FALSE(shell.backend->IsShown(window)) << item;
        EXPECT_FALSE(shell.backend->IsEnabled(window)) << item;
    }
    EXPECT_FALSE(shell.backend->ScreenSaverActive());
    EXPECT_FALSE(shell.backend->TaskSwitchKeys());
    EXPECT_FALSE(shell.cursor.Clipped().has_value());

    lock.Apply(SHELL_CURSOR_CLIP, SHELL_LOCK);
    ASSERT_TRUE(shell.cursor.Clipped().has_value());
    // Right and bottom edges at 1 leave the cursor no room on a screen that begins at 0, 0.
    EXPECT_EQ(shell.cursor.Clipped()->right, 1);
    EXPECT_EQ(shell.cursor.Clipped()->bottom, 1);
    lock.RestoreAll();
    EXPECT_FALSE(shell.cursor.Clipped().has_value());
    for (const auto& [item, window] : shell.Items()) {
        EXPECT_TRUE(shell.backend->IsShown(window)) << item;
        EXPECT_TRUE(shell.backend->IsEnabled(window)) << item;
    }
    EXPECT_TRUE(shell.backend->ScreenSaverActive());
    EXPECT_TRUE(shell.backend->TaskSwitchKeys());
}

TEST(ShellLockTest, ShowWinsOverHideAndEnableOverDisable)
{
    struct Case
    {
        UINT actions;
        bool shownBefore, enabledBefore, shown, enabled;
        std::vector<std::string> calls;
    };
    // Showing or hiding comes before enabling or disabling, and each pair makes one call at most.
    // With show and hide both set, only "show 1" is logged; enable, disable and hide together give
    // "hide 1", "enable 1". A pair with no bit set leaves that state as it was.
    const Case cases[] = {
        {SHELL_ENABLE, false, false, false, true, {"enable 1"}},
        {SHELL_DISABLE, true, true, true, false, {"disable 1"}},
        {SHELL_SHOW, false, false, true, false, {"show 1"}},
        {SHELL_HIDE, true, true, false, true, {"hide 1"}},
        {SHELL_LOCK, true, true, false, false, {"hide 1", "disable 1"}},
        {SHELL_RESTORE, false, false, true, true, {"show 1", "enable 1"}},
        {SHELL_SHOW | SHELL_HIDE, false, true, true, true, {"show 1"}},
        {SHELL_ENABLE | SHELL_DISABLE | SHELL_HIDE, true, false, false, true, {"hide 1", "enable 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        FakeShellLockBackend backend;
        // A new backend in each turn gives its first window the number 1, which the expected calls
        // name.
        const ShellWindow w = backend.AddWindow(0, "Shell_TrayWnd");
        backend.ShowWindow(w, c.shownBefore);
        backend.EnableWindow(w, c.enabledBefore);
        // Setting the state beforehand is logged too, so the log is emptied before the call under
        // test.
        backend.ClearCalls();
        CShellLock::SetWindowState(&backend, w, c.actions);
        EXPECT_EQ(backend.IsShown(w), c.shown);
        EXPECT_EQ(backend.IsEnabled(w), c.enabled);
        EXPECT_EQ(backend.Calls(), c.calls);
    }
}

TEST(ShellLockTest, ATaskBarWithoutRebarHasNoQuickLaunchBar)
{
    WindowsShell shell(false);
    CShellLock lock(shell.backend.get(), &shell.cursor);
    lock.Apply(SHELL_QUICK_LAUNCH, SHELL_LOCK);
    // The missing window is passed on, and nothing changes.
    EXPECT_EQ(shell.backend->Calls(), (std::vector<std::string>{"hide 0", "disable 0"}));
    // Hiding window 0 must not touch a real one. The quick-launch entry itself is 0 here and is
    // passed over.
    for (const auto& [item, window] : shell.Items())
        if (window != 0) {
            EXPECT_TRUE(shell.backend->IsShown(window)) << item;
        }
    // The application buttons sit straight under the task bar then.
    lock.Apply(SHELL_APPLICATION_BUTTONS, SHELL_LOCK);
    EXPECT_FALSE(shell.backend->IsShown(shell.applicationButtons));
    lock.m_bArmed = FALSE;
}

TEST(ShellLockTest, TheDestructorRestoresOnlyWhileArmed)
{
    for (const bool armed : {true, false}) {
        SCOPED_TRACE(armed);
        WindowsShell shell;
        {
            // The inner block ends the lock while the shell still exists, so the checks after it
            // see what the destructor did.
            CShellLock lock(shell.backend.get(), &shell.cursor);
            lock.Apply(SHELL_TASKBAR | SHELL_SCREEN_SAVER, SHELL_LOCK);
            lock.m_bArmed = armed;
        }
        // Both were locked, so they are back exactly when the lock was armed.
        EXPECT_EQ(shell.backend->IsShown(shell.taskBar), armed);
        EXPECT_EQ(shell.backend->ScreenSaverActive(), armed);
    }
}

TEST(ShellLockTest, WithoutAShellEveryItemIsMissing)
{
    FakeCursorClip cursor;
    // The cursor does not depend on the backend: locking every item includes the clip, and
    // restoring must free it even with no shell.
    CShellLock lock(nullptr, &cursor);
    lock.Apply(SHELL_ALL_ITEMS, SHELL_LOCK);
    lock.RestoreAll();
    EXPECT_FALSE(cursor.Clipped().has_value());
    // With both pointers null, locking and the destructor must simply get through.
    CShellLock bare(nullptr, nullptr);
    bare.Apply(SHELL_ALL_ITEMS, SHELL_LOCK);
}

namespace {

// The keys stand in the order in which the items are restored, with the screen saver and the task
// switch among them. None is for the cursor clip.
const char* const kSecurityKeys[] = {"Disable Desktop",      "Disable Desktop Icons",
                                     "Disable Screen Saver", "Disable Start Button",
                                     "Disable Taskbar",      "Disable Application Buttons",
                                     "Disable Task Switch",  "Disable Tray Clock",
                                     "Disable Tray Icons",   "Disable IE Bar"};

// An application object over the shell above; the test's lock is disarmed at the end, so only what the test
// asked for reaches the shell.
struct SecuredStation
{
    static StationPlatform WithShell(WindowsShell& shell)
    {
        StationPlatform platform;
        // Moving the backend out leaves shell.backend null. From here on the tests reach it
        // through the plain pointer.
        platform.shell = std::move(shell.backend);
        return platform;
    }
    // The body runs before the members are destroyed, so the application's lock is disarmed in
    // time.
    ~SecuredStation() { test.App().m_shellLock.m_bArmed = FALSE; }

    WindowsShell shell;
    // The order of these three members matters: the pointer must be taken after the shell is built
    // and before test moves the backend away.
    FakeShellLockBackend* backend = shell.backend.get();
    TestApp test{WithShell(shell)};
};

} // namespace

TEST(ApplySecurityTest, AFreshInstallationLocksEveryKeyedItemAndStoresTheKeys)
{
    SecuredStation station;
    // No key is stored yet, so each one is read with a default of 1 and written back as "1".
    station.test.App().ApplySecurity();

    for (const auto& [item, window] : station.shell.Items()) {
        EXPECT_FALSE(station.backend->IsShown(window)) << item;
        EXPECT_FALSE(station.backend->IsEnabled(window)) << item;
    }
    EXPECT_FALSE(station.backend->ScreenSaverActive());
    EXPECT_FALSE(station.backend->TaskSwitchKeys());
    ProfileStore stored(station.test.SettingsPath());
    for (const char* key : kSecurityKeys)
        EXPECT_EQ(stored.Read("Security", key).value_or(""), "1") << key;
}

TEST(ApplySecurityTest, EachKeyLocksItsOwnItemAfterEverythingIsRestored)
{
    SecuredStation station;
    // The comparison stores 1 for the start button's key and 0 for the other nine.
    for (const char* key : kSecurityKeys)
        station.test.App().WriteProfileInt("Security", key, std::string(key) == "Disable Start Button");
    // Hidden by someone before the station started: the lock gives everything back first.
    station.backend->ShowWindow(station.shell.desktop, false);

    station.test.App().ApplySecurity();
    EXPECT_TRUE(station.backend->IsShown(station.shell.taskBar));
    EXPECT_TRUE(station.backend->IsEnabled(station.shell.taskBar));
    EXPECT_FALSE(station.backend->IsShown(station.shell.startButton));
    EXPECT_FALSE(station.backend->IsEnabled(station.shell.startButton));
    // The desktop's key is 0, so only the restoring that comes first can have brought it back.
    EXPECT_TRUE(station.backend->IsShown(station.shell.desktop));
    EXPECT_TRUE(station.backend->ScreenSaverActive());
}

TEST(EnablePrivilegeTest, TheShutdownPrivilegeIsThePowerBackendsAnswer)
{
    {
        // This application has no power backend, so the privilege is refused. The block ends it
        // before the next one is made.
        TestApp bare;
        EXPECT_FALSE(EnablePrivilege("SeShutdownPrivilege", TRUE));
    }
    StationPlatform platform;
    auto power = std::make_unique<FakePowerControl>();
    FakePowerControl* fake = power.get();
    platform.power = std::move(power);
    TestApp test(std::move(platform));
    EXPECT_TRUE(EnablePrivilege("SeShutdownPrivilege", TRUE));
    // Giving the privilege up succeeds as well, while another privilege's name fails both ways.
    EXPECT_TRUE(EnablePrivilege("SeShutdownPrivilege", FALSE));
    EXPECT_FALSE(EnablePrivilege("SeDebugPrivilege", TRUE));
    EXPECT_FALSE(EnablePrivilege("SeDebugPrivilege", FALSE));
    // Once the backend refuses, the same request that succeeded above fails. Asking for the
    // privilege must never switch the computer off by itself.
    fake->Refuse(true);
    EXPECT_FALSE(EnablePrivilege("SeShutdownPrivilege", TRUE));
    EXPECT_FALSE(fake->PoweredOff());
}
