/*
 * Finds out which format a file has by running probes over it, and passes reading on to the
 * matching reader. One table drives both: its order decides which probe wins, and its type codes
 * select the reader. The camera SDK stands outside the table and is asked only when the built-in
 * probes find nothing or find a TIFF.
 */
#include "imaging/ImageFileType.h"

#include "imaging/BmpFile.h"
#include "imaging/JpegFile.h"
#include "imaging/KodakSdk.h"
#include "imaging/PcdFile.h"
#include "imaging/PcxFile.h"
#include "imaging/TgaFile.h"
#include "imaging/TiffFile.h"
#include "platform/ipl/IplImage.h"

namespace {

using Probe = BOOL (*)(const std::string& path, int& width, int& height);
using Reader = BOOL (*)(CImage& image, const std::string& path, int alphaMode, int step);

struct Format
{
    int type;
    Probe probe;
    Reader reader;
};

// The built-in formats in probe order: JPEG, BMP, PCX, TGA, Photo CD, TIFF.
constexpr Format kFormats[] = {
    {IMAGE_FILE_JPEG, GetJpegSize, LoadJpeg}, {IMAGE_FILE_BMP, GetBmpSize, LoadBmp},
    {IMAGE_FILE_PCX, GetPcxSize, LoadPcx},    {IMAGE_FILE_TGA, GetTgaSize, LoadTga},
    {IMAGE_FILE_PCD, PcdGetSize, PcdLoad},    {IMAGE_FILE_TIFF, GetTiffSize, LoadTiff},
};

// The camera SDK's size of a file, when it is one an image can hold.
BOOL CameraSdkImageSize(const std::string& path, int& width, int& height)
{
    CKodakSdk sdk;
    return sdk.GetImageSize(path, width, height) && IsPictureSize(width, height);
}

} // namespace

bool IsPictureSize(std::int64_t width, std::int64_t height)
{
    // Each side is bounded before the two are multiplied, so the product is never formed from
    // arbitrary 64-bit values.
    return width >= 1 && height >= 1 && width <= kIplMaxPixels && height <= kIplMaxPixels &&
           width * height <= kIplMaxPixels;
}

int ProbeBuiltInType(const std::string& path, int& width, int& height)
{
    for (const Format& format : kFormats) {
        // Probes write into locals, so one that rejects the file after filling in a size does not
        // disturb the caller's values.
        int w = 0;
        int h = 0;
        if (format.probe(path, w, h) && IsPictureSize(w, h)) {
            width = w;
            height = h;
            return format.type;
        }
    }
    return IMAGE_FILE_UNKNOWN;
}

int GetImageFileType(const std::string& path, int& width, int& height)
{
    try {
        const int type = ProbeBuiltInType(path, width, height);
        // A TIFF result is provisional, since the camera SDK may claim the same file. If it does
        // not, the built-in type is returned with the size its probe already stored.
        if (type != IMAGE_FILE_UNKNOWN && type != IMAGE_FILE_TIFF) return type;
        int w = 0;
        int h = 0;
        if (CameraSdkImageSize(path, w, h)) {
            width = w;
            height = h;
            return IMAGE_FILE_CAMERA_SDK;
        }
        return type;
    } catch (...) {
        return IMAGE_FILE_UNKNOWN;
    }
}

BOOL GetImageFileSize(const std::string& path, int& width, int& height)
{
    return GetImageFileType(path, width, height) != IMAGE_FILE_UNKNOWN;
}

BOOL ReadImageFile(int type, CImage& image, const std::string& path, int alphaMode, int step)
{
    // IMAGE_FILE_CAMERA_SDK has no row here, so a caller holding that type must load through the
    // SDK instead.
    for (const Format& format : kFormats) {
        if (format.type == type) return format.reader(image, path, alphaMode, step);
    }
    return FALSE;
}
