#include "station/PhotoStationApp.h"

#include "platform/win/Files.h"

namespace {
CPhotoStationApp* g_app = nullptr;
}

CPhotoStationApp* GetApp() { return g_app; }

CMainSheet* GetMainSheet() { return g_app ? g_app->m_pMainSheet : nullptr; }

CPhotoStationApp::CPhotoStationApp(std::string settingsPath) : CRegistryApp(std::move(settingsPath))
{
    g_app = this;
}

CPhotoStationApp::~CPhotoStationApp()
{
    if (g_app == this)
        g_app = nullptr;
}
