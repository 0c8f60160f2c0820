#pragma once
// An open TIFF file that closes itself.
#include <memory>
#include <tiffio.h>

struct TiffCloser
{
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffFilePtr = std::unique_ptr<TIFF, TiffCloser>;
