#pragma once
// Image files recognised by their content, never by their name: the type codes (also the type argument of
// CImage::Save), the probes in their fixed order and the readers behind them.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

class CImage;

enum ImageFileType
{
    IMAGE_FILE_UNKNOWN = -1,
    IMAGE_FILE_TGA = 0,
    IMAGE_FILE_PCX = 1,
    IMAGE_FILE_JPEG = 2,
    IMAGE_FILE_BMP = 3,
    IMAGE_FILE_TIFF = 4,
    IMAGE_FILE_PCD = 5,
    IMAGE_FILE_CAMERA_SDK = 6, // a file the camera SDK opens
};

// A size a probe may report: at least one pixel each way and no more pixels than an image holds. Any other
// is not a picture of the probe's type.
bool IsPictureSize(std::int64_t width, std::int64_t height);

// The type and the picture's size. A TIFF file the camera SDK sizes is the SDK's; any failure is unknown.
int GetImageFileType(const std::string& path, int& width, int& height);
// TRUE and the size for any file some probe accepts.
BOOL GetImageFileSize(const std::string& path, int& width, int& height);

// The first built-in probe that accepts the file, in the order JPEG, BMP, PCX, TGA, Photo CD, TIFF; the
// camera SDK is not asked.
int ProbeBuiltInType(const std::string& path, int& width, int& height);
// Reads the file with the built-in reader of the type; FALSE for a type that has none.
BOOL ReadImageFile(int type, CImage& image, const std::string& path, int alphaMode, int step);
