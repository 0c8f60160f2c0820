/*
 * Checks the memory layout CImage gives a new picture: row padding, channel order, initial pixel
 * values, size limit and bitmap header. Create covers 8-bit BGR and BGRA pictures, while CreateEx
 * takes the channel names, depth and origin explicitly. Most tests reuse one image for several
 * calls, since creating a picture replaces the previous one and a failed creation leaves the image
 * empty.
 */
#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An empty image must answer its getters without pixels behind it. The row size is -1 there, not
// 0.
void ExpectEmpty(const CImage& image)
{
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetChannels(), 0);
    EXPECT_EQ(image.GetDepth(), 0);
    EXPECT_EQ(image.HasAlpha(), 0);
    EXPECT_EQ(image.GetAspectRatio(), 0.0f);
    EXPECT_EQ(image.GetNormalizedHeight(), 0.0f);
    EXPECT_EQ(image.GetRowBytes(), -1);
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetBitmapInfo(), nullptr);
    EXPECT_EQ(image.GetIplImage(), nullptr);
}

TEST(Image, CreateWithoutSizeFailsAndLeavesTheImageEmpty)
{
    CImage image;
    ExpectEmpty(image);
    ASSERT_TRUE(image.Create(4, 4, FALSE, FALSE, 0));
    // The valid 4 x 4 picture made just before must be gone after this failure.
    EXPECT_FALSE(image.Create(0, 10, FALSE, FALSE, 0));
    ExpectEmpty(image);
    EXPECT_FALSE(image.Create(10, -1, TRUE, TRUE, 7));
    ExpectEmpty(image);
}

TEST(Image, LayoutOfThreeAndFourChannelImages)
{
    struct Case
    {
        int width;
        BOOL alpha;
        int stride;
        const char* sequence;
    };
    for (const Case& c : {Case{5, FALSE, 16, "BGR"}, Case{3, TRUE, 12, "BGRA"}, Case{16, FALSE, 48, "BGR"},
                          Case{1, FALSE, 4, "BGR"}, Case{7, TRUE, 28, "BGRA"}}) {
        CImage image;
        ASSERT_TRUE(image.Create(c.width, 2, c.alpha, FALSE, 0));
        // Rows are padded to 4 bytes: 5 x 3 = 15 becomes 16, and 1 x 3 becomes 4. Four-channel
        // rows need no padding.
        EXPECT_EQ(image.GetRowBytes(), c.stride) << c.width;
        EXPECT_EQ(image.GetChannels(), c.alpha ? 4 : 3);
        // The result is 4 rather than 1 for a picture with alpha, so it should not be compared
        // with TRUE.
        EXPECT_EQ(image.HasAlpha(), c.alpha ? 4 : 0);
        EXPECT_EQ(image.GetDepth(), 8);
        EXPECT_STREQ(image.GetIplImage()->channelSeq, c.sequence);
        EXPECT_STREQ(image.GetIplImage()->colorModel, c.alpha ? "RGBA" : "RGB");
        EXPECT_EQ(image.GetIplImage()->origin, IPL_ORIGIN_BL);
        EXPECT_EQ(image.GetRow(1), image.GetBits() + c.stride);
        EXPECT_FLOAT_EQ(image.GetAspectRatio(), c.width / 2.0f);
        EXPECT_EQ(image.GetNormalizedHeight(), 1.0f);
    }
}

TEST(Image, NewPixelsAreZeroAndFillSetsEveryChannel)
{
    CImage image;
    ASSERT_TRUE(image.Create(5, 3, FALSE, FALSE, 0));
    // Runs over the full stride, so the padding byte of each 16-byte row must be zero as well.
    for (int i = 0; i < image.GetRowBytes() * 3; ++i)
        ASSERT_EQ(image.GetBits()[i], 0) << i;
    // The low byte of the fill value is used: 0x1C7 fills with 0xC7, alpha included.
    ASSERT_TRUE(image.Create(5, 3, TRUE, TRUE, 0x1C7));
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(image.GetRow(y)[i], 0xC7);
}

TEST(Image, ImagesOverTwoToThe28PixelsAreRefused)
{
    CImage image;
    // 16385 x 16384 is 2^28 + 16384, just above the limit.
    EXPECT_FALSE(image.Create(16385, 16384, TRUE, FALSE, 0));
    ExpectEmpty(image);
    // In 32 bits this product would wrap to 0, and the next one to -2, so the limit has to be
    // checked in wider arithmetic.
    EXPECT_FALSE(image.Create(1 << 30, 1 << 30, FALSE, FALSE, 0));
    EXPECT_FALSE(image.Create(0x7FFFFFFF, 2, FALSE, FALSE, 0));
    EXPECT_FALSE(image.CreateEx(1 << 15, (1 << 13) + 1, "RGB", "BGR", 3, 0, IPL_ORIGIN_BL, IPL_DEPTH_32F));
    ExpectEmpty(image);
    // This really allocates 3 x 2^28 bytes, 768 MiB, so the test needs that much memory.
    ASSERT_TRUE(image.Create(1 << 14, 1 << 14, FALSE, FALSE, 0)); // exactly 2^28: still an image
    EXPECT_EQ(image.GetRowBytes(), 3 << 14);
}

TEST(Image, BitmapInfoDescribesThePixels)
{
    CImage image;
    ASSERT_TRUE(image.Create(5, 3, TRUE, FALSE, 0));
    // The reference leads into the image's own header, so it must not be used after the CreateEx
    // below.
    const BITMAPINFOHEADER& h = image.GetBitmapInfo()->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 5);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biXPelsPerMeter, 9000);
    EXPECT_EQ(h.biYPelsPerMeter, 9000);
    EXPECT_EQ(h.biClrUsed, 0u);

    ASSERT_TRUE(image.CreateEx(6, 2, "GRAY", "GRAY", 1, 0, IPL_ORIGIN_BL, IPL_DEPTH_8U, TRUE, 9));
    EXPECT_EQ(image.GetRowBytes(), 8);
    EXPECT_EQ(image.GetBitmapInfo()->bmiHeader.biBitCount, 8);
    // The palette follows the 40-byte header, four bytes per entry. Entry i is the grey (i, i, i),
    // so a pixel's value is its brightness.
    const BYTE* palette = reinterpret_cast<const BYTE*>(image.GetBitmapInfo()) + 40;
    for (int i : {0, 1, 128, 255}) {
        const BYTE expected[4] = {BYTE(i), BYTE(i), BYTE(i), 0};
        EXPECT_EQ(std::memcmp(palette + 4 * i, expected, 4), 0) << i;
    }
    EXPECT_EQ(image.GetRow(1)[5], 9);
}

TEST(Image, LayoutsWithoutBitmapInfo)
{
    CImage image;
    // The fill value is stored as a float in each pixel, not repeated as a byte pattern.
    ASSERT_TRUE(image.CreateEx(3, 2, "GRAY", "GRAY", 1, 0, IPL_ORIGIN_BL, IPL_DEPTH_32F, TRUE, 2));
    EXPECT_EQ(image.GetBitmapInfo(), nullptr);
    EXPECT_EQ(image.GetDepth(), 32);
    EXPECT_EQ(image.GetRowBytes(), 12);
    EXPECT_EQ(reinterpret_cast<const float*>(image.GetRow(1))[2], 2.0f);
    ASSERT_TRUE(image.CreateEx(3, 2, "GA", "GA", 2, 2, IPL_ORIGIN_BL, IPL_DEPTH_8U));
    // The picture is valid, but two channels of 8 bits have no bitmap header here. Rows are still
    // padded: 3 x 2 = 6 becomes 8.
    EXPECT_EQ(image.GetBitmapInfo(), nullptr);
    EXPECT_EQ(image.GetRowBytes(), 8);
}

} // namespace
