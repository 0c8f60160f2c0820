/*
 * Checks LoadBmp against BMP files that are built byte by byte, written to a temporary folder and
 * read back. Bmp joins the headers, a palette or masks and the pixel data, while Palette makes
 * colours from which the index can be read off again. The tests compare pixels, sizes and the
 * warning text in m_out for several depths, run-length data, reading with a step, and malformed
 * files. Row 0 of an image is the bottom line throughout.
 */
#include "imaging/BmpFile.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/tests/FileBytes.h"
#include "imaging/tests/PictureFileTest.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A BMP file: the file header, a 40-byte (or 12-byte core) header, what follows it (palette or masks) and
// the pixel data, which the file header points to.
std::string Bmp(int width, int height, int bits, unsigned compression, const std::string& afterHeader,
                const std::string& pixels, int headerSize = 40, unsigned coloursUsed = 0)
{
    // The pixels start after the 14-byte file header, the information header and the palette or
    // masks: a 40-byte header with 256 four-byte entries gives 14 + 40 + 1024 = 1078.
    const unsigned offset = 14 + unsigned(headerSize) + unsigned(afterHeader.size());
    FileBytes f;
    f.U8('B').U8('M').U32(offset + unsigned(pixels.size())).U16(0).U16(0).U32(offset);
    // The core header stores 16-bit sizes and has no fields for compression or the colour count,
    // so those two arguments have no effect here.
    if (headerSize == 12) {
        f.U32(12).U16(unsigned(width)).U16(unsigned(height)).U16(1).U16(unsigned(bits));
    } else {
        // A negative height wraps round when converted, so -2 is stored as 0xFFFFFFFE, the same
        // bits as the signed value.
        f.U32(40).U32(unsigned(width)).U32(unsigned(height)).U16(1).U16(unsigned(bits)).U32(compression);
        f.U32(unsigned(pixels.size())).U32(2835).U32(2835).U32(coloursUsed).U32(0);
    }
    return f.Raw(afterHeader).Raw(pixels).bytes;
}

// n palette entries, entry i = (B, G, R) = (i, 2 i, 3 i) modulo 256; quads add a fourth byte.
std::string Palette(int n, bool quads = true)
{
    FileBytes f;
    for (int i = 0; i < n; ++i) {
        // Blue equals the index for up to 256 entries, so a test can read the index from a pixel's
        // first byte. Entry 200 is 200, 400 - 256 = 144 and 600 - 512 = 88.
        f.U8(unsigned(i)).U8(unsigned(2 * i)).U8(unsigned(3 * i));
        // Being non-zero, this filler would show in the pixels if the loader took it for a colour.
        if (quads) f.U8(0x77);
    }
    return f.bytes;
}

class BmpFileTest : public PictureFileTest
{
protected:
    BmpFileTest() : PictureFileTest("t.bmp", LoadBmp) {}

    // The bytes written and read.
    BOOL Load(CImage& image, const std::string& bytes, int alphaMode = 0, int step = 1)
    {
        return LoadFile(image, Write(bytes), alphaMode, step);
    }
};

TEST_F(BmpFileTest, LinesRunFromTheBottomOfThePictureUp)
{
    CImage like;
    ASSERT_TRUE(quadrants::Make(like, 6, 4, 3));
    std::string pixels;
    for (int y = 0; y < 4; ++y) {
        // Six pixels take 18 bytes, and two more pad the line to 20, as BMP lines fill whole
        // groups of four bytes. The rows are written from GetRow(0) on, so a loader that turned
        // the picture over would give wrong quadrants.
        pixels.append(reinterpret_cast<const char*>(like.GetRow(y)), 18);
        pixels.append(2, '\0');
    }
    // Under a JPEG's name, read as what it holds.
    const std::string path = m_folder.Path() + "photo.jpg";
    ASSERT_TRUE(fp::WriteFileAtomic(path, Bmp(6, 4, 24, 0, "", pixels)));
    int w = 0;
    int h = 0;
    ASSERT_EQ(GetImageFileType(path, w, h), IMAGE_FILE_BMP);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    CImage image;
    ASSERT_TRUE(image.Load(path, 0, 1));
    EXPECT_EQ(quadrants::WrongPixels(image), 0);
}

TEST_F(BmpFileTest, EachDepthGivesItsPixels)
{
    // The masks stand in the order red, green, blue. Five bits at full value become 31 * 8 = 248
    // and six bits 63 * 4 = 252, so the low bits are expected to stay zero.
    const std::string masks565 = FileBytes().U32(0xF800).U32(0x07E0).U32(0x001F).bytes;
    // A field wider than 8 bits has to be narrowed: 0x0FFF in 12 bits is expected as 255. The
    // empty red and blue masks give 0.
    const std::string wideGreen = FileBytes().U32(0).U32(0x0FFF).U32(0).bytes;
    // Pixel bytes are read from the high bits on: 0xA0 at 1 bit gives indices 1, 0, 1, and 0x1F,
    // 0x30 at 4 bits give 1, 15, 3. The Fill calls pad the line to four bytes.
    const struct
    {
        const char* what;
        std::string bytes;
        // The cases expect three channels in mode 0, a fourth in mode 1 when the file has 32 bits,
        // and a fourth in mode 2 even for 24 bits, set to 255. Fourth bytes that are all 0 are
        // expected as 255, but a 0 beside a 0x80 stays 0.
        int alphaMode;
        std::vector<std::vector<int>> pixels; // the bottom row, left to right: B, G, R(, A)
    } cases[] = {
        {"1 bit",
         Bmp(3, 1, 1, 0, Palette(2), FileBytes().U8(0xA0).Fill(3, 0).bytes),
         0,
         {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}}},
        {"4 bits",
         Bmp(3, 1, 4, 0, Palette(16), FileBytes().U8(0x1F).U8(0x30).Fill(2, 0).bytes),
         0,
         {{1, 2, 3}, {15, 30, 45}, {3, 6, 9}}},
        {"8 bits, core header",
         Bmp(2, 1, 8, 0, Palette(256, false), FileBytes().U8(200).U8(1).Fill(2, 0).bytes, 12),
         0,
         {{200, 144, 88}, {1, 2, 3}}},
        {"16 bits, 5-5-5",
         Bmp(2, 1, 16, 0, "", FileBytes().U16(0x7FFF).U16(0x001F).bytes),
         0,
         {{248, 248, 248}, {248, 0, 0}}},
        {"16 bits, 5-6-5 fields",
         Bmp(2, 1, 16, 3, masks565, FileBytes().U16(0xFFFF).U16(0x07E0).bytes),
         0,
         {{248, 252, 248}, {0, 252, 0}}},
        {"16 bits, a 12-bit field",
         Bmp(1, 1, 16, 3, wideGreen, FileBytes().U16(0x0FFF).U16(0).bytes),
         0,
         {{0, 255, 0}}},
        {"24 bits, alpha mode 1",
         Bmp(1, 1, 24, 0, "", FileBytes().U8(1).U8(2).U8(3).U8(0).bytes),
         1,
         {{1, 2, 3}}},
        {"24 bits, alpha mode 2",
         Bmp(1, 1, 24, 0, "", FileBytes().U8(1).U8(2).U8(3).U8(0).bytes),
         2,
         {{1, 2, 3, 255}}},
        {"32 bits, alpha mode 1",
         Bmp(2, 1, 32, 0, "", FileBytes().U32(0x00030201).U32(0x80060504).bytes),
         1,
         {{1, 2, 3, 0}, {4, 5, 6, 0x80}}},
        {"32 bits, alpha mode 0", Bmp(1, 1, 32, 0, "", FileBytes().U32(0x80030201).bytes), 0, {{1, 2, 3}}},
        {"32 bits, its fourth bytes all 0",
         Bmp(2, 1, 32, 0, "", FileBytes().U32(0x00030201).U32(0x00060504).bytes),
         1,
         {{1, 2, 3, 255}, {4, 5, 6, 255}}},
        {"32 bits, masks read but not applied",
         Bmp(1, 1, 32, 3, masks565, FileBytes().U32(0x10030201).bytes),
         2,
         {{1, 2, 3, 0x10}}},
    };
    for (const auto& c : cases) {
        CImage image;
        ASSERT_TRUE(Load(image, c.bytes, c.alphaMode)) << c.what << m_out;
        EXPECT_EQ(m_out, "") << c.what;
        // The length of the first expected pixel, 3 or 4 values, also says how many channels the
        // image must have.
        ASSERT_EQ(image.GetChannels(), int(c.pixels[0].size() == 4 ? 4 : 3)) << c.what;
        for (std::size_t x = 0; x < c.pixels.size(); ++x)
            for (std::size_t k = 0; k < c.pixels[x].size(); ++k)
                EXPECT_EQ(image.GetRow(0)[x * std::size_t(image.GetChannels()) + k], c.pixels[x][k])
                    << c.what << " pixel " << x << " channel " << k;
    }
}

TEST_F(BmpFileTest, APaletteHasTwoToTheBitsEntriesWhateverColoursUsedSays)
{
    CImage image;
    // The header claims 16 colours, yet index 100 must find its entry (100, 200, ...), which shows
    // that all 256 entries were read.
    ASSERT_TRUE(Load(image, Bmp(1, 1, 8, 0, Palette(256), FileBytes().U8(100).Fill(3, 0).bytes, 40, 16)));
    EXPECT_EQ(image.GetRow(0)[0], 100);
    EXPECT_EQ(image.GetRow(0)[1], 200);

    // Sixteen entries and four bytes of pixels are too short for 256 entries.
    EXPECT_FALSE(Load(image, Bmp(1, 1, 8, 0, Palette(16), FileBytes().U8(3).Fill(3, 0).bytes, 40, 16)));
    EXPECT_EQ(m_out, "\n\nimg_warning : Error reading RGBQUAD");
    // The core header's entries have three bytes, so 16 * 3 + 4 = 52 bytes follow it where 768 are
    // needed, and the warning names the other entry type.
    EXPECT_FALSE(Load(image, Bmp(1, 1, 8, 0, Palette(16, false), FileBytes().U8(3).Fill(3, 0).bytes, 12)));
    EXPECT_EQ(m_out, "\n\nimg_warning : Error reading RGBTRIPLE");
}

TEST_F(BmpFileTest, RunLengthLinesFollowTheirEscapes)
{
    // RLE8, 5 x 3: a literal of 3 (one pad byte), a run of 2, end of line; a run of 9 (cut at the line's
    // end), end of line; end of bitmap: the top line is index 0.
    const std::string rle8 = FileBytes()
                                 .U8(0)
                                 .U8(3)
                                 .U8(7)
                                 .U8(8)
                                 .U8(9)
                                 .U8(0xEE)
                                 .U8(2)
                                 .U8(4)
                                 .U8(0)
                                 .U8(0)
                                 .U8(9)
                                 .U8(5)
                                 .U8(0)
                                 .U8(0)
                                 .U8(0)
                                 .U8(1)
                                 .bytes;
    CImage image;
    ASSERT_TRUE(Load(image, Bmp(5, 3, 8, 1, Palette(256), rle8))) << m_out;
    // The run of 9 fills its line of 5 and must not spill into the next one. The top line has no
    // data before the end of the bitmap and is expected as index 0.
    const int expected[3][5] = {{7, 8, 9, 4, 4}, {5, 5, 5, 5, 5}, {0, 0, 0, 0, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.GetRow(y)[3 * x], expected[y][x]) << x << "," << y;

    // RLE4, 6 x 1: a run of 3 alternating nibbles, a literal of 3 pixels in 2 bytes, end of bitmap.
    const std::string rle4 = FileBytes().U8(3).U8(0x12).U8(0).U8(3).U8(0x34).U8(0x50).U8(0).U8(1).bytes;
    // The run byte 0x12 alternates 1, 2, 1; the literal takes 3, 4 and 5 from 0x34 and 0x50 and
    // drops the last nibble. Two literal bytes are an even number, so no pad byte follows.
    ASSERT_TRUE(Load(image, Bmp(6, 1, 4, 2, Palette(16), rle4))) << m_out;
    const int nibbles[6] = {1, 2, 1, 3, 4, 5};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(image.GetRow(0)[3 * x], nibbles[x]) << x;
}

TEST_F(BmpFileTest, StepTwoOnAHundredAndOneLinesReadsTheEvenLinesUpTo98)
{
    std::string pixels;
    // Each line carries its own number in columns 0 and 2 and 255 in columns 1 and 3, so a wrongly
    // chosen line or column shows in the value.
    for (int line = 0; line < 101; ++line)
        pixels += FileBytes().U8(unsigned(line)).U8(255).U8(unsigned(line)).U8(255).bytes;
    CImage image;
    ASSERT_TRUE(Load(image, Bmp(4, 101, 8, 0, Palette(256), pixels), 0, 2)) << m_out;
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 50);
    for (int y = 0; y < 50; ++y) {
        // Bytes 0 and 3 are the blue values of the two pixels kept, from columns 0 and 2.
        EXPECT_EQ(image.GetRow(y)[0], 2 * y) << y;
        EXPECT_EQ(image.GetRow(y)[3], 2 * y) << y;
    }
}

TEST_F(BmpFileTest, MalformedFilesFailWithTheirWarningAndLeaveNoImage)
{
    std::string headerOf108 = Bmp(1, 1, 24, 0, "", std::string(4, '\0'));
    // Byte 14 is the low byte of the header size, right after the file header; the header itself
    // keeps its 40 bytes.
    headerOf108[14] = 108;
    const struct
    {
        const char* what;
        std::string bytes;
        // Null marks the cases that must fail without printing a warning.
        const char* warning;
    } cases[] = {
        {"file header cut short", "BM\1\0\0\0", "Error reading BMP file"},
        {"a 108-byte header", headerOf108, "Format error or file is not a BMP file"},
        {"information header cut short", Bmp(1, 1, 24, 0, "", "").substr(0, 30),
         "Error reading BITMAPINFOHEADER"},
        {"core header cut short", Bmp(1, 1, 24, 0, "", "", 12).substr(0, 20),
         "Error reading BITMAPCOREHEADER"},
        {"masks cut short", Bmp(1, 1, 16, 3, "\1\0\0\0", ""), "Error reading DWORD"},
        {"64 bits per pixel", Bmp(1, 1, 64, 0, "", std::string(8, '\0')),
         "Format error or file is not a BMP file"},
        {"pixels cut short", Bmp(4, 4, 24, 0, "", std::string(40, '\0')), "Error reading BMP file"},
        {"pixel offset beyond the end of the file",
         Bmp(1, 1, 24, 0, std::string(4, '\0'), "").substr(0, 54) + "\0\0\0\0", "Error reading BMP file"},
        {"run-length data cut short", Bmp(4, 2, 8, 1, Palette(256), "\4\1\0\0\2"), "Error reading BMP file"},
        {"a delta escape", Bmp(4, 2, 8, 1, Palette(256), std::string("\0\2\1\1\0\1", 6)),
         "Error reading BMP file"},
        {"JPEG compression", Bmp(1, 1, 24, 4, "", std::string(4, '\0')), "Error reading BMP file"},
        {"negative height", Bmp(1, -2, 24, 0, "", std::string(8, '\0')), nullptr},
        {"no width", Bmp(0, 2, 24, 0, "", std::string(8, '\0')), nullptr},
    };
    for (const auto& c : cases) {
        CImage image;
        EXPECT_FALSE(Load(image, c.bytes)) << c.what;
        EXPECT_FALSE(image.IsValid()) << c.what;
        // Several warnings may be printed for one file, each starting with two line breaks, so the
        // text from the last such pair on is compared.
        const std::string last = m_out.empty() ? "" : m_out.substr(m_out.rfind("\n\n"));
        EXPECT_EQ(last, c.warning ? std::string("\n\nimg_warning : ") + c.warning : "") << c.what;
    }
    CImage image;
    // LoadBmp is called directly here, because the fixture's Load would first create the file.
    ASSERT_FALSE(LoadBmp(image, m_folder.Path() + "missing.bmp", 0, 1));
}

} // namespace
