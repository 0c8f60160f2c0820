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
// scaleDenom. A picture larger than an image can hold is refused before anything is decoded. The station's
// own four-component files hold B, G, R, A: read without alpha they keep their first three components. Any
// other four-component file (CMYK or YCCK from print software) is a colour photo without alpha, its inks
// converted to B, G, R.
BOOL ReadJpeg(CImage& image, std::FILE* stream, int alphaMode, int scaleDenom);
// As ReadJpeg, from the file's picture only: a preview trailer after it is never decoded.
BOOL LoadJpeg(CImage& image, const std::string& path, int alphaMode, int scaleDenom);
// As LoadJpeg, and tells the number of the library's warnings: a scan cut short or damaged still decodes, its
// missing part filled in, and only a warning tells.
BOOL LoadJpegCountingWarnings(CImage& image, const std::string& path, int alphaMode, int scaleDenom,
                              long* pWarnings);

// TRUE and the picture's size when the file decodes as a JPEG header of a picture an image can hold; a file
// that does not begin as a JPEG is refused without a warning.
BOOL GetJpegSize(const std::string& path, int& width, int& height);
