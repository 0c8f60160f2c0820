/*
 * Checks the TIFF size probe and the TIFF writer against plain libtiff calls. Probe cases are
 * files built here with libtiff, one table row each, giving the sample layout, a tag callback and
 * the expected verdict. The writer's output is read back through libtiff instead of the program's
 * own loader, so a mistake shared by writer and loader cannot cancel itself out. Each test works
 * in its own temporary folder, which the refusal test also lists at the end.
 */
#include "imaging/TiffFile.h"

#include "imaging/Image.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <tiffio.h>
#include <vector>

namespace {

// A small TIFF file with the tags the case sets beyond width, height and one strip of zero samples.
void WriteTiff(const std::string& path, const std::function<void(TIFF*)>& tags, int samples, int bits)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // A failed ASSERT returns from this helper only; the calling test goes on and judges whatever
    // is at the path.
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 5);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 3);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    // The callback runs after the sample count and depth are set, because a colormap's length
    // depends on the depth, and before the scanline size is asked for, because photometric and
    // planar tags can change that size.
    tags(tif);
    // The vector zero-fills the row; 16 spare bytes lie behind the size the library reports.
    std::vector<unsigned char> row(static_cast<size_t>(TIFFScanlineSize(tif)) + 16);
    for (uint32_t y = 0; y < 3; ++y)
        TIFFWriteScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
}

void Photometric(TIFF* tif, int value)
{
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, value);
}

TEST(TiffFile, ProbeAcceptsWhatTheReaderHandles)
{
    TempFolder folder;
    const struct
    {
        const char* what;
        int samples;
        int bits;
        std::function<void(TIFF*)> tags;
        // Without a photometric tag, one and four samples are accepted and two are refused, so the
        // sample count decides those rows.
        bool accepted;
    } cases[] = {
        {"8-bit RGB", 3, 8, [](TIFF* t) { Photometric(t, PHOTOMETRIC_RGB); }, true},
        {"16-bit grey", 1, 16, [](TIFF* t) { Photometric(t, PHOTOMETRIC_MINISBLACK); }, true},
        {"1-bit white is zero", 1, 1, [](TIFF* t) { Photometric(t, PHOTOMETRIC_MINISWHITE); }, true},
        {"palette", 1, 4,
         [](TIFF* t) {
             Photometric(t, PHOTOMETRIC_PALETTE);
             // Each channel needs 2 to the power of the bit depth entries: 4 bits per sample take
             // 16.
             static uint16_t map[16] = {};
             TIFFSetField(t, TIFFTAG_COLORMAP, map, map, map);
         },
         true},
        {"YCbCr", 3, 8, [](TIFF* t) { Photometric(t, PHOTOMETRIC_YCBCR); }, true},
        {"CMYK", 4, 8, [](TIFF* t) { Photometric(t, PHOTOMETRIC_SEPARATED); }, true},
        {"separated, not CMYK", 4, 8,
         [](TIFF* t) {
             Photometric(t, PHOTOMETRIC_SEPARATED);
             // The same four-sample layout without this tag is the accepted CMYK case; the ink set
             // alone turns the verdict.
             TIFFSetField(t, TIFFTAG_INKSET, INKSET_MULTIINK);
         },
         false},
        {"3 bits", 1, 3, [](TIFF* t) { Photometric(t, PHOTOMETRIC_MINISBLACK); }, false},
        {"bit planes", 3, 8,
         [](TIFF* t) {
             Photometric(t, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
         },
         false},
        {"transparency mask", 1, 1, [](TIFF* t) { Photometric(t, PHOTOMETRIC_MASK); }, false},
        {"CIE L*a*b*", 3, 8, [](TIFF* t) { Photometric(t, PHOTOMETRIC_CIELAB); }, false},
        {"no photometric, one sample", 1, 8, [](TIFF*) {}, true},
        {"no photometric, four samples", 4, 8, [](TIFF*) {}, true},
        {"no photometric, two samples", 2, 8, [](TIFF*) {}, false},
    };
    for (const auto& c : cases) {
        const std::string path = folder.Path() + "t.tif";
        WriteTiff(path, c.tags, c.samples, c.bits);
        int w = 0;
        int h = 0;
        EXPECT_EQ(GetTiffSize(path, w, h), c.accepted ? TRUE : FALSE) << c.what;
        // Only accepted files have their size checked; what a refusal leaves in w and h is not
        // fixed here.
        if (c.accepted) {
            EXPECT_EQ(w, 5) << c.what;
            EXPECT_EQ(h, 3) << c.what;
        }
    }
}

TEST(TiffFile, WriterStoresRgbRowsFromTheTopWithAlphaAsExtraSample)
{
    TempFolder folder;
    for (int channels : {3, 4}) {
        CImage image;
        ASSERT_TRUE(quadrants::Make(image, 8, 6, channels));
        const std::string path = folder.Path() + "out.tif";
        ASSERT_TRUE(SaveTiff(image, path));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);

        TIFF* tif = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(tif, nullptr);
        uint32_t w = 0, h = 0;
        uint16_t compression = 0, planar = 0, photometric = 0, bits = 0, spp = 0, extraCount = 0;
        uint16_t* extra = nullptr;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
        // The defaulted getter yields a count of 0 when the tag is absent, as expected for 3
        // channels. The array belongs to the open handle, so it must be read before TIFFClose.
        TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
        EXPECT_EQ(w, 8u);
        EXPECT_EQ(h, 6u);
        EXPECT_EQ(compression, COMPRESSION_NONE);
        EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
        EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
        EXPECT_EQ(bits, 8);
        EXPECT_EQ(spp, channels);
        ASSERT_EQ(extraCount, channels == 4 ? 1 : 0);
        if (channels == 4) {
            EXPECT_EQ(extra[0], EXTRASAMPLE_UNASSALPHA);
        }

        // File row 0 is the picture's top: white on the left, red (R 200, G 40, B 40, A 170) on the right.
        std::vector<unsigned char> row(static_cast<size_t>(TIFFScanlineSize(tif)));
        ASSERT_EQ(TIFFReadScanline(tif, row.data(), 0, 0), 1);
        // Pixel 6 of 8 lies inside the right half: byte 18 with 3 channels, byte 24 with 4.
        const unsigned char* right = row.data() + 6 * channels;
        EXPECT_EQ(row[0], 250);
        EXPECT_EQ(right[0], 200);
        EXPECT_EQ(right[1], 40);
        EXPECT_EQ(right[2], 40);
        if (channels == 4) {
            EXPECT_EQ(right[3], 170);
        }
        TIFFClose(tif);
    }
}

TEST(TiffFile, WriterRefusesWhatItCannotStoreAndLeavesNoFile)
{
    TempFolder folder;
    const std::string path = folder.Path() + "out.tif";
    CImage empty;
    EXPECT_FALSE(SaveTiff(empty, path));
    CImage grey;
    ASSERT_TRUE(quadrants::Make(grey, 8, 8, 1));
    EXPECT_FALSE(SaveTiff(grey, path));
    CImage image;
    ASSERT_TRUE(quadrants::Make(image, 8, 8, 3));
    EXPECT_FALSE(SaveTiff(image, folder.Path() + "missing/out.tif"));
    // An empty listing also rules out partial or temporary files under another name.
    EXPECT_TRUE(fp::ListFolderSorted(folder.Path()).empty());
}

} // namespace
