#pragma once
// JPEG files through the JPEG library: the station's reader, writer and probe. Images are B, G, R (3
// channels), B, G, R, A (4, written as the four components of a CMYK file) or grey (1); rows are written and
// read from the top of the picture down. No JPEG error ends the process: it prints a warning and the call
// returns FALSE.
#include "platform/win/WinTypes.h"

#include <cstdio>
#include <string>

class CImage;

// quality 1..100; a negative quality means its absolute value with the first component sampled 4x4 (the
// others 1x1).
BOOL WriteJpeg(const CImage& image, std::FILE* stream, int quality);
// The file is replaced only when the whole picture was encoded.
BOOL SaveJpeg(const CImage& image, const std::string& path, int quality);

// alphaMode (0, 1, 2) as for every reader; the picture is reduced by the largest of 1, 2, 4 and 8 not above
// scaleDenom. A four-component file read without alpha keeps its first three components as B, G, R.
// pWarnings, when given, gets the number of the library's warnings: a scan cut short or damaged still
// decodes, its missing part filled in, and only a warning tells.
BOOL ReadJpeg(CImage& image, std::FILE* stream, int alphaMode, int scaleDenom, long* pWarnings = nullptr);
BOOL LoadJpeg(CImage& image, const std::string& path, int alphaMode, int scaleDenom);
BOOL LoadJpegCountingWarnings(CImage& image, const std::string& path, int alphaMode, int scaleDenom,
                              long* pWarnings);

// TRUE and the picture's size when the file decodes as a JPEG header.
BOOL GetJpegSize(const std::string& path, int& width, int& height);
