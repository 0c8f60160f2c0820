#include "testing/TestApp.h"

TestApp::TestApp(StationPlatform platform)
{
    if (platform.runtimeFolder.empty()) platform.runtimeFolder = RuntimeFolder();
    m_app = std::make_unique<CPhotoStationApp>(SettingsPath(), std::move(platform));
}
