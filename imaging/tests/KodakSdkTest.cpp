/*
 * Runs small generated raw files through CKodakSdk and through CImage, which has to choose a
 * reader from the file's content. The test picture has one white quadrant, so a flipped, mirrored
 * or colour-swapped result shows up as wrong pixels. A plain TIFF and a set of damaged raw files
 * cover the other side: the SDK has to refuse them with a non-zero status, and the TIFF still has
 * to load through its own reader.
 */
#include "imaging/KodakSdk.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/TiffFile.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/RawCameraFile.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

class KodakSdkTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        // The name is joined on directly, so Path() has to end in a separator. The check on the
        // next line is an EXPECT because GoogleTest's ASSERT macros can only be used in functions
        // returning void.
        const std::string path = m_folder.Path() + name;
        EXPECT_TRUE(fp::WriteFileAtomic(path, bytes));
        return path;
    }

    TempFolder m_folder;
};

// The raw file's top-left quadrant is white, the rest a deep blue: the pixels (x, y from the top) that are
// not as the picture shows them.
int WrongRawPixels(const CImage& image)
{
    int wrong = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const BYTE* p = quadrants::PixelAt(image, x, y);
            const bool white = x < image.GetWidth() / 2 && y < image.GetHeight() / 2;
            // Pixels are stored blue, green, red. Blue must exceed twice the red plus 40: with red
            // at 30 it has to be above 100, while a white pixel of 255 would need more than 550
            // and so fails here.
            const bool ok = white ? p[0] > 200 && p[1] > 200 && p[2] > 200 : p[0] > 2 * p[2] + 40;
            wrong += !ok;
        }
    return wrong;
}

TEST_F(KodakSdkTest, RawFileIsTypeSixAndLoadsUprightAtEveryStep)
{
    const std::string path = Write("DSC_0042.NEF", QuadrantRawFile(kWidth, kHeight));
    int w = 0;
    int h = 0;
    ASSERT_EQ(GetImageFileType(path, w, h), IMAGE_FILE_CAMERA_SDK);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_TRUE(GetImageFileSize(path, w, h));
    CImage bounded;
    ASSERT_TRUE(bounded.LoadWithPreview(path, 0, FALSE, 256, TRUE)); // read through the SDK too
    EXPECT_EQ(bounded.GetWidth(), kWidth);

    // Each step divides 96 x 64 without a remainder, step 4 giving 24 x 16, so the sizes below
    // need no rounding. Alpha mode 2 is the one expected to return a fourth channel.
    const struct
    {
        int alphaMode;
        int step;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {2, 4}};
    for (const auto& c : cases) {
        CImage image;
        ASSERT_TRUE(image.Load(path, c.alphaMode, c.step)) << c.alphaMode << " step " << c.step;
        EXPECT_EQ(image.GetWidth(), kWidth / c.step);
        EXPECT_EQ(image.GetHeight(), kHeight / c.step);
        ASSERT_EQ(image.GetChannels(), c.alphaMode == 2 ? 4 : 3);
        EXPECT_EQ(WrongRawPixels(image), 0) << c.alphaMode << " step " << c.step;
        if (c.alphaMode == 2) {
            EXPECT_EQ(quadrants::PixelAt(image, kWidth / c.step - 1, 0)[3], 255);
        }
    }
}

TEST_F(KodakSdkTest, PlainTiffIsLeftToTheTiffReader)
{
    CImage picture;
    ASSERT_TRUE(quadrants::Make(picture, 40, 30, 3));
    const std::string path = m_folder.Path() + "scan.tif";
    ASSERT_TRUE(SaveTiff(picture, path));
    CKodakSdk sdk;
    int w = 0;
    int h = 0;
    EXPECT_FALSE(sdk.GetImageSize(path, w, h));
    EXPECT_NE(sdk.GetStatus(), 0);
    ASSERT_EQ(GetImageFileType(path, w, h), IMAGE_FILE_TIFF);
    CImage image;
    ASSERT_TRUE(image.Load(path, 0, 1));
    EXPECT_EQ(quadrants::WrongPixels(image), 0);
}

// The raw file's directory patched to claim width x height: its first fields are ImageWidth and ImageLength.
std::string RawClaiming(std::uint32_t width, std::uint32_t height)
{
    std::string raw = QuadrantRawFile(kWidth, kHeight);
    // Low byte first: 20000 is 0x4E20, written as 20 4E 00 00. The two values lie 12 bytes apart,
    // the size of a TIFF directory entry.
    for (int i = 0; i < 4; ++i) {
        raw[std::size_t(30 + i)] = char((width >> (8 * i)) & 0xFF);
        raw[std::size_t(42 + i)] = char((height >> (8 * i)) & 0xFF);
    }
    return raw;
}

TEST_F(KodakSdkTest, WhatTheSdkCannotReadFailsBothCalls)
{
    const std::string raw = QuadrantRawFile(kWidth, kHeight);
    // Patching in the size the file already has must change nothing, which shows that offsets 30
    // and 42 really hold the width and height before the oversized case relies on them.
    ASSERT_EQ(RawClaiming(kWidth, kHeight), raw);
    const struct
    {
        const char* what;
        std::string bytes;
        bool sized; // the SDK knows the file but cannot read its picture
    } cases[] = {
        {"text", "OPERATOR=ROSSI\r\nFILM=12\r\nEVENT=SPOSI\r\n", false},
        {"raw header only", raw.substr(0, 8), false},
        {"raw cut in its pixels", raw.substr(0, raw.size() / 2), true},
        // More pixels than an image holds, in a file of a few kilobytes: refused before anything is made.
        {"raw claiming 20000 x 20000", RawClaiming(20000, 20000), false},
    };
    for (const auto& c : cases) {
        const std::string path = Write("DSC_0043.NEF", c.bytes);
        int w = 0;
        int h = 0;
        EXPECT_EQ(GetImageFileType(path, w, h), c.sized ? IMAGE_FILE_CAMERA_SDK : IMAGE_FILE_UNKNOWN)
            << c.what;
        CKodakSdk sdk;
        sdk.SetFolder(m_folder.Path());
        CImage image;
        EXPECT_FALSE(sdk.LoadImageFile("DSC_0043.NEF", image, 0, 1)) << c.what;
        EXPECT_NE(sdk.GetStatus(), 0) << c.what;
        // Keeps whatever Load prints out of the test output; the captured text is dropped unread.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image.Load(path, 0, 1)) << c.what;
        testing::internal::GetCapturedStdout();
    }
    CKodakSdk sdk;
    int w = 0;
    int h = 0;
    EXPECT_FALSE(sdk.GetImageSize(m_folder.Path() + "missing.cr2", w, h));
    CImage image;
    EXPECT_FALSE(sdk.LoadImageFile("missing.cr2", image, 0, 1));
}

} // namespace
