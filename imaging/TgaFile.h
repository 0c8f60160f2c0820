#pragma once
// Truevision TGA files: uncompressed and run-length palette, true-colour and grey pictures.
#include "platform/win/WinTypes.h"

#include <string>

class CImage;

// TRUE and the size when the 18-byte header reads and names an image type the reader takes.
BOOL GetTgaSize(const std::string& path, int& width, int& height);
// Every step-th pixel of every step-th line; FALSE without a message when the file cannot be read whole.
BOOL LoadTga(CImage& image, const std::string& path, int alphaMode, int step);
