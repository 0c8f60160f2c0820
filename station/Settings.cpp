// The general settings that the application object loads at start-up and holds for the whole station.
#include "station/PhotoStationApp.h"

#include "platform/ui/DialogColors.h"
#include "platform/win/Files.h"

namespace {
// Held in thousandths because the setting is read as a whole number: 1370 is a ratio of 1.37.
constexpr int kDefaultAspectThousandths = 1370;
} // namespace

// Fills the members from the program settings and returns the photo count, which is not kept in a
// member here: a caller that needs it must take the result.
int CPhotoStationApp::LoadSettings()
{
    m_bDeleteImages = GetSettingInt(kProgramSetting, "Delete images from database", 0);
    m_strDaysToDelete = GetSettingString(kProgramSetting, "Days to delete", "15");
    m_strApplicationPath = GetSettingString(kProgramSetting, "Application Path", "");
    m_strDatabasePath = GetSettingString(kProgramSetting, "Database Path", "");
    m_bUseRemoteServer = GetSettingInt(kProgramSetting, "Use Remote Server", 0);
    m_strServerName = GetSettingString(kProgramSetting, "Server Name", "");
    m_nSpoolerId = GetSettingInt(kProgramSetting, "Spooler ID", -1);

    // One blank path is enough to enter here, but a path that is already set is kept. Both are
    // written back, so the next start finds them; when the executable's folder is unknown, a blank
    // path is written as blank.
    if (m_strDatabasePath.empty() || m_strApplicationPath.empty()) {
        const std::string folder = fp::ExecutableFolder();
        if (!folder.empty()) {
            if (m_strApplicationPath.empty()) m_strApplicationPath = folder;
            if (m_strDatabasePath.empty()) m_strDatabasePath = folder;
        }
        WriteProfileString(kProgramSetting, "Application Path", m_strApplicationPath);
        WriteProfileString(kProgramSetting, "Database Path", m_strDatabasePath);
    }

    const int numFoto = GetSettingInt(kProgramSetting, "Num. Foto", 9);
    // The edge lies between 4 and 5: a count of 4 gives 512, while 5 and the default of 9 give
    // 256.
    m_nThumbSize = numFoto < 5 ? 512 : 256;
    return numFoto;
}

float CPhotoStationApp::GetDefaultAspectRatio()
{
    // A stored 1500 gives 1.5; a stored 0 or -20 becomes 1370 and gives 1.37.
    const int stored = GetSettingInt(kProgramSetting, "Default Aspect Ratio", kDefaultAspectThousandths);
    // A ratio of zero or below would give empty or absurd canvases further on: such a value stands for the
    // default.
    const UINT thousandths = static_cast<UINT>(stored > 0 ? stored : kDefaultAspectThousandths);
    return static_cast<float>(thousandths) / 1000.0f;
}

int CPhotoStationApp::GetDefaultZoomFactor()
{
    return GetSettingInt(kProgramSetting, "Default Zoom Factor", 0);
}

void CPhotoStationApp::SetDialogColors(COLORREF background, COLORREF text)
{
    fp::ui::SetDialogColors(background, text);
}
