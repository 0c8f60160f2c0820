#pragma once
// An application object over a settings file of its own in a temporary folder, for tests that read settings
// through GetApp().
#include "station/PhotoStationApp.h"
#include "testing/TempFolder.h"

class TestApp
{
public:
    TestApp();

    CPhotoStationApp& App() { return m_app; }
    const std::string& Folder() const { return m_folder.Path(); }
    std::string SettingsPath() const { return m_folder.Path() + "fotopiazza.ini"; }

private:
    TempFolder m_folder;
    CPhotoStationApp m_app;
};
