#include "archive/CardFiles.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "platform/volume/Volumes.h"
#include "platform/win/FileOps.h"
#include "platform/win/Files.h"
#include "station/App.h"

#include <cctype>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Cameras nest a few folders deep; a card that goes deeper holds no camera's pictures there.
constexpr int kMaxDepth = 16;

// Formats whose probe sizes the one picture the file holds. A TIFF-structured file (many cameras' raw files)
// may open with a small preview picture before the photo itself; a raw file's size is the camera SDK's
// reading, and a Photo CD file's is always that of its 4Base picture.
bool HoldsOnePicture(int type)
{
    return type == IMAGE_FILE_JPEG || type == IMAGE_FILE_BMP || type == IMAGE_FILE_PCX ||
           type == IMAGE_FILE_TGA;
}

// Whether a too-small picture may go from the card. The BMP, PCX and TGA probes look at a few header bytes
// only (the TGA one at no magic at all), so another file of the card could pass them: such a file goes
// only when it reads whole as the picture its header claims.
bool IsSmallPictureToDelete(int type, const std::string& path)
{
    if (!HoldsOnePicture(type)) return false;
    if (type == IMAGE_FILE_JPEG) return true;
    CImage picture;
    return ReadImageFile(type, picture, path, 0, 1) == TRUE;
}

// Cameras' raw files (.NEF, .CR2, .DNG ...) are TIFF-structured; the camera SDK reads those it knows. One it
// does not know leads with a preview that the TIFF reader would file in place of the photo, and the raw file
// would then go from the card. Only files named as TIFF pictures are filed as such; the others stay on the
// card.
bool IsNamedAsTiff(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension == "TIF" || extension == "TIFF";
}

void ListFolder(const std::string& folder, BOOL bRecursive, std::vector<std::string>& list,
                fp::IFileOps& files, int depth)
{
    std::vector<std::string> subfolders;
    bool sizesRead = false;
    int minX = 0;
    int minY = 0;
    // 1. The folder's pictures; those below the minimum size are deleted from the card.
    for (const std::string& name : fp::ListFolderSorted(folder)) {
        const std::string path = folder + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            subfolders.push_back(name);
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        if (!sizesRead) {
            minX = std::atoi(GetApp()->GetSettingString(kProgramSetting, "Min X Image", "600").c_str());
            minY = std::atoi(GetApp()->GetSettingString(kProgramSetting, "Min Y Image", "400").c_str());
            sizesRead = true;
        }
        int width = 0;
        int height = 0;
        const int type = GetImageFileType(path, width, height);
        if (type == IMAGE_FILE_UNKNOWN || (type == IMAGE_FILE_TIFF && !IsNamedAsTiff(name))) continue;
        if (width < minX || height < minY) {
            if (IsSmallPictureToDelete(type, path)) files.Unlink(path);
            continue;
        }
        list.push_back(path);
    }
    // 2. Then the subfolders, depth first.
    if (!bRecursive || depth >= kMaxDepth) return;
    for (const std::string& name : subfolders)
        ListFolder(folder + name + "/", bRecursive, list, files, depth + 1);
}

} // namespace

void ListCardFiles(const std::string& folder, BOOL bRecursive, std::vector<std::string>& list,
                   fp::IFileOps& files)
{
    ListFolder(folder, bRecursive, list, files, 0);
}

BOOL FileExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? TRUE : FALSE;
}

void DismountVolume(IVolumes* volumes, const std::string& drive)
{
    if (volumes && !drive.empty()) volumes->Dismount(drive[0]);
}
