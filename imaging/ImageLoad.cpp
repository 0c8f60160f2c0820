#include "imaging/Image.h"

#include "imaging/ImageFileType.h"
#include "imaging/ImageWarning.h"
#include "imaging/JpegFile.h"
#include "imaging/KodakSdk.h"
#include "imaging/PreviewTrailer.h"
#include "imaging/TiffFile.h"
#include "platform/ipl/Ipl.h"

#include <algorithm>
#include <cstdint>
#include <unistd.h>

namespace {

constexpr int kPreviewSide = 1024;
constexpr int kHighQualityReadSide = 2048;

// The size of the bounded image: 1024 on the long side, the other side in proportion, at least one pixel.
void PreviewSize(int width, int height, int& w, int& h)
{
    const auto scaled = [](int side, int longSide) {
        return std::max(1, static_cast<int>(std::int64_t(side) * kPreviewSide / longSide));
    };
    if (width > height) {
        w = kPreviewSide;
        h = scaled(height, width);
    } else {
        w = scaled(width, height);
        h = kPreviewSide;
    }
}

// A file no reader takes says so; one that is not there says that instead, unless the caller already has.
void WarnUnreadable(const std::string& path, bool missingReported)
{
    if (::access(path.c_str(), F_OK) == 0)
        img_warning("Can not handle format");
    else if (!missingReported)
        img_warning("Can't open file %s\n", path.c_str());
}

} // namespace

BOOL CImage::Load(const std::string& path, int alphaMode, int step)
{
    int width = 0;
    int height = 0;
    const int type = ProbeBuiltInType(path, width, height);
    if (type == IMAGE_FILE_UNKNOWN) {
        if (LoadViaKodakSdk(path, alphaMode, step)) return TRUE;
        WarnUnreadable(path, false);
        return FALSE;
    }
    if (type == IMAGE_FILE_TIFF && LoadViaKodakSdk(path, alphaMode, step)) return TRUE;
    return ReadImageFile(type, *this, path, alphaMode, step);
}

BOOL CImage::LoadViaKodakSdk(const std::string& path, int alphaMode, int step)
{
    // The folder (with its '/') and the file's name.
    const std::size_t slash = path.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    CKodakSdk sdk;
    sdk.SetFolder(path.substr(0, nameAt));
    return sdk.LoadImageFile(path.substr(nameAt), *this, alphaMode, step);
}

BOOL CImage::LoadWithPreview(const std::string& path, int alphaMode, BOOL bMakePreview, int nMaxSide,
                             BOOL bHighQuality)
{
    if (LoadPreview(*this, path, alphaMode, nMaxSide)) return TRUE;
    if (!LoadBounded(path, bMakePreview ? 1 : alphaMode, bHighQuality)) return FALSE;
    if (!bMakePreview) return TRUE;
    AppendPreview(*this, path);
    return LoadPreview(*this, path, alphaMode, nMaxSide);
}

BOOL CImage::AddPreviewTrailer(const std::string& path, BOOL bHighQuality)
{
    // The smallest reduction of a trailer that is there: only whether it reads counts.
    if (LoadPreview(*this, path, 0, kPreviewSide / 8)) return TRUE;
    return LoadBounded(path, 1, bHighQuality) && AppendPreview(*this, path);
}

BOOL CImage::LoadBounded(const std::string& path, int alphaMode, BOOL bHighQuality)
{
    int width = 0;
    int height = 0;
    const int type = GetImageFileType(path, width, height);
    if (type == IMAGE_FILE_UNKNOWN) {
        WarnUnreadable(path, true); // the trailer's reader has reported a missing file
        return FALSE;
    }

    // The fixed bounds: nMaxSide is for the trailer only.
    const int longSide = std::max(width, height);
    int d = 1;
    bool decimate = false;
    if (bHighQuality) {
        while (longSide / d > kHighQualityReadSide)
            d *= 2;
        decimate = longSide / d > kPreviewSide;
    } else {
        while (longSide / d > kPreviewSide)
            d *= 2;
    }

    CImage temp;
    CImage& read = decimate ? temp : *this;
    const BOOL loaded = type == IMAGE_FILE_CAMERA_SDK ? read.LoadViaKodakSdk(path, alphaMode, d)
                                                      : ReadImageFile(type, read, path, alphaMode, d);
    if (!loaded || !decimate) return loaded;
    int w = 0;
    int h = 0;
    PreviewSize(temp.GetWidth(), temp.GetHeight(), w, h);
    if (!Create(w, h, temp.HasAlpha() ? TRUE : FALSE, FALSE)) return FALSE;
    iplDecimate(temp.GetIplImage(), GetIplImage(), IPL_INTER_CUBIC);
    return TRUE;
}

BOOL CImage::Save(const std::string& path, int type, int, int quality)
{
    if (type == IMAGE_FILE_JPEG) return SaveJpeg(*this, path, quality);
    if (type == IMAGE_FILE_TIFF) return SaveTiff(*this, path);
    return FALSE;
}
