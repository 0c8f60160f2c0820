#pragma once
// ZSoft PCX files: run-length coded lines of 1 to 8 bits per pixel in one or more planes.
#include "platform/win/WinTypes.h"

#include <string>

class CImage;

// TRUE and the size when the 128-byte header reads, names the PCX maker and its palette can be set up.
BOOL GetPcxSize(const std::string& path, int& width, int& height);
// Every step-th pixel of every step-th line; FALSE, with a warning, when the file cannot be read whole.
BOOL LoadPcx(CImage& image, const std::string& path, int alphaMode, int step);
