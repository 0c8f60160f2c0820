#pragma once
// Camera raw files made by the tests: a linear DNG (TIFF-structured, its directories before the pixels,
// 16-bit R, G, B per pixel, no compression), the smallest file that a raw reader takes as a camera's
// picture. Cut short, it keeps its directories and loses pixels.
#include <cstdint>
#include <functional>
#include <string>

// The pixel at (x, y), y from the picture's top, as 16-bit R, G, B.
using RawPixel = std::function<void(int x, int yFromTop, std::uint16_t rgb[3])>;

std::string RawCameraFile(int width, int height, const RawPixel& pixel);

// Four flat quadrants, the top-left one white, the others a deep blue.
std::string QuadrantRawFile(int width, int height);

// A raw file as cameras write many: its first directory an 8-bit RGB preview of the picture (grey), the raw
// picture in a sub-directory. With rawCut the file ends where the raw pixels would start.
std::string RawFileWithPreview(int width, int height, int previewWidth, int previewHeight, bool rawCut);
