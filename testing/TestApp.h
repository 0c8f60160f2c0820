#pragma once
// An application object over a settings file and a runtime folder of its own in a temporary folder, for tests
// that read settings through GetApp() or run the application object.
#include "platform/testing/TempFolder.h"
#include "station/PhotoStationApp.h"

class TestApp
{
public:
    explicit TestApp(StationPlatform platform = {});

    CPhotoStationApp& App() { return *m_app; }
    // Makes this a station that queues prints but runs no spooler (until the settings are loaded), over the
    // archive of that connection.
    void QueueOnlyStation(const std::string& connect);
    const std::string& Folder() const { return m_folder.Path(); }
    std::string SettingsPath() const { return m_folder.Path() + "fotopiazza.ini"; }
    std::string RuntimeFolder() const { return m_folder.Path() + "run/"; }

private:
    TempFolder m_folder;
    std::unique_ptr<CPhotoStationApp> m_app;
};
