#pragma once
// Camera raw files made by the tests: a linear DNG (TIFF-structured, its directory before the pixels, 16-bit
// R, G, B per pixel, no compression), the smallest file that a raw reader takes as a camera's picture. Cut
// short, it keeps its directory and loses pixels.
#include <cstdint>
#include <functional>
#include <string>

// The pixel at (x, y), y from the picture's top, as 16-bit R, G, B.
using RawPixel = std::function<void(int x, int yFromTop, std::uint16_t rgb[3])>;

std::string RawCameraFile(int width, int height, const RawPixel& pixel);

// Four flat quadrants, the top-left one white, the others a deep blue.
std::string QuadrantRawFile(int width, int height);
