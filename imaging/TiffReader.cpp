// LoadTiff: the TIFF library parses the file and decodes its strips or tiles; the samples of each layout the
// station reads become packed raster pixels (R, G, B, A), and those the image's bottom-up B, G, R(, A) rows.
#include "imaging/TiffFile.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/ImageProgress.h"
#include "imaging/ImageWarning.h"
#include "imaging/TiffHandle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

struct Packed
{
    BYTE r, g, b, a;
};

// A strip, a tile or a band of raster pixels larger than this comes only from a crafted file: real pictures
// the image object can hold stay well below it.
constexpr std::uint64_t kMaxBufferBytes = std::uint64_t(1) << 30;

// Every conversion without a sample of its own for alpha gives opaque pixels: a 4-channel image of a file
// without alpha must not come out transparent.
constexpr BYTE kOpaque = 255;

struct TiffDecoder;
// Converts a band of decoded data (cols x rows pixels, rowBytes apart) into cols x rows raster pixels.
using Conversion = void (*)(const TiffDecoder& d, const BYTE* data, std::uint32_t cols, std::uint32_t rows,
                            std::size_t rowBytes, Packed* raster);

// The decoding parameters of one file; they belong to the one call.
struct TiffDecoder
{
    TIFF* tif = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 0;
    std::uint16_t samples = 0;
    std::uint16_t photometric = 0;
    bool bottomLeft = false;
    std::vector<BYTE> rangeMap;     // empty: no sample-range map
    std::vector<Packed> greyMap;    // one pixel per sample value
    std::vector<Packed> paletteMap; // one pixel per palette index
    std::uint16_t subH = 1;
    std::uint16_t subV = 1;
    float yBlack = 0, yWhite = 255, cbBlack = 128, cbWhite = 255, crBlack = 128, crWhite = 255;
    float d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    Conversion convert = nullptr;
};

BYTE Mapped(const TiffDecoder& d, unsigned value)
{
    if (d.rangeMap.empty()) return static_cast<BYTE>(value);
    // Samples beyond MaxSampleValue take the map's last entry.
    return d.rangeMap[std::min<std::size_t>(value, d.rangeMap.size() - 1)];
}

// Sample `index` of a row of 1-, 2-, 4-, 8- or 16-bit samples, the first sample in the most significant bits.
unsigned SampleAt(const BYTE* row, std::size_t index, int bits)
{
    if (bits == 8) return row[index];
    if (bits == 16) {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * index, sizeof v); // the library hands 16-bit samples in the machine's order
        return v;
    }
    const std::size_t bit = index * static_cast<std::size_t>(bits);
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

// The grey and palette samples walk pixel by pixel: extra samples after the first are passed over.
void ConvertGrey(const TiffDecoder& d, const BYTE* data, std::uint32_t cols, std::uint32_t rows,
                 std::size_t rowBytes, Packed* raster)
{
    const std::vector<Packed>& map = d.photometric == PHOTOMETRIC_PALETTE ? d.paletteMap : d.greyMap;
    for (std::uint32_t y = 0; y < rows; ++y, data += rowBytes)
        for (std::uint32_t x = 0; x < cols; ++x)
            *raster++ = map[SampleAt(data, std::size_t(x) * d.samples, d.bits)];
}

void ConvertRgb8(const TiffDecoder& d, const BYTE* data, std::uint32_t cols, std::uint32_t rows,
                 std::size_t rowBytes, Packed* raster)
{
    for (std::uint32_t y = 0; y < rows; ++y, data += rowBytes)
        for (std::uint32_t x = 0; x < cols; ++x) {
            const BYTE* s = data + std::size_t(x) * d.samples;
            const BYTE a = d.samples == 4 ? Mapped(d, s[3]) : kOpaque;
            *raster++ = {Mapped(d, s[0]), Mapped(d, s[1]), Mapped(d, s[2]), a};
        }
}

void ConvertRgb16(const TiffDecoder& d, const BYTE* data, std::uint32_t cols, std::uint32_t rows,
                  std::size_t rowBytes, Packed* raster)
{
    for (std::uint32_t y = 0; y < rows; ++y, data += rowBytes)
        for (std::uint32_t x = 0; x < cols; ++x) {
            const std::size_t s = std::size_t(x) * d.samples;
            const BYTE a = d.samples == 4 ? Mapped(d, SampleAt(data, s + 3, 16)) : kOpaque;
            *raster++ = {Mapped(d, SampleAt(data, s, 16)), Mapped(d, SampleAt(data, s + 1, 16)),
                         Mapped(d, SampleAt(data, s + 2, 16)), a};
        }
}

void ConvertCmyk8(const TiffDecoder& d, const BYTE* data, std::uint32_t cols, std::uint32_t rows,
                  std::size_t rowBytes, Packed* raster)
{
    const auto ink = [](unsigned c, unsigned k) { return (255 - c) * (255 - k) / 255; };
    for (std::uint32_t y = 0; y < rows; ++y, data += rowBytes)
        for (std::uint32_t x = 0; x < cols; ++x) {
            const BYTE* s = data + std::size_t(x) * d.samples;
            *raster++ = {Mapped(d, ink(s[0], s[3])), Mapped(d, ink(s[1], s[3])), Mapped(d, ink(s[2], s[3])),
                         kOpaque};
        }
}

BYTE ClampedByte(float v)
{
    v += 0.5f;
    if (!(v > 0)) return 0; // NaN too
    return v >= 255 ? 255 : static_cast<BYTE>(v);
}

float Scaled(float value, float black, float white, float range)
{
    return white == black ? 0 : (value - black) * range / (white - black);
}

// Clumps of subH x subV luma samples followed by one Cb and one Cr, row after row of clumps; the clumps at
// the right and bottom edges cover only the pixels that exist.
void ConvertYCbCr(const TiffDecoder& d, const BYTE* data, std::uint32_t cols, std::uint32_t rows, std::size_t,
                  Packed* raster)
{
    for (std::uint32_t cy = 0; cy < rows; cy += d.subV)
        for (std::uint32_t cx = 0; cx < cols; cx += d.subH) {
            const BYTE* clump = data;
            data += d.subH * d.subV + 2;
            const float cb = Scaled(clump[d.subH * d.subV], d.cbBlack, d.cbWhite, 127);
            const float cr = Scaled(clump[d.subH * d.subV + 1], d.crBlack, d.crWhite, 127);
            for (std::uint32_t j = 0; j < d.subV; ++j)
                for (std::uint32_t i = 0; i < d.subH; ++i) {
                    if (cy + j >= rows || cx + i >= cols) continue;
                    const float y = Scaled(clump[j * d.subH + i], d.yBlack, d.yWhite, 255);
                    raster[std::size_t(cy + j) * cols + cx + i] = {ClampedByte(y + d.d1 * cr),
                                                                   ClampedByte(y - d.d4 * cb - d.d2 * cr),
                                                                   ClampedByte(y + d.d3 * cb), kOpaque};
                }
        }
}

// The bytes a band of cols x rows pixels needs; the library's own count must hold at least that.
std::uint64_t BandBytes(const TiffDecoder& d, std::uint32_t cols, std::uint32_t rows, std::size_t rowBytes)
{
    if (d.photometric == PHOTOMETRIC_YCBCR) {
        const std::uint64_t clumpsAcross = (std::uint64_t(cols) + d.subH - 1) / d.subH;
        const std::uint64_t clumpRows = (std::uint64_t(rows) + d.subV - 1) / d.subV;
        return clumpsAcross * clumpRows * (d.subH * d.subV + 2);
    }
    return std::uint64_t(rows) * rowBytes;
}

std::uint64_t PixelRowBytes(const TiffDecoder& d, std::uint32_t cols)
{
    return (std::uint64_t(cols) * d.samples * d.bits + 7) / 8;
}

// Raster rows of a band that starts at file row `row` and column `col` into the image; the file's first
// row is the picture's top row, or its bottom row for bottom-left files.
void CopyBand(const TiffDecoder& d, const Packed* raster, std::uint32_t bandCols, std::uint32_t col,
              std::uint32_t row, std::uint32_t cols, std::uint32_t rows, CImage& image)
{
    const int channels = image.GetChannels();
    for (std::uint32_t k = 0; k < rows; ++k) {
        const std::uint32_t fileRow = row + k;
        const int imageRow = d.bottomLeft ? int(fileRow) : int(d.height - 1 - fileRow);
        BYTE* out = image.GetRow(imageRow) + std::size_t(col) * channels;
        const Packed* in = raster + std::size_t(k) * bandCols;
        for (std::uint32_t x = 0; x < cols; ++x, out += channels, ++in) {
            out[0] = in->b;
            out[1] = in->g;
            out[2] = in->r;
            if (channels == 4) out[3] = in->a;
        }
    }
}

template <class T> std::unique_ptr<T[]> Allocate(std::uint64_t count)
{
    if (count == 0 || count * sizeof(T) > kMaxBufferBytes) return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

bool ReadStrips(const TiffDecoder& d, CImage& image)
{
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // The default is 2^32 - 1: one strip for the whole picture.
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, d.height);
    const tmsize_t scanline = TIFFScanlineSize(d.tif);
    const tmsize_t stripSize = TIFFStripSize(d.tif);
    const std::uint64_t stripBytes =
        BandBytes(d, d.width, rowsPerStrip, std::size_t(std::max<tmsize_t>(scanline, 0)));
    auto buffer = stripSize >= tmsize_t(stripBytes) ? Allocate<BYTE>(std::uint64_t(stripSize)) : nullptr;
    auto raster = Allocate<Packed>(std::uint64_t(d.width) * rowsPerStrip);
    if (!buffer || !raster ||
        (d.photometric != PHOTOMETRIC_YCBCR && scanline < tmsize_t(PixelRowBytes(d, d.width)))) {
        img_warning("No space for strip buffer");
        return false;
    }
    for (std::uint32_t row = 0; row < d.height; row += rowsPerStrip) {
        const std::uint32_t rows = std::min(rowsPerStrip, d.height - row);
        const tmsize_t wanted = tmsize_t(BandBytes(d, d.width, rows, std::size_t(scanline)));
        // A strip the library cannot decode in full fails the load: its pixels would be stale bytes.
        if (TIFFReadEncodedStrip(d.tif, TIFFComputeStrip(d.tif, row, 0), buffer.get(), wanted) < wanted) {
            img_warning("Error reading the file (strip at row %u)", row);
            return false;
        }
        d.convert(d, buffer.get(), d.width, rows, std::size_t(scanline), raster.get());
        CopyBand(d, raster.get(), d.width, 0, row, d.width, rows, image);
        ImageProgressHook(int(row), int(d.height), nullptr);
    }
    return true;
}

bool ReadTiles(const TiffDecoder& d, CImage& image)
{
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    if (!TIFFGetField(d.tif, TIFFTAG_TILEWIDTH, &tileWidth) ||
        !TIFFGetField(d.tif, TIFFTAG_TILELENGTH, &tileLength) || tileWidth == 0 || tileLength == 0) {
        img_warning("Can not handle format");
        return false;
    }
    const tmsize_t tileRow = TIFFTileRowSize(d.tif);
    const tmsize_t tileSize = TIFFTileSize(d.tif);
    const std::uint64_t tileBytes =
        BandBytes(d, tileWidth, tileLength, std::size_t(std::max<tmsize_t>(tileRow, 0)));
    auto buffer = tileSize >= tmsize_t(tileBytes) ? Allocate<BYTE>(std::uint64_t(tileSize)) : nullptr;
    if (!buffer || (d.photometric != PHOTOMETRIC_YCBCR && tileRow < tmsize_t(PixelRowBytes(d, tileWidth)))) {
        TIFFError(TIFFFileName(d.tif), "No space for tile buffer");
        return false;
    }
    auto raster = Allocate<Packed>(std::uint64_t(tileWidth) * tileLength);
    if (!raster) {
        img_warning("No space for tile buffer");
        return false;
    }
    for (std::uint32_t row = 0; row < d.height; row += tileLength) {
        const std::uint32_t rows = std::min(tileLength, d.height - row);
        for (std::uint32_t col = 0; col < d.width; col += tileWidth) {
            if (TIFFReadTile(d.tif, buffer.get(), col, row, 0, 0) < tmsize_t(tileBytes)) {
                img_warning("Error reading the file (tile at column %u, row %u)", col, row);
                return false;
            }
            d.convert(d, buffer.get(), tileWidth, tileLength, std::size_t(tileRow), raster.get());
            CopyBand(d, raster.get(), tileWidth, col, row, std::min(tileWidth, d.width - col), rows, image);
        }
        ImageProgressHook(int(row), int(d.height), nullptr);
    }
    return true;
}

// The sample-range map: value x becomes x x 255 / (max - min), reversed where white is zero.
void BuildRangeMap(TiffDecoder& d)
{
    std::uint16_t minSample = 0;
    std::uint16_t maxSample = 0;
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_MINSAMPLEVALUE, &minSample);
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_MAXSAMPLEVALUE, &maxSample);
    // An empty or reversed range would divide by zero: the samples' full range stands in for it.
    unsigned range = maxSample > minSample ? unsigned(maxSample - minSample) : (1u << d.bits) - 1;
    d.rangeMap.resize(range + 1);
    for (unsigned x = 0; x <= range; ++x)
        d.rangeMap[x] =
            static_cast<BYTE>((d.photometric == PHOTOMETRIC_MINISWHITE ? range - x : x) * 255 / range);
}

bool BuildPaletteMap(TiffDecoder& d)
{
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!TIFFGetField(d.tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) {
        img_warning("Missing required \"Colormap\" tag");
        return false;
    }
    const std::size_t entries = std::size_t(1) << d.bits;
    const auto wide = [&](const std::uint16_t* a) {
        return std::any_of(a, a + entries, [](std::uint16_t v) { return v >= 256; });
    };
    const bool sixteenBit = wide(red) || wide(green) || wide(blue);
    if (!sixteenBit) img_warning("Assuming 8-bit colormap");
    if (d.bits > 8) return true;
    const auto reduce = [&](std::uint16_t v) { return static_cast<BYTE>(sixteenBit ? v * 255 / 65535 : v); };
    d.paletteMap.resize(entries);
    for (std::size_t i = 0; i < entries; ++i)
        d.paletteMap[i] = {reduce(red[i]), reduce(green[i]), reduce(blue[i]), kOpaque};
    return true;
}

void ReadYCbCrParameters(TiffDecoder& d)
{
    float* luma = nullptr;
    float* reference = nullptr;
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_YCBCRCOEFFICIENTS, &luma);
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_YCBCRSUBSAMPLING, &d.subH, &d.subV);
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_REFERENCEBLACKWHITE, &reference);
    if (luma) {
        d.d1 = 2 - 2 * luma[0];
        d.d2 = luma[1] == 0 ? 0 : d.d1 * luma[0] / luma[1];
        d.d3 = 2 - 2 * luma[2];
        d.d4 = luma[1] == 0 ? 0 : d.d3 * luma[2] / luma[1];
    }
    if (reference) {
        d.yBlack = reference[0];
        d.yWhite = reference[1];
        d.cbBlack = reference[2];
        d.cbWhite = reference[3];
        d.crBlack = reference[4];
        d.crWhite = reference[5];
    }
}

// The tables of the file's photometric; false (with its warning) when one cannot be made.
bool BuildTables(TiffDecoder& d)
{
    switch (d.photometric) {
    case PHOTOMETRIC_PALETTE:
        return BuildPaletteMap(d);
    case PHOTOMETRIC_YCBCR:
        ReadYCbCrParameters(d);
        return true;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED: {
        std::uint16_t minSample = 0;
        std::uint16_t maxSample = 0;
        TIFFGetFieldDefaulted(d.tif, TIFFTAG_MINSAMPLEVALUE, &minSample);
        TIFFGetFieldDefaulted(d.tif, TIFFTAG_MAXSAMPLEVALUE, &maxSample);
        if (minSample != 0 || maxSample != 255) BuildRangeMap(d);
        return true;
    }
    default: // grey
        BuildRangeMap(d);
        if (d.bits <= 8) {
            d.greyMap.resize(std::size_t(1) << d.bits);
            for (std::size_t g = 0; g < d.greyMap.size(); ++g) {
                const BYTE v = Mapped(d, unsigned(g));
                d.greyMap[g] = {v, v, v, kOpaque};
            }
            d.rangeMap.clear();
        }
        return true;
    }
}

Conversion ChooseConversion(const TiffDecoder& d)
{
    switch (d.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
        return d.bits <= 8 ? ConvertGrey : nullptr;
    case PHOTOMETRIC_RGB:
        if (d.samples < 3) return nullptr;
        return d.bits == 8 ? ConvertRgb8 : d.bits == 16 ? ConvertRgb16 : nullptr;
    case PHOTOMETRIC_SEPARATED:
        // Four inks at least: fewer would read past each pixel.
        return d.bits == 8 && d.samples >= 4 ? ConvertCmyk8 : nullptr;
    case PHOTOMETRIC_YCBCR: {
        const auto factor = [](std::uint16_t f) { return f == 1 || f == 2 || f == 4; };
        return d.bits == 8 && d.samples == 3 && factor(d.subH) && factor(d.subV) ? ConvertYCbCr : nullptr;
    }
    default:
        return nullptr;
    }
}

// Steps 2 to 5: the file's layout; false (with its warning) for what the reader cannot take.
bool ReadLayout(TiffDecoder& d, bool& fileAlpha)
{
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_BITSPERSAMPLE, &d.bits);
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_SAMPLESPERPIXEL, &d.samples);
    std::uint16_t planar = 0;
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_PLANARCONFIG, &planar);
    // 2. Bits per sample.
    if (d.bits != 1 && d.bits != 2 && d.bits != 4 && d.bits != 8 && d.bits != 16) {
        img_warning("Sorry, can not handle this image");
        return false;
    }
    // 3. Planar configuration.
    if (planar != PLANARCONFIG_CONTIG) {
        img_warning("Sorry, can not handle bit plane images");
        return false;
    }
    // 4. A missing photometric interpretation.
    if (!TIFFGetField(d.tif, TIFFTAG_PHOTOMETRIC, &d.photometric)) {
        if (d.samples == 1) {
            d.photometric = PHOTOMETRIC_MINISBLACK;
        } else if (d.samples == 3 || d.samples == 4) {
            d.photometric = PHOTOMETRIC_RGB;
        } else {
            img_warning("Missing needed \"PhotometricInterpretation\" tag");
            return false;
        }
        img_warning("No \"PhotometricInterpretation\" tag, assuming default value");
    }
    // 5. By photometric.
    switch (d.photometric) {
    case PHOTOMETRIC_RGB:
        fileAlpha = d.samples == 4;
        break;
    case PHOTOMETRIC_SEPARATED: {
        std::uint16_t inkSet = 0;
        TIFFGetFieldDefaulted(d.tif, TIFFTAG_INKSET, &inkSet);
        if (inkSet != INKSET_CMYK) {
            img_warning("Sorry, can not handle non CMYK separated images");
            return false;
        }
        break;
    }
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_YCBCR:
        break;
    default: // the transparency mask, and 7 and above
        img_warning("Sorry, can not handle this image");
        return false;
    }
    return true;
}

// Orientations 1 and 4 as they are; the others read as one of them, never mirrored or turned.
void ReadOrientation(TiffDecoder& d)
{
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_ORIENTATION, &orientation);
    switch (orientation) {
    case ORIENTATION_TOPLEFT:
        break;
    case ORIENTATION_BOTLEFT:
        d.bottomLeft = true;
        break;
    case ORIENTATION_BOTRIGHT:
    case ORIENTATION_LEFTBOT:
    case ORIENTATION_RIGHTBOT:
        TIFFWarning(TIFFFileName(d.tif), "using bottom-left orientation");
        d.bottomLeft = true;
        break;
    default:
        TIFFWarning(TIFFFileName(d.tif), "using top-left orientation");
        break;
    }
}

bool ReadPicture(TIFF* tif, CImage& image, int alphaMode, bool& created)
{
    TiffDecoder d;
    d.tif = tif;
    bool fileAlpha = false;
    if (!ReadLayout(d, fileAlpha)) return false;
    // 6. The image.
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &d.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &d.height) || !IsPictureSize(d.width, d.height))
        return false;
    const bool alpha = alphaMode == 2 || (alphaMode == 1 && fileAlpha);
    if (!image.Create(int(d.width), int(d.height), alpha ? TRUE : FALSE, FALSE)) return false;
    created = true;
    // JPEG-coded YCbCr is colour-converted and upsampled by the JPEG codec itself: its raw clumps do not come
    // out of the library in the order of uncompressed ones.
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (d.photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG &&
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
        d.photometric = PHOTOMETRIC_RGB;
    // 7. Tables, conversion, pixels.
    if (!BuildTables(d)) return false;
    d.convert = ChooseConversion(d);
    if (!d.convert) {
        img_warning("Can not handle format");
        return false;
    }
    ReadOrientation(d);
    return TIFFIsTiled(tif) ? ReadTiles(d, image) : ReadStrips(d, image);
}

} // namespace

BOOL LoadTiff(CImage& image, const std::string& path, int alphaMode, int)
{
    // 1. Open the file.
    TiffFilePtr tif(TIFFOpen(path.c_str(), "r"));
    if (!tif) return FALSE;
    bool read = false;
    bool created = false;
    try {
        read = ReadPicture(tif.get(), image, alphaMode, created);
    } catch (const std::bad_alloc&) {
        img_warning("No space for strip buffer");
    }
    // A picture that could not be read whole is no picture: nothing half-filled is handed on.
    if (!read && created) image.Destroy();
    return read ? TRUE : FALSE;
}
