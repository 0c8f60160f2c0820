/*
 * Drives the TIFF loader with small files built on the spot and compares the resulting pixels,
 * channel count and warnings with values worked out by hand. Most files go from a TiffSpec and raw
 * sample bytes through WriteTiff, then through the fixture's Load, which runs LoadTiff and keeps
 * its standard output for the warning checks. Layouts that libtiff would not write, such as a
 * strip shorter than its declared size, are assembled byte by byte in HandMadeTiff. Larger
 * pictures use the shared quadrant pattern, whose colours depend on position, so misplaced strips,
 * tiles or rows show up as wrong pixels.
 */
#include "imaging/TiffFile.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/tests/FileBytes.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tiffio.h>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using Pixel = std::array<int, 4>; // B, G, R, A (A unchecked for 3 channels)

// A file written by the library: the samples top-down, each row packed, in strips of rowsPerStrip rows or
// in tiles; photometric -1 leaves the tag out.
struct TiffSpec
{
    // The tests fill this struct by position, so the order of the fields is part of its use: {4,
    // 1, 1, 2, PHOTOMETRIC_MINISBLACK} is 4 x 1 pixels, one sample of 2 bits. A new field belongs
    // at the end, or the tables below change meaning without an error.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int samples = 1;
    int bits = 8;
    int photometric = -1;
    // The default does nothing, so WriteTiff can call it without testing for an empty function.
    std::function<void(TIFF*)> tags = [](TIFF*) {};
    std::uint32_t rowsPerStrip = 0; // 0: one strip
    // A nonzero width selects tiles and makes rowsPerStrip irrelevant. TIFF requires tile width
    // and length to be multiples of 16.
    std::uint32_t tileWidth = 0;    // 0: strips
    std::uint32_t tileLength = 0;
};

// Bytes of a packed row, rounded up to a whole byte: 4 pixels of one 1-bit sample are 4 bits and
// take (4 + 7) / 8 = 1 byte; 2 pixels of 16-bit RGB take 12. WriteTiff also uses it as the offset
// of a tile's column, which is exact because a column that is a multiple of 16 starts on a byte
// boundary at any depth.
std::size_t RowBytes(const TiffSpec& s, std::uint32_t width)
{
    return (std::size_t(width) * s.samples * s.bits + 7) / 8;
}

void WriteTiff(const std::string& path, const TiffSpec& s, const Bytes& data)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // The ASSERTs here leave only this function, since it returns void; a test continues after a
    // failed write, with the failure already recorded.
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (s.photometric >= 0) TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    // Runs after the defaults, so a case can replace the compression set above, and after depth
    // and sample count, which the library needs to know the length of a colormap. The strip or
    // tile layout follows, before the first data is written, as the directory layout is fixed from
    // then on.
    s.tags(tif);
    const std::size_t rowBytes = RowBytes(s, s.width);
    if (s.tileWidth) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, s.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, s.tileLength);
        const std::size_t tileRow = RowBytes(s, s.tileWidth);
        for (std::uint32_t row = 0; row < s.height; row += s.tileLength)
            for (std::uint32_t col = 0; col < s.width; col += s.tileWidth) {
                // Each tile starts zeroed and is written at full size, so the part beyond the
                // picture stays zero. A 40 x 22 picture in 16 x 16 tiles takes three columns and
                // two rows of them.
                Bytes tile(tileRow * s.tileLength);
                // The second condition stops at the picture's last row: in the tile row starting
                // at 16, only 6 of 16 rows are copied for a height of 22.
                for (std::uint32_t k = 0; k < s.tileLength && row + k < s.height; ++k) {
                    const std::size_t from = (row + k) * rowBytes + RowBytes(s, col);
                    // Limits the copy to what is left of the picture's row. With 40 RGBA pixels a
                    // row has 160 bytes and a tile row 64; at column 32 the offset is 128, so 32
                    // bytes are copied. Without the limit, the next row's pixels would land in the
                    // padding, and the last row would be read past its end.
                    const std::size_t n = std::min(tileRow, rowBytes - RowBytes(s, col));
                    std::memcpy(tile.data() + k * tileRow, data.data() + from, n);
                }
                ASSERT_GE(TIFFWriteTile(tif, tile.data(), col, row, 0, 0), 0);
            }
    } else if (s.rowsPerStrip == 0) {
        // Raw bytes as one strip: YCbCr clumps are written this way too.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.height);
        // The length is that of the data, not height times row size, so the caller decides how
        // much the strip holds. The 3 x 3 YCbCr case passes 24 bytes where packed rows would take
        // 27.
        ASSERT_GE(TIFFWriteEncodedStrip(tif, 0, const_cast<BYTE*>(data.data()), tmsize_t(data.size())), 0);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
        for (std::uint32_t row = 0, strip = 0; row < s.height; row += s.rowsPerStrip, ++strip) {
            // The last strip may be short: 22 rows in strips of 3 give seven full strips and one
            // of a single row.
            const std::uint32_t rows = std::min(s.rowsPerStrip, s.height - row);
            ASSERT_GE(TIFFWriteEncodedStrip(tif, strip, const_cast<BYTE*>(data.data() + row * rowBytes),
                                            tmsize_t(rows * rowBytes)),
                      0);
        }
    }
    TIFFClose(tif);
}

// The quadrant picture's samples, R, G, B(, A) top-down.
Bytes QuadrantSamples(const CImage& like, int samples)
{
    Bytes out;
    for (int y = 0; y < like.GetHeight(); ++y)
        for (int x = 0; x < like.GetWidth(); ++x) {
            // The colour table is in B, G, R, A order, hence the swapped indices below. The
            // colours come from the table, not from the bytes of the image passed in, so an error
            // in how that image is stored does not reach the file.
            const auto& c = quadrants::kColors[quadrants::QuadrantOf(like, x, y)];
            out.insert(out.end(), {c[2], c[1], c[0]});
            if (samples == 4) out.push_back(c[3]);
        }
    return out;
}

// Each test gets a new fixture and with it a new folder. Within a test, Load rewrites the same
// file name and replaces m_out, so both describe only the latest call.
class TiffReaderTest : public ::testing::Test
{
protected:
    // Loads the file; the warnings on standard output are kept in m_out.
    BOOL Load(CImage& image, const TiffSpec& spec, const Bytes& data, int alphaMode)
    {
        const std::string path = m_folder.Path() + "t.tif";
        WriteTiff(path, spec, data);
        // Capturing starts after the file is written, so m_out holds only what is printed during
        // LoadTiff. It must be ended before returning, as only one capture of standard output may
        // be active.
        testing::internal::CaptureStdout();
        const BOOL read = LoadTiff(image, path, alphaMode, 1);
        m_out = testing::internal::GetCapturedStdout();
        return read;
    }

    TempFolder m_folder;
    std::string m_out;
};

// Sixteen entries for 4-bit indices, with values above 255 that mark the map as truly 16-bit.
// Entry 2 tests the scaling: red 32768 * 255 / 65535 is 127.5 and must come out as 127, and green
// 255 falls just below 1 and must come out as 0.
void SixteenBitColormap(TIFF* tif)
{
    static std::uint16_t red[16] = {65535, 0, 32768};
    static std::uint16_t green[16] = {0, 65535, 255};
    static std::uint16_t blue[16] = {0, 0, 0, 65535};
    TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
}

// No value exceeds 255, so the loader is expected to take the entries as bytes and to warn about
// it: entry 1 gives B, G, R 0, 100, 200 unscaled. Scaled as 16-bit values they would all turn to
// 0.
void EightBitColormap(TIFF* tif)
{
    static std::uint16_t red[256] = {10, 200};
    static std::uint16_t green[256] = {20, 100};
    static std::uint16_t blue[256] = {30, 0};
    TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
}

// The samples are copied in the machine's own byte order, which is also the order the library uses
// for a file opened with plain "w", so no swapping is needed.
Bytes Sixteen(std::initializer_list<std::uint16_t> samples)
{
    Bytes out(samples.size() * 2);
    std::memcpy(out.data(), std::data(samples), out.size());
    return out;
}

TEST_F(TiffReaderTest, EachLayoutBecomesItsPixels)
{
    // Expected values follow from the bits, highest first. 0x1B is 00 01 10 11, which at 2 bits
    // gives levels 0 to 3 and greys 0, 85, 170, 255. 0x50 is 0101 and starts with white when zero
    // is white. With a maximum of 100, sample 50 becomes 127 (127.5 cut off) and 200 is held at
    // 255.
    const struct
    {
        const char* what;
        TiffSpec spec;
        Bytes data;
        // In these cases 0 gives 3 channels even for RGBA, 1 gives 4 only when the file has a
        // fourth sample, and 2 gives 4 channels with alpha 255 for grey and RGB.
        int alphaMode;
        int channels;
        std::vector<Pixel> pixels; // the first row, left to right
        const char* warning;       // the last warning, or empty
    } cases[] = {
        {"bilevel without photometric",
         {4, 1, 1, 1},
         {0xA0},
         0,
         3,
         {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}},
         "No \"PhotometricInterpretation\" tag, assuming default value"},
        {"1-bit white is zero",
         {4, 1, 1, 1, PHOTOMETRIC_MINISWHITE},
         {0x50},
         0,
         3,
         {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}},
         ""},
        {"2-bit grey",
         {4, 1, 1, 2, PHOTOMETRIC_MINISBLACK},
         {0x1B},
         0,
         3,
         {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}},
         ""},
        {"8-bit grey to 4 channels",
         {2, 1, 1, 8, PHOTOMETRIC_MINISBLACK},
         {7, 250},
         2,
         4,
         {{7, 7, 7, 255}, {250, 250, 250, 255}},
         ""},
        {"grey with an extra sample walks by pixel",
         {2, 1, 2, 8, PHOTOMETRIC_MINISBLACK},
         {7, 99, 250, 99},
         0,
         3,
         {{7, 7, 7}, {250, 250, 250}},
         ""},
        {"grey through MaxSampleValue 100",
         {3, 1, 1, 8, PHOTOMETRIC_MINISBLACK, [](TIFF* t) { TIFFSetField(t, TIFFTAG_MAXSAMPLEVALUE, 100); }},
         {50, 100, 200},
         0,
         3,
         {{127, 127, 127}, {255, 255, 255}, {255, 255, 255}},
         ""},
        {"4-bit palette, 16-bit colormap",
         {4, 1, 1, 4, PHOTOMETRIC_PALETTE, SixteenBitColormap},
         {0x01, 0x23},
         0,
         3,
         {{0, 0, 255}, {0, 255, 0}, {0, 0, 127}, {255, 0, 0}},
         ""},
        {"8-bit palette, 8-bit colormap",
         {2, 1, 1, 8, PHOTOMETRIC_PALETTE, EightBitColormap},
         {1, 0},
         0,
         3,
         {{0, 100, 200}, {30, 20, 10}},
         "Assuming 8-bit colormap"},
        {"RGBA, alpha mode 1",
         {2, 1, 4, 8, PHOTOMETRIC_RGB},
         {1, 2, 3, 4, 5, 6, 7, 8},
         1,
         4,
         {{3, 2, 1, 4}, {7, 6, 5, 8}},
         ""},
        {"RGBA, alpha mode 0",
         {2, 1, 4, 8, PHOTOMETRIC_RGB},
         {1, 2, 3, 4, 5, 6, 7, 8},
         0,
         3,
         {{3, 2, 1}, {7, 6, 5}},
         ""},
        {"RGB, alpha mode 1", {1, 1, 3, 8, PHOTOMETRIC_RGB}, {1, 2, 3}, 1, 3, {{3, 2, 1}}, ""},
        {"RGB, alpha mode 2 is opaque", {1, 1, 3, 8, PHOTOMETRIC_RGB}, {1, 2, 3}, 2, 4, {{3, 2, 1, 255}}, ""},
        {"RGB without photometric",
         {1, 1, 3, 8},
         {1, 2, 3},
         0,
         3,
         {{3, 2, 1}},
         "No \"PhotometricInterpretation\" tag, assuming default value"},
        {"16-bit RGB",
         {2, 1, 3, 16, PHOTOMETRIC_RGB},
         Sixteen({65535, 32768, 0, 0, 257, 65535}),
         0,
         3,
         {{0, 127, 255}, {255, 1, 0}},
         ""},
        {"16-bit RGBA keeps its alpha",
         {1, 1, 4, 16, PHOTOMETRIC_RGB},
         Sixteen({65535, 0, 0, 32768}),
         1,
         4,
         {{0, 0, 255, 127}},
         ""},
    };
    for (const auto& c : cases) {
        CImage image;
        ASSERT_TRUE(Load(image, c.spec, c.data, c.alphaMode)) << c.what << m_out;
        ASSERT_EQ(image.GetChannels(), c.channels) << c.what;
        ASSERT_EQ(image.GetWidth(), int(c.spec.width)) << c.what;
        for (std::size_t x = 0; x < c.pixels.size(); ++x) {
            const BYTE* p = quadrants::PixelAt(image, int(x), 0);
            // Stops at the image's own channel count, so the fourth value of a three-channel
            // expectation, which is 0 by default, is not compared.
            for (int k = 0; k < c.channels; ++k)
                EXPECT_EQ(p[k], c.pixels[x][std::size_t(k)]) << c.what << " pixel " << x << " channel " << k;
        }
        if (*c.warning) {
            // Compares from the last blank line to the end, so earlier warnings are ignored but
            // text after the expected one fails. With no warning at all, rfind returns npos and
            // substr throws, which also fails the test.
            EXPECT_EQ(m_out.substr(m_out.rfind("\n\n")), std::string("\n\nimg_warning : ") + c.warning)
                << c.what;
        } else {
            EXPECT_EQ(m_out, "") << c.what;
        }
    }
}

TEST_F(TiffReaderTest, CmykInksBecomeTheirColours)
{
    CImage image;
    // Four pixels of C, M, Y, K. Each colour is (255 - ink) * (255 - black) / 255, cut off: in the
    // last pixel black 51 leaves 204, so red is 204, green 127 * 204 / 255 = 101 and blue 0.
    const Bytes inks = {0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 128, 255, 51};
    ASSERT_TRUE(Load(image, {4, 1, 4, 8, PHOTOMETRIC_SEPARATED}, inks, 0));
    const std::vector<Pixel> expected = {
        {0, 0, 0}, {255, 255, 255}, {255, 255, 0}, {0, 101, 204}, // black, white, cyan, an orange
    };
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(quadrants::PixelAt(image, x, 0)[k], expected[std::size_t(x)][std::size_t(k)])
                << x << " " << k;
}

TEST_F(TiffReaderTest, YCbCrClumpsCoverOnlyThePixelsThatExist)
{
    // 3 x 3 pixels in 2 x 2 clumps: four clumps, the right and bottom ones partly outside the picture.
    const auto yCbCr = [](TIFF* t) { TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2); };
    // A clump is four luma values, left to right and top to bottom, then one Cb and one Cr for all
    // four. The zeros stand at positions outside the picture; a reader that placed them inside
    // would show black there. Red checks the conversion: 76 + 1.402 * (255 - 128) is 254.
    const Bytes clumps = {
        76,  76, 76,  76, 85,  255, // red
        200, 0,  200, 0,  128, 128, // grey 200 (right column only)
        30,  30, 0,   0,  128, 128, // grey 30 (bottom row only)
        150, 0,  0,   0,  44,  21,  // green-ish
    };
    CImage image;
    ASSERT_TRUE(Load(image, {3, 3, 3, 8, PHOTOMETRIC_YCBCR, yCbCr}, clumps, 0)) << m_out;
    const struct
    {
        int x, y;
        Pixel bgr;
    } expected[] = {
        {0, 0, {0, 0, 254}},     {1, 1, {0, 0, 254}},  {2, 0, {200, 200, 200}},
        {2, 1, {200, 200, 200}}, {0, 2, {30, 30, 30}}, {1, 2, {30, 30, 30}},
    };
    for (const auto& e : expected)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(quadrants::PixelAt(image, e.x, e.y)[k], e.bgr[std::size_t(k)])
                << e.x << "," << e.y << " " << k;
    // The corner clump has a single pixel inside the picture. Its colour is checked by range, so
    // rounding and clamping near 0 and 255 do not matter.
    const BYTE* green = quadrants::PixelAt(image, 2, 2);
    EXPECT_LT(green[0], 60);
    EXPECT_GT(green[1], 200);
    EXPECT_LT(green[2], 60);
}

TEST_F(TiffReaderTest, JpegCodedYCbCrIsConvertedByTheCodec)
{
    // The library encodes R, G, B input as subsampled YCbCr JPEG strips.
    CImage like;
    ASSERT_TRUE(quadrants::Make(like, 32, 24, 3));
    const std::string path = m_folder.Path() + "jpeg.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 32);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 24);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    // With 2 x 2 subsampling a JPEG block covers 16 rows, so the rows per strip must be a multiple
    // of 16. The 24 rows thus make one full strip and one of 8 rows.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
    // Quality and colour mode are settings of the codec, available only once JPEG compression is
    // chosen, and are not stored in the file. The loader therefore gets no hint from the file that
    // R, G, B was the input.
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    const Bytes samples = QuadrantSamples(like, 3);
    for (std::uint32_t y = 0; y < 24; ++y)
        ASSERT_EQ(TIFFWriteScanline(tif, const_cast<BYTE*>(samples.data() + y * 32 * 3), y, 0), 1);
    TIFFClose(tif);

    CImage image;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadTiff(image, path, 0, 1)) << testing::internal::GetCapturedStdout();
    // Ends the capture after a successful load. The call in the message above runs only when the
    // assertion fails, so the two never both happen.
    testing::internal::GetCapturedStdout();
    // One point per quadrant, kept away from the borders at x 16 and y 12, where subsampled chroma
    // and JPEG blocks blend neighbouring colours. The tolerance of 8 allows for the lossy coding.
    for (const auto& [x, y] : {std::pair{3, 3}, std::pair{28, 3}, std::pair{3, 20}, std::pair{28, 20}}) {
        const auto& c = quadrants::kColors[quadrants::QuadrantOf(image, x, y)];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(quadrants::PixelAt(image, x, y)[k], c[std::size_t(k)], 8)
                << x << "," << y << " " << k;
    }
}

TEST_F(TiffReaderTest, OrientationsReadAsTopLeftOrBottomLeftAndNeverMirror)
{
    CImage like;
    ASSERT_TRUE(quadrants::Make(like, 10, 6, 3));
    const Bytes samples = QuadrantSamples(like, 3);
    const struct
    {
        int orientation;
        // True for the orientations that are read as bottom-left. The left-right part of a tag and
        // its exchange of rows and columns are expected to have no effect: the same samples are
        // written each time, and top-right must give the same picture as top-left.
        bool flipped;
    } cases[] = {
        {ORIENTATION_TOPLEFT, false}, {ORIENTATION_BOTLEFT, true},   {ORIENTATION_BOTRIGHT, true},
        {ORIENTATION_LEFTBOT, true},  {ORIENTATION_RIGHTBOT, true},  {ORIENTATION_TOPRIGHT, false},
        {ORIENTATION_LEFTTOP, false}, {ORIENTATION_RIGHTTOP, false},
    };
    for (const auto& c : cases) {
        TiffSpec spec{10,
                      6,
                      3,
                      8,
                      PHOTOMETRIC_RGB,
                      [&](TIFF* t) { TIFFSetField(t, TIFFTAG_ORIENTATION, c.orientation); },
                      4};
        CImage image;
        ASSERT_TRUE(Load(image, spec, samples, 0)) << c.orientation;
        EXPECT_EQ(quadrants::WrongPixels(image, c.flipped), 0) << "orientation " << c.orientation;
    }
}

TEST_F(TiffReaderTest, StripsAndPartialTilesFillThePicture)
{
    CImage like;
    ASSERT_TRUE(quadrants::Make(like, 40, 22, 4));
    const struct
    {
        const char* what;
        std::uint32_t rowsPerStrip;
        std::uint32_t tileWidth;
        std::uint32_t tileLength;
        int compression;
    } cases[] = {
        {"one strip", 0, 0, 0, COMPRESSION_NONE},
        {"strips of 3 rows, the last one short", 3, 0, 0, COMPRESSION_NONE},
        {"LZW strips", 5, 0, 0, COMPRESSION_LZW},
        {"tiles of 16 x 16, partial at the right and bottom", 0, 16, 16, COMPRESSION_NONE},
        {"deflated tiles", 0, 16, 16, COMPRESSION_ADOBE_DEFLATE},
        {"one tile larger than the picture", 0, 48, 32, COMPRESSION_NONE},
    };
    for (const auto& c : cases) {
        // Overrides the uncompressed default, because WriteTiff calls it after setting that.
        const auto compression = [&c](TIFF* t) { TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression); };
        TiffSpec spec{40, 22, 4, 8, PHOTOMETRIC_RGB, compression, c.rowsPerStrip, c.tileWidth, c.tileLength};
        CImage image;
        ASSERT_TRUE(Load(image, spec, QuadrantSamples(like, 4), 1)) << c.what << m_out;
        ASSERT_EQ(image.GetChannels(), 4);
        EXPECT_EQ(quadrants::WrongPixels(image), 0) << c.what;
        // Alpha is compared by hand at the two opposite corners, the first and last pixels of the
        // file.
        EXPECT_EQ(quadrants::PixelAt(image, 39, 21)[3], quadrants::kColors[3][3]) << c.what;
        EXPECT_EQ(quadrants::PixelAt(image, 0, 0)[3], quadrants::kColors[0][3]) << c.what;
    }
}

TEST_F(TiffReaderTest, WhatTheReaderCannotTakeFailsWithItsWarningAndLeavesNoImage)
{
    const auto inkSet = [](TIFF* t) { TIFFSetField(t, TIFFTAG_INKSET, INKSET_MULTIINK); };
    const auto planes = [](TIFF* t) { TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE); };
    const struct
    {
        const char* what;
        TiffSpec spec;
        const char* warning;
    } cases[] = {
        {"3 bits per sample", {2, 2, 1, 3, PHOTOMETRIC_MINISBLACK}, "Sorry, can not handle this image"},
        {"bit planes", {2, 2, 3, 8, PHOTOMETRIC_RGB, planes}, "Sorry, can not handle bit plane images"},
        {"two samples without photometric", {2, 2, 2, 8}, "Missing needed \"PhotometricInterpretation\" tag"},
        {"separated, not CMYK",
         {2, 2, 4, 8, PHOTOMETRIC_SEPARATED, inkSet},
         "Sorry, can not handle non CMYK separated images"},
        {"transparency mask", {2, 2, 1, 1, PHOTOMETRIC_MASK}, "Sorry, can not handle this image"},
        {"CIE L*a*b*", {2, 2, 3, 8, PHOTOMETRIC_CIELAB}, "Sorry, can not handle this image"},
        {"16-bit grey", {2, 2, 1, 16, PHOTOMETRIC_MINISBLACK}, "Can not handle format"},
        {"16-bit palette",
         {2, 2, 1, 16, PHOTOMETRIC_PALETTE,
          [](TIFF* t) {
              // A 16-bit index needs 65536 entries per channel. The value 300 is above 255, so the
              // map does not look like an 8-bit one.
              static std::vector<std::uint16_t> map(65536, 300);
              TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
          }},
         "Can not handle format"},
        {"4-bit RGB", {2, 2, 3, 4, PHOTOMETRIC_RGB}, "Can not handle format"},
        {"CMYK of three inks", {2, 2, 3, 8, PHOTOMETRIC_SEPARATED}, "Can not handle format"},
        {"16-bit YCbCr", {2, 2, 3, 16, PHOTOMETRIC_YCBCR}, "Can not handle format"},
    };
    for (const auto& c : cases) {
        CImage image;
        // A valid picture exists before each load, so the check at the end can tell a refusal that
        // left it alone from one that dropped it.
        ASSERT_TRUE(image.Create(3, 3));
        const Bytes zeros(64 * 1024, 0);
        // Eight rows' worth of zeros for a picture of two, from 8 bytes at 3 bits per sample to 96
        // for 16-bit YCbCr.
        EXPECT_FALSE(
            Load(image, c.spec, Bytes(zeros.begin(), zeros.begin() + 2 * RowBytes(c.spec, 2) * 4), 2))
            << c.what;
        EXPECT_EQ(m_out.substr(m_out.rfind("\n\n")), std::string("\n\nimg_warning : ") + c.warning) << c.what;
        // Two kinds of failure: "Can not handle format" leaves the image invalid, while the other
        // refusals keep the earlier 3 x 3 picture. Moving a check from one kind to the other
        // changes what callers find in their image.
        EXPECT_EQ(image.IsValid(), m_out.find("Can not handle format") == std::string::npos) << c.what;
    }
}

// A classic little-endian TIFF whose tags are given one value each (SHORT when below 65536, else LONG),
// sorted by tag, followed by the bytes of its one strip; StripOffsets is filled in.
std::string HandMadeTiff(std::vector<std::pair<std::uint16_t, std::uint32_t>> tags, std::size_t stripBytes)
{
    // StripOffsets enters with a placeholder first, because the data's position depends on the
    // number of tags and TIFF wants the entries in ascending order.
    tags.emplace_back(273, 0);
    std::sort(tags.begin(), tags.end());
    // Header 8, entry count 2, 12 bytes per entry and 4 for the next-directory offset: with eight
    // tags the strip begins at byte 110.
    const std::uint32_t data = 8 + 2 + std::uint32_t(tags.size()) * 12 + 4;
    FileBytes f;
    // The explicit length keeps the zero bytes, at which a plain C string would end. The 8 in the
    // header is the offset of the directory that follows directly.
    f.Raw(std::string("II*\0\x08\0\0\0", 8)).U16(std::uint32_t(tags.size()));
    for (auto [tag, value] : tags) {
        if (tag == 273) value = data;
        // Offsets and counts are LONG; other values SHORT where they fit.
        const bool isShort = value < 65536 && tag != 273 && tag != 279;
        f.U16(tag).U16(isShort ? 3 : 4).U32(1);
        // A SHORT sits in the first two bytes of the four-byte value field in a little-endian
        // file; the zero fills the rest.
        if (isShort)
            f.U16(value).U16(0);
        else
            f.U32(value);
    }
    // The zero ends the chain of directories. The strip's true length is independent of the byte
    // count in tag 279, which is how a case can declare 2048 bytes and supply 100.
    return f.U32(0).Fill(stripBytes, 0x40).bytes;
}

TEST_F(TiffReaderTest, HostileFilesFailCleanlyOrReadWithinTheirBounds)
{
    // Width, length, bits, compression none, photometric, samples, strip byte count, and any further tag.
    const auto grey = [](std::uint32_t w, std::uint32_t h, std::uint32_t samples, std::uint32_t stripBytes,
                         std::vector<std::pair<std::uint16_t, std::uint32_t>> more) {
        more.insert(more.end(),
                    {{256, w}, {257, h}, {258, 8}, {259, 1}, {262, 1}, {277, samples}, {279, stripBytes}});
        return more;
    };
    // A 64 x 32 grey picture needs exactly 2048 bytes. The samples are all 64, above the maximum
    // of 3 in one case, and equal minimum and maximum leave a range of zero to divide by. The
    // oversized strip would take 16384 * 16384 * 60000 bytes and the tile 2 to the power of 40, so
    // neither can be sized in 32 bits.
    const struct
    {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::uint32_t>> tags;
        std::size_t stripBytes;
        bool read;
    } cases[] = {
        {"a strip cut short", grey(64, 32, 1, 2048, {{278, 32}}), 100, false},
        {"no RowsPerStrip: one strip", grey(64, 32, 1, 2048, {}), 2048, true},
        {"RowsPerStrip far beyond the picture", grey(64, 32, 1, 2048, {{278, 1000000}}), 2048, true},
        {"MinSampleValue equal to MaxSampleValue", grey(64, 32, 1, 2048, {{280, 9}, {281, 9}}), 2048, true},
        {"MaxSampleValue below the samples", grey(64, 32, 1, 2048, {{281, 3}}), 2048, true},
        {"a strip larger than any picture", grey(16384, 16384, 60000, 2048, {{278, 16384}}), 2048, false},
        {"tiles larger than any picture", grey(64, 32, 1, 2048, {{322, 1u << 20}, {323, 1u << 20}}), 2048,
         false},
    };
    for (const auto& c : cases) {
        const std::string path = m_folder.Path() + "hostile.tif";
        ASSERT_TRUE(fp::WriteFileAtomic(path, HandMadeTiff(c.tags, c.stripBytes)));
        CImage image;
        testing::internal::CaptureStdout();
        // libtiff's default handlers write to standard error; that text is caught and dropped to
        // keep the test log readable.
        testing::internal::CaptureStderr();
        const BOOL read = LoadTiff(image, path, 0, 1);
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(read, c.read ? TRUE : FALSE) << c.what << out;
        EXPECT_EQ(image.IsValid(), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(image.GetWidth(), 64) << c.what;
        }
    }
}

TEST_F(TiffReaderTest, LoadReadsTiffFilesThroughTheProbe)
{
    CImage like;
    ASSERT_TRUE(quadrants::Make(like, 12, 8, 3));
    // The name says JPEG but the content is TIFF, so the load succeeds only if the type is taken
    // from the file's bytes.
    const std::string path = m_folder.Path() + "scan.jpg";
    WriteTiff(path, {12, 8, 3, 8, PHOTOMETRIC_RGB}, QuadrantSamples(like, 3));
    CImage image;
    ASSERT_TRUE(image.Load(path, 0, 2)); // the whole picture: TIFF files are read at full size
    EXPECT_EQ(image.GetWidth(), 12);
    EXPECT_EQ(quadrants::WrongPixels(image), 0);
}

} // namespace
