#pragma once
// TIFF files through the TIFF library: the writer, the probe and the reader.
#include "platform/win/WinTypes.h"

#include <string>

class CImage;

// An uncompressed RGB (3 channels) or RGBA (4, the alpha as one unassociated extra sample) file, rows from
// the picture's top down. The file is replaced only when the whole picture was written.
BOOL SaveTiff(const CImage& image, const std::string& path);

// TRUE and the picture's size when the file is a TIFF file of a kind the TIFF reader handles.
BOOL GetTiffSize(const std::string& path, int& width, int& height);

// Reads the file's first picture at full size (step is not used): grey, palette, RGB (8 and 16 bits), CMYK
// and YCbCr, in strips or tiles. FALSE, with a warning, for what it cannot read; an image made
// for a read that then failed is destroyed again.
BOOL LoadTiff(CImage& image, const std::string& path, int alphaMode, int step);
