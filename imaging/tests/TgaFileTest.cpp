/*
 * Composes TGA files byte by byte, writes them to disk and checks what the loader makes of them.
 * Good files come from a header helper followed by pixel data, either plain or packed into
 * run-length packets from the same pixel list, so both encodings can be held against one known
 * picture. Further tables cover pixel depths, colour maps, alpha modes, reduced loading by a step,
 * and damaged files.
 */
#include "imaging/TgaFile.h"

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

constexpr int kWidth = 10;
constexpr int kHeight = 6;

// The 18-byte header, an id field of 3 bytes, no colour map.
FileBytes TgaHeader(int type, int width, int height, int depth, int descriptor, int mapLength = 0,
                    int entrySize = 0)
{
    // The id length of 3 must match the "id!" appended at the end. When mapLength is set, the
    // caller has to append the colour map entries directly after this result and the pixels after
    // those; otherwise the pixels come next.
    FileBytes f;
    f.U8(3).U8(mapLength ? 1 : 0).U8(type).U16(0).U16(mapLength).U8(entrySize);
    f.U16(0).U16(0).U16(width).U16(height).U8(depth).U8(descriptor);
    return f.Raw("id!");
}

// The quadrant picture's lines in the file's order: from the bottom unless topDown, each line from the
// right when rightToLeft; every pixel as B, G, R(, A).
std::vector<std::string> QuadrantPixels(bool topDown, bool rightToLeft, int bytes)
{
    // Made only to give QuadrantOf the picture's size; its pixels are not read here.
    CImage like;
    quadrants::Make(like, kWidth, kHeight, 3);
    std::vector<std::string> pixels;
    for (int line = 0; line < kHeight; ++line)
        for (int i = 0; i < kWidth; ++i) {
            // Here y counts from the top. A bottom-up file therefore starts with y = 5 for the
            // height of 6, and a top-down one with y = 0.
            const int y = topDown ? line : kHeight - 1 - line;
            const int x = rightToLeft ? kWidth - 1 - i : i;
            const auto& c = quadrants::kColors[quadrants::QuadrantOf(like, x, y)];
            // With 3 bytes the alpha of the colour is left off, with 4 it is kept.
            pixels.emplace_back(reinterpret_cast<const char*>(c.data()), std::size_t(bytes));
        }
    return pixels;
}

std::string Joined(const std::vector<std::string>& pixels)
{
    std::string all;
    for (const std::string& p : pixels)
        all += p;
    return all;
}

// Run-length packets: runs of equal pixels, raw packets between them; packets run on across lines.
std::string RunLength(const std::vector<std::string>& pixels)
{
    std::string out;
    for (std::size_t i = 0; i < pixels.size();) {
        // Seven bits of the packet byte hold the length less one, which limits a packet to 128
        // pixels.
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run > 1) {
            // 127 + run sets the top bit, the mark of a run, and stores run - 1 below it: 5 equal
            // pixels give 132, or 0x84, followed by a single pixel.
            out += static_cast<char>(127 + run);
            out += pixels[i];
            i += run;
            continue;
        }
        // A raw packet grows until a pixel equals the one before it, so it takes the first pixel
        // of the next run along. A B B B becomes a raw packet of A B and then a run of two B,
        // which decodes to the same pixels. Its packet byte is raw - 1 with the top bit clear.
        std::size_t raw = 1;
        while (i + raw < pixels.size() && raw < 128 && pixels[i + raw] != pixels[i + raw - 1])
            ++raw;
        out += static_cast<char>(raw - 1);
        for (std::size_t k = 0; k < raw; ++k)
            out += pixels[i + k];
        i += raw;
    }
    return out;
}

class TgaFileTest : public PictureFileTest
{
protected:
    TgaFileTest() : PictureFileTest("t.tga", LoadTga) {}
};

// Bit 0x20 of the descriptor puts the first line at the top, and bit 0x10 starts lines at the
// right. The pixels are laid out to match the descriptor, so all four settings must load as the
// same upright picture, both uncompressed (type 2) and run-length packed (type 10).
TEST_F(TgaFileTest, DescriptorChoosesTheOriginAndMirrorsEachLine)
{
    const struct
    {
        int descriptor;
        bool topDown;
        bool rightToLeft;
    } cases[] = {{0x00, false, false}, {0x20, true, false}, {0x10, false, true}, {0x30, true, true}};
    for (const auto& c : cases)
        for (int type : {2, 10}) {
            const std::vector<std::string> pixels = QuadrantPixels(c.topDown, c.rightToLeft, 3);
            const std::string data = type == 2 ? Joined(pixels) : RunLength(pixels);
            const std::string path =
                Write(TgaHeader(type, kWidth, kHeight, 24, c.descriptor).Raw(data).bytes);
            // Reset for each file, so a size left from the previous case cannot pass the checks.
            int w = 0;
            int h = 0;
            ASSERT_EQ(GetImageFileType(path, w, h), IMAGE_FILE_TGA);
            EXPECT_EQ(w, kWidth);
            EXPECT_EQ(h, kHeight);
            CImage image;
            ASSERT_TRUE(LoadTga(image, path, 0, 1)) << c.descriptor << " type " << type;
            EXPECT_EQ(quadrants::WrongPixels(image), 0) << c.descriptor << " type " << type;
        }
}

TEST_F(TgaFileTest, RunLengthAndUncompressedFilesGiveTheSameImage)
{
    // Packets cross the ends of the lines: the whole picture is one stream of packets.
    for (int depth : {24, 32}) {
        // Alpha mode 1 in the loads below lets a 32-bit file keep four channels, so its alpha
        // bytes are compared too.
        const std::vector<std::string> pixels = QuadrantPixels(false, false, depth / 8);
        CImage raw;
        CImage packed;
        ASSERT_TRUE(
            LoadTga(raw, Write(TgaHeader(2, kWidth, kHeight, depth, 0).Raw(Joined(pixels)).bytes), 1, 1));
        ASSERT_TRUE(LoadTga(
            packed, Write(TgaHeader(10, kWidth, kHeight, depth, 0).Raw(RunLength(pixels)).bytes), 1, 1));
        // Both channel counts are settled before the rows are compared, because the comparison
        // uses the row length of raw for both images.
        ASSERT_EQ(raw.GetChannels(), depth / 8);
        ASSERT_EQ(packed.GetChannels(), depth / 8);
        for (int y = 0; y < kHeight; ++y)
            EXPECT_EQ(std::memcmp(raw.GetRow(y), packed.GetRow(y), std::size_t(raw.GetRowBytes())), 0) << y;
        // Equal rows only show that the two loads agree; this ties them to the picture that was
        // written.
        EXPECT_EQ(quadrants::WrongPixels(packed), 0);
    }
}

TEST_F(TgaFileTest, PixelsAndPalettesOfEachDepth)
{
    const struct
    {
        const char* what;
        std::string bytes;
        // In these cases mode 0 gives three channels, mode 1 gives a fourth only for the 32-bit
        // file, and mode 2 adds an opaque alpha of 255 to a file without one.
        int alphaMode;
        int channels;
        // Five-bit channels are expected shifted up by three with no rounding to 255: 31 becomes
        // 248. Multi-byte values are stored low byte first, so 0x11223344 reads as B 0x44, G 0x33,
        // R 0x22, A 0x11. Needs at least as many entries as channels, since the loop below indexes
        // it by channel.
        std::vector<int> first; // B, G, R(, A) of the picture's bottom-left pixel
    } cases[] = {
        {"16-bit 5-5-5 white", TgaHeader(2, 1, 1, 16, 0).U16(0x7FFF).bytes, 0, 3, {248, 248, 248}},
        {"15-bit red", TgaHeader(2, 1, 1, 15, 0).U16(0x7C00).bytes, 2, 4, {0, 0, 248, 255}},
        {"32-bit, alpha mode 1 keeps the file's alpha",
         TgaHeader(2, 1, 1, 32, 8).U32(0x11223344).bytes,
         1,
         4,
         {0x44, 0x33, 0x22, 0x11}},
        {"32-bit, alpha mode 0", TgaHeader(2, 1, 1, 32, 8).U32(0x11223344).bytes, 0, 3, {0x44, 0x33, 0x22}},
        {"24-bit, alpha mode 1", TgaHeader(2, 1, 1, 24, 0).U8(1).U8(2).U8(3).bytes, 1, 3, {1, 2, 3}},
        {"grey without colour map", TgaHeader(3, 1, 1, 8, 0).U8(77).bytes, 0, 3, {77, 77, 77}},
        {"palette of 24-bit entries",
         TgaHeader(1, 1, 1, 8, 0, 2, 24).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(1).bytes,
         0,
         3,
         {4, 5, 6}},
        {"palette of 16-bit entries",
         TgaHeader(1, 1, 1, 8, 0, 1, 16).U16(0x001F).U8(0).bytes,
         0,
         3,
         {248, 0, 0}},
        {"palette of 32-bit entries",
         TgaHeader(1, 1, 1, 8, 0, 1, 32).U32(0x00030201).U8(0).bytes,
         0,
         3,
         {1, 2, 3}},
        {"run-length palette",
         TgaHeader(9, 2, 1, 8, 0, 2, 24).Fill(3, 0).U8(9).U8(8).U8(7).U8(0x81).U8(1).bytes,
         0,
         3,
         {9, 8, 7}},
        {"a colour map longer than 256 entries is read past",
         TgaHeader(1, 1, 1, 8, 0, 300, 24).Fill(3, 0).U8(10).U8(20).U8(30).Fill(298 * 3, 0xEE).U8(1).bytes,
         0,
         3,
         {10, 20, 30}},
        {"a true-colour file's colour map is skipped",
         TgaHeader(2, 1, 1, 24, 0, 2, 24).Fill(6, 0xEE).U8(1).U8(2).U8(3).bytes,
         0,
         3,
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        CImage image;
        ASSERT_TRUE(LoadTga(image, Write(c.bytes), c.alphaMode, 1)) << c.what;
        ASSERT_EQ(image.GetChannels(), c.channels) << c.what;
        for (int k = 0; k < c.channels; ++k)
            EXPECT_EQ(image.GetRow(0)[k], c.first[std::size_t(k)]) << c.what << " channel " << k;
    }
}

TEST_F(TgaFileTest, StepKeepsEveryStepthPixelOfEveryStepthLine)
{
    // Line i (from the bottom) holds grey i in every pixel but the odd ones, which are 200.
    FileBytes f = TgaHeader(3, 9, 7, 8, 0);
    for (int line = 0; line < 7; ++line)
        for (int x = 0; x < 9; ++x)
            f.U8(x % 2 ? 200 : line);
    CImage image;
    ASSERT_TRUE(LoadTga(image, Write(f.bytes), 0, 2));
    ASSERT_EQ(image.GetWidth(), 4);
    ASSERT_EQ(image.GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.GetRow(y)[3 * x], 2 * y) << x << "," << y;
}

TEST_F(TgaFileTest, MalformedFilesFailAndLeaveNoImage)
{
    const std::string lines = Joined(QuadrantPixels(false, false, 3));
    const struct
    {
        const char* what;
        std::string bytes;
        // Whether GetTgaSize still succeeds. It does for files whose damage shows only on loading,
        // such as a raw packet that announces 4 pixels, or 12 bytes, and has 7. It fails for image
        // type 32 and for a header of 10 bytes instead of 18.
        bool probed;
    } cases[] = {
        {"pixels cut short",
         TgaHeader(2, kWidth, kHeight, 24, 0).Raw(lines.substr(0, lines.size() - 5)).bytes, true},
        {"packets cut short", TgaHeader(10, kWidth, kHeight, 24, 0).U8(0x85).U8(1).U8(2).U8(3).bytes, true},
        {"a raw packet cut short", TgaHeader(10, 4, 1, 24, 0).U8(3).Fill(7, 1).bytes, true},
        {"width of 32768", TgaHeader(2, 32768, 1, 24, 0).Fill(32768 * 3, 0).bytes, true},
        {"negative height", TgaHeader(2, 1, 0x8001, 24, 0).Fill(3, 0).bytes, true},
        {"pixels of 40 bits", TgaHeader(2, 2, 1, 40, 0).Fill(10, 0).bytes, true},
        {"colour map of 8-bit entries", TgaHeader(1, 1, 1, 8, 0, 4, 8).Fill(5, 0).bytes, true},
        {"colour map cut short", TgaHeader(1, 1, 1, 8, 0, 200, 24).Fill(30, 0).bytes, true},
        {"image type 32", TgaHeader(32, 1, 1, 24, 0).Fill(3, 0).bytes, false},
        {"header cut short", std::string("\0\0\2\0\0\0\0\0\0\0", 10), false},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.bytes);
        int w = 0;
        int h = 0;
        EXPECT_EQ(GetTgaSize(path, w, h), c.probed ? TRUE : FALSE) << c.what;
        CImage image;
        // Starts from a valid 2 x 2 image to see what a failed load does to an existing one. The
        // last check accepts an invalid image or one still 2 wide, but not a picture of another
        // width.
        ASSERT_TRUE(image.Create(2, 2));
        // Captures standard output around the load, which must fail without printing. The capture
        // has to be ended by the matching get call before the next case starts another.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadTga(image, path, 0, 1)) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_FALSE(image.IsValid() && image.GetWidth() != 2) << c.what;
    }
}

} // namespace
