#pragma once
// The application object: the one object that lives for the whole process.
#include "archive/ThreadGate.h"
#include "station/RegistryApp.h"

#include <string>

class CMainSheet;

class CPhotoStationApp : public CRegistryApp
{
public:
    explicit CPhotoStationApp(std::string settingsPath);
    ~CPhotoStationApp() override;

    // Fills the general settings below; returns the "Num. Foto" value.
    int LoadSettings();
    float GetDefaultAspectRatio();
    int GetDefaultZoomFactor();
    void SetDialogColors(COLORREF background, COLORREF text);

    // Built right after the settings base and before the strings; the main sheet stops it at shutdown.
    CThreadGate m_threadGate;

    CMainSheet* m_pMainSheet = nullptr;

    // The station's general settings.
    std::string m_strApplicationPath;
    std::string m_strDatabasePath;
    std::string m_strServerName;
    BOOL m_bUseRemoteServer = FALSE;
    BOOL m_bDeleteImages = FALSE;
    std::string m_strDaysToDelete;
    int m_nSpoolerId = -1;
    int m_nThumbSize = 256;
};

CPhotoStationApp* GetApp();
CMainSheet* GetMainSheet();
