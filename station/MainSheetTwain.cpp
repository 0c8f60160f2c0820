// The main sheet's part in the TWAIN import: the image each transfer fills, each picture saved as a JPEG file
// of its own, and the roll filed when the source closes.
#include "imaging/ImageFileType.h"
#include "platform/share/PathMapper.h"
#include "platform/win/FileOps.h"
#include "station/MainSheet.h"
#include "station/pages/SearchPage.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A new empty file "image??????.jpg" in the folder, or in the temporary folder when that folder is missing
// (the station does not make it); its path, or empty. The name with its extension is taken at once, so no
// other file can take it in between.
std::string NewImageFile(const std::string& folder)
{
    struct stat info;
    std::string base = folder;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        const char* temp = std::getenv("TMPDIR");
        base = temp && *temp ? temp : "/tmp";
    }
    if (base.back() != '/') base += '/';
    std::string pattern = base + "imageXXXXXX.jpg";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) return {};
    close(fd);
    return name.data();
}

} // namespace

CImage* CMainSheet::GetTargetImage()
{
    return &m_imgTwain;
}

void CMainSheet::OnImageDone(BOOL bSuccess)
{
    // 1. The smallest picture kept.
    CPhotoStationApp* app = GetApp();
    const int nMinX = std::atoi(app->GetSettingString(kProgramSetting, "Min X Image", "600").c_str());
    const int nMinY = std::atoi(app->GetSettingString(kProgramSetting, "Min Y Image", "400").c_str());

    // 2. Smaller pictures are dropped without a word.
    if (!bSuccess || m_imgTwain.GetWidth() < nMinX || m_imgTwain.GetHeight() < nMinY) return;
    const std::string path = NewImageFile(MakeLocalPath(app->m_strDatabasePath + "Twain"));
    if (path.empty()) return;
    const int nQuality = app->GetSettingInt("Program setting", "JPEG Quality", 90);
    if (!m_imgTwain.Save(path, IMAGE_FILE_JPEG, 0, nQuality)) {
        fp::SystemFiles().Unlink(path);
        return;
    }
    CImage preview;
    preview.LoadWithPreview(path, 0, TRUE, 256, TRUE);
    m_twainFiles.push_back(path);
}

void CMainSheet::OnCloseRequest()
{
    // The session's own close disables and closes the source.
    CTwainSession::OnCloseRequest();
    if (!m_twainFiles.empty() && m_pageSearch) m_pageSearch->ImportTwainFiles();
}
