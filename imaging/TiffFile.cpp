/*
 * Writes a picture as an uncompressed TIFF file and probes TIFF files for their size, both through
 * the TIFF library. Saving builds the whole file under a temporary name and renames it over the
 * target last, so a failed save leaves the old file as it was. Probing checks four header bytes,
 * then the layout tags, then the size, and sets the outputs only once all tests pass.
 */
#include "imaging/TiffFile.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/ImageProgress.h"
#include "imaging/RowConverters.h"
#include "imaging/TiffHandle.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

namespace {

// Fills an open file with the picture; FALSE on any library refusal.
bool WriteRows(TIFF* tif, const CImage& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int channels = image.GetChannels();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (channels == 4) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);

    std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[static_cast<size_t>(image.GetRowBytes())]);
    if (!row) return false;
    const RowConverter convert = channels == 4 ? RgbaToBgraRow : RgbToBgrRow;
    for (int i = 0; i < height; ++i) {
        // Image rows run from the bottom up in B, G, R order, so file row 0 of a 3-row picture
        // comes from image row 2. Converters named for the other direction serve here because
        // exchanging red and blue is the same both ways.
        convert(image.GetRow(height - 1 - i), row.get(), nullptr, width, 0, 1, 0, 0, 0);
        if (TIFFWriteScanline(tif, row.get(), static_cast<uint32_t>(i), 0) != 1) return false;
        ImageProgressHook(i, height, nullptr);
    }
    // fsync reaches only what the system has been given, so the library's pending data is flushed
    // first. Both must succeed before SaveTiff renames the file into place.
    return TIFFFlush(tif) == 1 && fsync(TIFFFileno(tif)) == 0;
}

bool HasTiffHeader(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[4] = {};
    const bool read = std::fread(h, 1, 4, f) == 4;
    std::fclose(f);
    // Little- or big-endian, classic (42) or BigTIFF (43).
    return read && ((h[0] == 'I' && h[1] == 'I' && h[3] == 0 && (h[2] == 42 || h[2] == 43)) ||
                    (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && (h[3] == 42 || h[3] == 43)));
}

} // namespace

BOOL SaveTiff(const CImage& image, const std::string& path)
{
    const int channels = image.GetChannels();
    if (image.GetWidth() < 1 || image.GetHeight() < 1 || image.GetDepth() != 8 ||
        (channels != 3 && channels != 4))
        return FALSE;
    // The temporary file sits in the target's directory because rename works only within one file
    // system.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return FALSE;
    // mkstemp makes a file only its owner can open, and the mode stays with the file through the
    // rename.
    const bool readable = fchmod(fd, 0644) == 0;
    ::close(fd);
    // The inner block closes the TIFF handle before the file is renamed or removed.
    bool written;
    {
        TiffFilePtr tif(TIFFOpen(temp.c_str(), "w"));
        written = readable && tif && WriteRows(tif.get(), image);
    }
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL GetTiffSize(const std::string& path, int& width, int& height)
{
    // Files of other kinds are refused before the library, which would report each of them as an error.
    if (!HasTiffHeader(path)) return FALSE;
    TiffFilePtr tif(TIFFOpen(path.c_str(), "r"));
    if (!tif) return FALSE;
    uint16_t bits = 0;
    uint16_t planar = 0;
    uint16_t samples = 0;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    if ((bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) || planar != PLANARCONFIG_CONTIG)
        return FALSE;
    // A missing tag is filled in from the sample count by the same rule as in ReadLayout, so the
    // two have to be changed together.
    uint16_t photometric = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric)) {
        if (samples == 1)
            photometric = PHOTOMETRIC_MINISBLACK;
        else if (samples == 3 || samples == 4)
            photometric = PHOTOMETRIC_RGB;
        else
            return FALSE;
    }
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_YCBCR:
        break;
    case PHOTOMETRIC_SEPARATED: {
        uint16_t inkSet = 0;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_INKSET, &inkSet);
        if (inkSet != INKSET_CMYK) return FALSE;
        break;
    }
    default:
        return FALSE;
    }
    // Starting at zero means a missing tag hands the size check a 0 and not a stray value.
    uint32_t w = 0;
    uint32_t h = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    // The fields are 32-bit unsigned: a size no image holds is no picture, whatever the rest says.
    if (!IsPictureSize(w, h)) return FALSE;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return TRUE;
}
