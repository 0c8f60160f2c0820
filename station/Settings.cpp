// The general settings that the application object loads at start-up and holds for the whole station.
#include "station/PhotoStationApp.h"

#include "platform/ui/DialogColors.h"
#include "platform/win/Files.h"

namespace {
const char kProgram[] = "Program Setting";
constexpr int kDefaultAspectThousandths = 1370;
} // namespace

int CPhotoStationApp::LoadSettings()
{
    m_bDeleteImages = GetSettingInt(kProgram, "Delete images from database", 0);
    m_strDaysToDelete = GetSettingString(kProgram, "Days to delete", "15");
    m_strApplicationPath = GetSettingString(kProgram, "Application Path", "");
    m_strDatabasePath = GetSettingString(kProgram, "Database Path", "");
    m_bUseRemoteServer = GetSettingInt(kProgram, "Use Remote Server", 0);
    m_strServerName = GetSettingString(kProgram, "Server Name", "");
    m_nSpoolerId = GetSettingInt(kProgram, "Spooler ID", -1);

    if (m_strDatabasePath.empty() || m_strApplicationPath.empty()) {
        const std::string folder = fp::ExecutableFolder();
        if (!folder.empty()) {
            if (m_strApplicationPath.empty()) m_strApplicationPath = folder;
            if (m_strDatabasePath.empty()) m_strDatabasePath = folder;
        }
        WriteProfileString(kProgram, "Application Path", m_strApplicationPath);
        WriteProfileString(kProgram, "Database Path", m_strDatabasePath);
    }

    const int numFoto = GetSettingInt(kProgram, "Num. Foto", 9);
    m_nThumbSize = numFoto < 5 ? 512 : 256;
    return numFoto;
}

float CPhotoStationApp::GetDefaultAspectRatio()
{
    const int stored = GetSettingInt(kProgram, "Default Aspect Ratio", kDefaultAspectThousandths);
    // A ratio of zero or below would give empty or absurd canvases further on: such a value stands for the
    // default.
    const UINT thousandths = static_cast<UINT>(stored > 0 ? stored : kDefaultAspectThousandths);
    return static_cast<float>(thousandths) / 1000.0f;
}

int CPhotoStationApp::GetDefaultZoomFactor()
{
    return GetSettingInt(kProgram, "Default Zoom Factor", 0);
}

void CPhotoStationApp::SetDialogColors(COLORREF background, COLORREF text)
{
    fp::ui::SetDialogColors(background, text);
}
