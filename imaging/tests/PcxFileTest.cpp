#include "imaging/PcxFile.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/PreviewTrailer.h"
#include "imaging/tests/FileBytes.h"
#include "imaging/tests/PictureFileTest.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The 128-byte header of a picture of width x height; the 16-entry palette gives entry i the colour
// (R, G, B) = (16 i, 16 i + 1, 16 i + 2).
FileBytes PcxHeader(int width, int height, int bits, int planes, int bytesPerLine)
{
    FileBytes f;
    f.U8(10).U8(5).U8(1).U8(bits).U16(0).U16(0).U16(width - 1).U16(height - 1).U16(72).U16(72);
    for (int i = 0; i < 16; ++i)
        f.U8(16 * i).U8(16 * i + 1).U8(16 * i + 2);
    f.U8(0).U8(planes).U16(bytesPerLine).U16(1).U16(0).U16(0).Fill(54, 0);
    return f;
}

// Bytes as they stand in the file: values of 0xC0 and above go as a run of one.
std::string Literal(const std::vector<int>& bytes)
{
    std::string out;
    for (int b : bytes) {
        if (b >= 0xC0) out += '\xC1';
        out += static_cast<char>(b);
    }
    return out;
}

class PcxFileTest : public PictureFileTest
{
protected:
    PcxFileTest() : PictureFileTest("t.pcx", LoadPcx) {}
};

// B, G, R of the picture's pixel (x, y from the top).
std::vector<int> Bgr(const CImage& image, int x, int y)
{
    const BYTE* p = quadrants::PixelAt(image, x, y);
    return {p[0], p[1], p[2]};
}

TEST_F(PcxFileTest, PlanesCombineIntoPaletteIndices)
{
    // 4 planes of 1 bit, 8 pixels: plane k holds bit k of each index, so pixel x has index x + 8.
    const std::string sixteen = PcxHeader(8, 1, 1, 4, 1).Raw(Literal({0x55, 0x33, 0x0F, 0xFF})).bytes;
    CImage image;
    ASSERT_TRUE(LoadFile(image, Write(sixteen))) << m_out;
    for (int x = 0; x < 8; ++x) {
        const int index = x + 8;
        EXPECT_EQ(Bgr(image, x, 0), (std::vector<int>{16 * index + 2, 16 * index + 1, 16 * index})) << x;
    }

    // One plane of 1 bit: black and white, whatever the header's palette says.
    CImage mono;
    ASSERT_TRUE(LoadFile(mono, Write(PcxHeader(8, 1, 1, 1, 1).Raw(Literal({0xA0})).bytes)));
    EXPECT_EQ(Bgr(mono, 0, 0), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(Bgr(mono, 1, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Bgr(mono, 2, 0), (std::vector<int>{255, 255, 255}));

    // 2 bits in 2 planes: 16 colours from the header.
    CImage twoBit;
    ASSERT_TRUE(LoadFile(twoBit, Write(PcxHeader(4, 1, 2, 2, 1).Raw(Literal({0x1B, 0xC0})).bytes)));
    const int indices[4] = {3 << 2, 1, 2, 3};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Bgr(twoBit, x, 0)[2], 16 * indices[x]) << x;
}

TEST_F(PcxFileTest, TrueColourPlanesKeepRedInRed)
{
    CImage like;
    ASSERT_TRUE(quadrants::Make(like, 6, 4, 3));
    FileBytes f = PcxHeader(6, 4, 8, 3, 6);
    // Lines from the top; planes R, G, B; one run of 12 crosses from each line's blue plane into the next
    // line's red one when the colours allow it.
    std::vector<int> all;
    for (int y = 0; y < 4; ++y)
        for (int plane = 2; plane >= 0; --plane)
            for (int x = 0; x < 6; ++x)
                all.push_back(
                    quadrants::kColors[std::size_t(quadrants::QuadrantOf(like, x, y))][std::size_t(plane)]);
    for (std::size_t i = 0; i < all.size();) {
        std::size_t run = 1;
        while (i + run < all.size() && run < 63 && all[i + run] == all[i])
            ++run;
        f.U8(0xC0 | unsigned(run)).U8(unsigned(all[i]));
        i += run;
    }
    CImage image;
    ASSERT_TRUE(LoadFile(image, Write(f.bytes), 2)) << m_out;
    ASSERT_EQ(image.GetChannels(), 4);
    EXPECT_EQ(quadrants::WrongPixels(image), 0);
    EXPECT_EQ(quadrants::PixelAt(image, 5, 0)[3], 255);
}

TEST_F(PcxFileTest, TwoHundredFiftySixColoursComeFromTheEndOfThePictureEvenWithATrailer)
{
    FileBytes f = PcxHeader(3, 2, 8, 1, 4);
    f.Raw(Literal({0, 1, 255, 0})).Raw(Literal({255, 255, 1, 0}));
    f.U8(12);
    for (int i = 0; i < 256; ++i)
        f.U8(i).U8(255 - i).U8(i / 2);
    const std::string path = Write(f.bytes);
    int w = 0;
    int h = 0;
    ASSERT_EQ(GetImageFileType(path, w, h), IMAGE_FILE_PCX);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    for (int pass = 0; pass < 2; ++pass) {
        CImage image;
        ASSERT_TRUE(LoadFile(image, path, 0, 1)) << pass << m_out;
        EXPECT_EQ(Bgr(image, 0, 0), (std::vector<int>{0, 255, 0})) << pass;
        EXPECT_EQ(Bgr(image, 1, 0), (std::vector<int>{0, 254, 1})) << pass;
        EXPECT_EQ(Bgr(image, 2, 1), (std::vector<int>{0, 254, 1})) << pass;
        EXPECT_EQ(Bgr(image, 0, 1), (std::vector<int>{127, 0, 255})) << pass;
        // The second pass reads the file with a preview trailer appended to it.
        ASSERT_TRUE(AppendPreview(image, path));
    }
}

TEST_F(PcxFileTest, StepKeepsEveryStepthPixelOfEveryStepthLine)
{
    FileBytes f = PcxHeader(5, 5, 8, 1, 6);
    for (int y = 0; y < 5; ++y)
        f.Raw(Literal({y, 100, y, 100, y, 100}));
    f.U8(12);
    for (int i = 0; i < 256; ++i)
        f.U8(i).U8(i).U8(i);
    CImage image;
    ASSERT_TRUE(LoadFile(image, Write(f.bytes), 0, 2));
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(Bgr(image, 0, 0)[0], 0);
    EXPECT_EQ(Bgr(image, 1, 0)[0], 0);
    EXPECT_EQ(Bgr(image, 1, 1)[0], 2);
}

TEST_F(PcxFileTest, MalformedFilesFailWithTheirWarning)
{
    std::string notPcx = PcxHeader(4, 1, 8, 3, 4).Raw(Literal({1, 2, 3, 4})).bytes;
    notPcx[0] = 11;
    std::string reversed = PcxHeader(4, 1, 8, 3, 4).Fill(12, 0).bytes;
    reversed[4] = 10; // xmin beyond xmax
    const struct
    {
        const char* what;
        std::string bytes;
        const char* warning;
    } cases[] = {
        {"pixels cut short", PcxHeader(8, 4, 8, 3, 8).Raw(Literal({1, 2, 3, 4, 5, 6, 7, 8, 9})).bytes,
         "Problems reading PCX file"},
        {"a run whose value is missing", PcxHeader(8, 1, 8, 3, 8).U8(0xC5).bytes,
         "Problems reading PCX file"},
        {"header cut short", std::string(100, '\x0A'), "Error reading PCX header"},
        {"not a PCX file", notPcx, "File is not a PCX file"},
        {"2 bits in 8 planes", PcxHeader(4, 1, 2, 8, 1).Fill(8, 0).bytes, "Error allocating PCX palette"},
        {"8 bits in 4 planes", PcxHeader(4, 1, 8, 4, 4).Fill(16, 0).bytes, "Error allocating PCX palette"},
        {"3 bits", PcxHeader(4, 1, 3, 1, 2).Fill(2, 0).bytes, "Error allocating PCX palette"},
        {"no room for the 256 colours", PcxHeader(4, 1, 8, 1, 4).Fill(400, 0).bytes,
         "Error allocating PCX palette"},
        {"xmax before xmin", reversed, "Unable to create image"},
    };
    for (const auto& c : cases) {
        CImage image;
        EXPECT_FALSE(LoadFile(image, Write(c.bytes))) << c.what;
        EXPECT_FALSE(image.IsValid()) << c.what;
        EXPECT_EQ(m_out, std::string("\n\nimg_warning : ") + c.warning) << c.what;
    }
    CImage image;
    EXPECT_FALSE(LoadFile(image, m_folder.Path() + "missing.pcx"));
    EXPECT_EQ(m_out, "\n\nimg_warning : PCX file not found");
}

TEST_F(PcxFileTest, LongerPlaneLinesThanThePictureAreReadPast)
{
    // 3 pixels of 1 bit, but 4 bytes a plane line: 32 pixels of which 29 are dropped.
    CImage image;
    ASSERT_TRUE(LoadFile(
        image, Write(PcxHeader(3, 2, 1, 1, 4).Raw(Literal({0x40, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0})).bytes)))
        << m_out;
    EXPECT_EQ(Bgr(image, 0, 0)[0], 0);
    EXPECT_EQ(Bgr(image, 1, 0)[0], 255);
    EXPECT_EQ(Bgr(image, 0, 1)[0], 255);
    EXPECT_EQ(Bgr(image, 1, 1)[0], 0);
}

} // namespace
