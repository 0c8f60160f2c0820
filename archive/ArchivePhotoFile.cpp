#include "archive/ArchivePhotoFile.h"

#include "imaging/LayoutPhoto.h"
#include "platform/share/PathMapper.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file or folder without the owner's write permission is what a read-only one is here: the permission is
// given back, the other mode bits kept. A link has no such attribute of its own and is left alone.
void ClearReadOnly(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

std::string Parent(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

BOOL DeleteArchivePhotoFile(const std::string& databasePath, const std::string& strOperator, LONG nRoll,
                            const std::string& strFileName)
{
    const std::string file = MakeArchivePhotoPath(databasePath, strOperator, nRoll, strFileName);
    if (file.empty()) return FALSE;
    const std::string localFile = MakeLocalPath(file);
    ClearReadOnly(localFile);
    if (unlink(localFile.c_str()) != 0) return FALSE;
    const std::string rollFolder = Parent(file);
    for (const std::string& folder : {rollFolder, Parent(rollFolder)}) {
        const std::string local = MakeLocalPath(folder);
        ClearReadOnly(local);
        // Fails, and is meant to, while the folder still holds files or folders.
        rmdir(local.c_str());
    }
    return TRUE;
}
