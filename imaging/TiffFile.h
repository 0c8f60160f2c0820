#pragma once
// TIFF files through the TIFF library: the writer and the probe.
#include "platform/win/WinTypes.h"

#include <string>

class CImage;

// An uncompressed RGB (3 channels) or RGBA (4, the alpha as one unassociated extra sample) file, rows from
// the picture's top down. The file is replaced only when the whole picture was written.
BOOL SaveTiff(const CImage& image, const std::string& path);

// TRUE and the picture's size when the file is a TIFF file of a kind the TIFF reader handles.
BOOL GetTiffSize(const std::string& path, int& width, int& height);
