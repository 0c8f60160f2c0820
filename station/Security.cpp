// The kiosk lock as the "Security" settings want it.
#include "station/PhotoStationApp.h"

namespace {

struct SecurityKey
{
    UINT item;
    const char* key;
};

// The items that a key locks; the cursor clip has none, so the lock never clips the cursor.
constexpr SecurityKey kSecurityKeys[] = {
    {SHELL_DESKTOP, "Disable Desktop"},           {SHELL_DESKTOP_ICONS, "Disable Desktop Icons"},
    {SHELL_SCREEN_SAVER, "Disable Screen Saver"}, {SHELL_START_BUTTON, "Disable Start Button"},
    {SHELL_TASKBAR, "Disable Taskbar"},           {SHELL_APPLICATION_BUTTONS, "Disable Application Buttons"},
    {SHELL_TASK_SWITCH, "Disable Task Switch"},   {SHELL_TRAY_CLOCK, "Disable Tray Clock"},
    {SHELL_TRAY, "Disable Tray Icons"},           {SHELL_QUICK_LAUNCH, "Disable IE Bar"},
};

} // namespace

void CPhotoStationApp::ApplySecurity()
{
    m_shellLock.RestoreAll();
    UINT items = 0;
    for (const SecurityKey& k : kSecurityKeys)
        if (GetSettingInt(kSecuritySetting, k.key, 1)) items |= k.item;
    m_shellLock.Apply(items, SHELL_LOCK);
}
