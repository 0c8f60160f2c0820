/*
 * Builds device-independent bitmaps in memory and hands them to CImage::AttachDIB, checking the
 * return code and the pixels that come out. The result is 2 when the image borrows the caller's
 * bits, 1 when it holds pixels of its own, and 0 when the bitmap is refused. PackedDib supplies a
 * well-formed bitmap, and the refusal test then damages its header or passes a wrong size. Rows
 * are numbered as stored, so row 0 is the bottom of the picture.
 */
#include "imaging/tests/TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A packed DIB built byte by byte: header, then palette or masks, then bottom-up rows padded to 4 bytes.
struct PackedDib
{
    std::vector<BYTE> bytes;

    // The height must be positive, because it multiplies an unsigned stride to size the buffer.
    // Tests that need an odd width or height therefore patch the header afterwards.
    PackedDib(int width, int height, int bpp, DWORD compression = BI_RGB, std::vector<DWORD> extra = {})
    {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = WORD(bpp);
        h.biCompression = compression;
        // Up to 8 bits, extra holds palette entries and is counted here. Masks for deeper formats
        // are not palette colours, so the count stays 0. An 8-bit bitmap with no entries also gets
        // 0, which by the DIB format means a full 256.
        h.biClrUsed = bpp <= 8 ? DWORD(extra.size()) : 0;
        Append(&h, sizeof h);
        for (DWORD v : extra)
            Append(&v, sizeof v);
        bitsOffset = bytes.size();
        // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) /
        // 32 = 4 words, 16 bytes.
        stride = (std::size_t(width) * bpp + 31) / 32 * 4;
        bytes.resize(bitsOffset + stride * height);
    }
    void Append(const void* p, std::size_t n)
    {
        const BYTE* b = static_cast<const BYTE*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    BYTE* Row(int y) { return bytes.data() + bitsOffset + stride * y; }
    // The pointer leads into the vector, so a later Append may invalidate it.
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }

    std::size_t bitsOffset = 0;
    std::size_t stride = 0;
};

TEST(AttachDib, TwentyFourBitWithoutCopySharesTheBits)
{
    PackedDib dib(5, 3, 24);
    dib.Row(2)[0] = 11; // top row, first pixel, blue
    CImage image;
    ASSERT_EQ(image.AttachDIB(dib.Info(), dib.bytes.size(), FALSE), 2);
    EXPECT_EQ(image.GetRowBytes(), 16);
    EXPECT_EQ(image.GetRow(2), dib.Row(2));
    EXPECT_EQ(PixelAt(image, 0, 2)[0], 11);
    EXPECT_FLOAT_EQ(image.GetAspectRatio(), 5.0f / 3);
    image.Destroy();
    EXPECT_EQ(dib.Row(2)[0], 11); // the DIB's memory is not the image's to free

    CImage copy;
    ASSERT_EQ(copy.AttachDIB(dib.Info(), dib.bytes.size(), TRUE), 1);
    // The copy has its own row address but the same first pixel.
    EXPECT_NE(copy.GetRow(2), dib.Row(2));
    EXPECT_EQ(PixelAt(copy, 0, 2)[0], 11);
}

TEST(AttachDib, PalettesAndPackedPixelsBecomeBgr)
{
    struct Case
    {
        int bpp;
        DWORD compression;
        std::vector<DWORD> extra; // palette entries or masks
        BYTE pixelBytes[4];       // the first pixel's bytes
        BYTE b, g, r;
    };
    // A palette DWORD is 0x00RRGGBB, so 0x10E0F0 gives blue F0, green E0, red 10.
    const Case cases[] = {
        {1, BI_RGB, {0x000000, 0x10E0F0}, {0x80}, 0xF0, 0xE0, 0x10},           // index 1, high bit first
        {4, BI_RGB, {0, 0, 0x302010}, {0x20}, 0x10, 0x20, 0x30},               // index 2 in the high nibble
        {8, BI_RGB, {0, 0x0000FF, 0x00FF00}, {2}, 0x00, 0xFF, 0x00},           // green
        {8, BI_RGB, {0, 0x0000FF}, {9}, 0, 0, 0},                              // index past the palette
        {16, BI_RGB, {}, {0x1F, 0x7C}, 255, 0, 255},                           // 5-5-5: 0x7C1F
        {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07}, 0, 255, 0}, // 5-6-5: 0x07E0
        {32, BI_RGB, {}, {0x40, 0x50, 0x60, 0x00}, 0x40, 0x50, 0x60},          // 4th byte unused
        {32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, {0x40, 0x50, 0x60, 0x7F}, 0x60, 0x50, 0x40}, // R in the
                                                                                                  // low byte
    };
    for (const Case& c : cases) {
        PackedDib dib(3, 2, c.bpp, c.compression, c.extra);
        // Rounds the pixel up to whole bytes: 1, 4 and 8 bits copy one byte, 16 copy two, 32 copy
        // four. Row 1 is the top of the two rows.
        std::memcpy(dib.Row(1), c.pixelBytes, (c.bpp + 7) / 8);
        CImage image;
        // Sharing was allowed, yet the result is 1, since these layouts must be converted to three
        // channels first.
        ASSERT_EQ(image.AttachDIB(dib.Info(), dib.bytes.size(), FALSE), 1) << c.bpp;
        EXPECT_EQ(image.GetChannels(), 3) << c.bpp;
        const BYTE* p = PixelAt(image, 0, 1);
        EXPECT_EQ(p[0], c.b) << c.bpp;
        EXPECT_EQ(p[1], c.g) << c.bpp;
        EXPECT_EQ(p[2], c.r) << c.bpp;
    }
}

TEST(AttachDib, MalformedDibsAreRefused)
{
    PackedDib good(4, 4, 24);
    CImage image;
    // Starting from a valid image shows that a refused attach also drops the previous picture.
    ASSERT_TRUE(image.Create(2, 2, FALSE, FALSE, 0));
    EXPECT_EQ(image.AttachDIB(good.Info(), good.bytes.size() - 1, TRUE), 0); // truncated bits
    EXPECT_FALSE(image.IsValid());
    // 20 bytes cannot hold even the 40-byte header.
    EXPECT_EQ(image.AttachDIB(good.Info(), 20, TRUE), 0);
    EXPECT_EQ(image.AttachDIB(nullptr, 100, TRUE), 0);

    PackedDib topDown(4, 4, 24);
    topDown.Info()->bmiHeader.biHeight = -4;
    EXPECT_EQ(image.AttachDIB(topDown.Info(), topDown.bytes.size(), TRUE), 0);
    PackedDib noWidth(4, 4, 24);
    noWidth.Info()->bmiHeader.biWidth = 0;
    EXPECT_EQ(image.AttachDIB(noWidth.Info(), noWidth.bytes.size(), TRUE), 0);
    PackedDib rle(4, 4, 8, BI_RLE8, {0, 1});
    EXPECT_EQ(image.AttachDIB(rle.Info(), rle.bytes.size(), TRUE), 0);
    PackedDib shortPalette(4, 4, 8); // 256 entries implied, none present
    EXPECT_EQ(image.AttachDIB(shortPalette.Info(), shortPalette.bytes.size(), TRUE), 0);
    PackedDib huge(4, 4, 24);
    // The buffer still holds 4 x 4 pixels. These sizes overflow 32-bit arithmetic, so a wrapped
    // product must not pass the length check.
    huge.Info()->bmiHeader.biWidth = 0x7FFFFFFF;
    huge.Info()->bmiHeader.biHeight = 0x7FFFFFFF;
    EXPECT_EQ(image.AttachDIB(huge.Info(), huge.bytes.size(), TRUE), 0);
}

} // namespace
