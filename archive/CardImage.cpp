#include "archive/CardImage.h"

#include "archive/AutoLevels.h"
#include "archive/CardScanner.h"
#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/JpegFile.h"
#include "platform/win/FileOps.h"
#include "station/App.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <vector>

namespace {

// Hidden, and not ending in ".jpg": a roll recovery passes it by.
const char kStagingPrefix[] = ".import-";
constexpr std::size_t kCopyBlock = 1 << 20;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The card file's bytes into a new temporary file; its path, or empty.
std::string CopyBytes(fp::IFileOps& files, const std::string& source, const std::string& folder)
{
    const int in = files.Open(source, O_RDONLY);
    if (in < 0) return {};
    std::string temp;
    const int out = files.CreateTemp(folder, kStagingPrefix, temp);
    bool copied = out >= 0;
    std::vector<char> block(kCopyBlock);
    while (copied) {
        const ssize_t n = files.Read(in, block.data(), block.size());
        if (n == 0) break;
        copied = n > 0 && files.Write(out, block.data(), static_cast<std::size_t>(n));
    }
    files.Close(in);
    if (out >= 0) copied = files.Close(out) && copied;
    if (copied) return temp;
    if (out >= 0) files.Unlink(temp);
    return {};
}

// The picture decoded, stretched when set, and encoded into a new temporary file; its path, or empty.
std::string Reencode(fp::IFileOps& files, const std::string& source, const std::string& folder,
                     const CardCopySettings& settings)
{
    CImage image;
    int width = 0;
    int height = 0;
    const int type = GetImageFileType(source, width, height);
    BOOL loaded;
    if (type == IMAGE_FILE_JPEG) {
        // A damaged or cut-short scan decodes with its missing part filled in: only the warning tells, and
        // such a picture stays on the card.
        long warnings = 0;
        loaded = LoadJpegCountingWarnings(image, source, 1, 1, &warnings) && warnings == 0;
    } else if (type == IMAGE_FILE_CAMERA_SDK) {
        // A camera's raw file is filed as its raw picture or not at all: the TIFF reader would take the
        // preview that many such files lead with, and the raw file would go from the card for it.
        loaded = image.LoadViaKodakSdk(source, 1, 1);
    } else {
        loaded = image.Load(source, 1, 1);
    }
    if (!loaded || image.GetWidth() < settings.nMinX || image.GetHeight() < settings.nMinY) return {};
    if (settings.nStretch) AutoLevels(image, image);

    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (!stream) return {};
    const BOOL encoded = WriteJpeg(image, stream, settings.nQuality);
    const bool closed = std::fclose(stream) == 0;
    const std::string bytes(buffer ? buffer : "", size);
    std::free(buffer);
    if (!encoded || !closed) return {};

    std::string temp;
    const int out = files.CreateTemp(folder, kStagingPrefix, temp);
    if (out < 0) return {};
    bool written = files.Write(out, bytes.data(), bytes.size());
    written = files.Close(out) && written;
    if (written) return temp;
    files.Unlink(temp);
    return {};
}

} // namespace

CardCopySettings CardCopySettings::Read()
{
    CPhotoStationApp* app = GetApp();
    CardCopySettings s;
    s.nStretch = app->GetSettingInt("Import Setting", "Stretch", 1);
    s.nMinX = std::atoi(app->GetSettingString(kProgramSetting, "Min X Image", "600").c_str());
    s.nMinY = std::atoi(app->GetSettingString(kProgramSetting, "Min Y Image", "400").c_str());
    s.nQuality = app->GetSettingInt("Program setting", "JPEG Quality", 90);
    return s;
}

std::string StageCardImage(fp::IFileOps& files, const std::string& source, const std::string& folder,
                           const CardCopySettings& settings)
{
    std::string staged;
    int width = 0;
    int height = 0;
    if (!settings.nStretch && GetJpegSize(source, width, height)) {
        // 2. The JPEG itself, byte for byte. The copy is a new file of this station's: writable, and dated
        // now.
        if (width < settings.nMinX || height < settings.nMinY) return {};
        staged = CopyBytes(files, source, folder);
    } else {
        // 3. Re-encode: load, stretch when asked, save as JPEG.
        staged = Reencode(files, source, folder, settings);
    }
    if (staged.empty()) return {};

    // 4. The trailer goes on before the file is put on disk and named; a file without one still counts.
    CImage preview;
    preview.AddPreviewTrailer(staged, TRUE);

    const int fd = files.Open(staged, O_RDONLY);
    bool synced = fd >= 0 && files.Fsync(fd);
    if (fd >= 0) synced = files.Close(fd) && synced;
    if (synced) return staged;
    files.Unlink(staged);
    return {};
}

bool PlaceCardImage(fp::IFileOps& files, const std::string& staged, const std::string& target)
{
    return files.RenameNoReplace(staged, target);
}

BOOL CCardScanner::CopyCardImage(const std::string& source, const std::string& target)
{
    // 1. Read "Stretch", "Min X Image" and "Min Y Image".
    const CardCopySettings settings = CardCopySettings::Read();
    fp::IFileOps& files = Files();
    const std::string folder = FolderOf(target);
    // 2. to 4.
    const std::string staged = StageCardImage(files, source, folder, settings);
    if (staged.empty()) return FALSE;
    // 5. Never over another photo: a name taken meanwhile (another station filing the same roll) fails.
    if (!PlaceCardImage(files, staged, target)) {
        files.Unlink(staged);
        return FALSE;
    }
    files.SyncFolder(folder);
    return TRUE;
}
