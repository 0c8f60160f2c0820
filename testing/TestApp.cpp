/*
 * Builds the application over the test's own settings file, filling in a runtime folder only when
 * the caller gave none.
 */
#include "testing/TestApp.h"

TestApp::TestApp(StationPlatform platform)
{
    if (platform.runtimeFolder.empty()) platform.runtimeFolder = RuntimeFolder();
    m_app = std::make_unique<CPhotoStationApp>(SettingsPath(), std::move(platform));
}

void TestApp::QueueOnlyStation(const std::string& connect)
{
    m_app->WriteProfileString("Program Setting", "ODBC Default Connection", connect);
    m_app->m_nSpoolerId = 1;
}
