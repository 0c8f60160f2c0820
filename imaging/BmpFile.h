#pragma once
// Windows BMP files with the 12-byte core header or the 40-byte information header: 1, 4 and 8-bit palette
// pictures (uncompressed or run-length coded), 16-bit bit fields, 24 and 32-bit pixels; bottom-up only.
#include "platform/win/WinTypes.h"

#include <string>

class CImage;

// TRUE and the size when the file header and a 12- or 40-byte information header read whole.
BOOL GetBmpSize(const std::string& path, int& width, int& height);
// Every step-th pixel of every step-th line; FALSE, with a warning where the file is at fault, when the file
// cannot be read whole.
BOOL LoadBmp(CImage& image, const std::string& path, int alphaMode, int step);
