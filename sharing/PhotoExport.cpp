#include "sharing/PhotoExport.h"

#include "archive/FotoInfo.h"
#include "archive/StorySet.h"
#include "imaging/ImageFileType.h"
#include "platform/win/FileOps.h"
#include "station/App.h"

#include <cerrno>

namespace {

constexpr int kSmallSide = 512;
const char kJpegQualitySection[] = "Program setting";

} // namespace

StoryCode ExportStoryCode(int nMode, BOOL bSmall, BOOL bProcessed)
{
    const StoryCode first = nMode == ExportForMail ? STORY_MAIL_SMALL : STORY_EXPORT_SMALL;
    return first + (bSmall ? 0 : 1) + (bProcessed ? 2 : 0);
}

std::string WithFolderSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

BOOL ExportPhoto(const CFotoInfo& record, const std::string& strFolder, int nMode, std::string& strPath)
{
    // The blank record stands for a print without an archive photo: there is no photo to hand out. An empty
    // folder would put the file wherever the station happens to run.
    if (record.IsBlank() || strFolder.empty()) return FALSE;

    // 1. The name and the extension of the photo's file.
    const size_t slash = record.m_strPath.find_last_of('/');
    const std::string file =
        slash == std::string::npos ? record.m_strPath : record.m_strPath.substr(slash + 1);
    if (file.empty()) return FALSE;
    const size_t dot = file.rfind('.');
    const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);

    // 2. A copy of the record, so that the list's own image stays as it is.
    CFotoInfo copy = record;
    CPhotoStationApp* app = GetApp();
    const int processed = app->GetSettingInt(kProgramSetting, "Export Processed", 0);
    const int small = app->GetSettingInt(kProgramSetting, "Export Size", 0);
    copy.Prepare(processed != 0, small != 0 ? kSmallSide : 0);
    if (!copy.m_image.IsValid()) return FALSE;

    // 4. Saved first under a temporary name in the folder, so that no half-written file ever carries a
    // photo's name.
    fp::IFileOps& files = fp::SystemFiles();
    std::string temp;
    const int fd = files.CreateTemp(strFolder, ".export", temp);
    if (fd < 0) return FALSE;
    files.Close(fd);
    const int quality = app->GetSettingInt(kJpegQualitySection, "JPEG Quality", 90);
    if (!copy.m_image.Save(temp, IMAGE_FILE_JPEG, 0, quality)) {
        files.Unlink(temp);
        return FALSE;
    }

    // 3. Then it takes the first free name: folder + name + extension, then with 1, 2, 3 ... after the name.
    // A name is taken only where no file has it, even one another station writes at the same moment; any
    // failure but a taken name ends the search.
    for (int n = 0;; ++n) {
        const std::string target = strFolder + name + (n == 0 ? "" : std::to_string(n)) + ext;
        if (files.RenameNoReplace(temp, target)) {
            strPath = target;
            break;
        }
        if (errno != EEXIST) {
            files.Unlink(temp);
            return FALSE;
        }
    }

    // 5. One photo more in today's totals of its operator.
    if (nMode == ExportToFolder || nMode == ExportForMail)
        CStorySet().AddTotals(record.m_strOperator, 0, 1, ExportStoryCode(nMode, small != 0, processed != 0));
    // 6.
    return TRUE;
}
