/*
 * Checks raw picture delivery end to end: each test writes bytes to a temporary folder, opens them
 * through CameraImageFile and compares the statuses or pixels that come back. The generated
 * picture is expected white in its upper left quarter and blue at the places sampled outside it,
 * so a flipped or colour-swapped delivery shows up. Buffers prefilled with 0xAB reveal bytes the
 * delivery left alone. Settings come after a successful Open, which resets them and without which
 * they are refused.
 */
#include "platform/camera/CameraImageFile.h"

#include "platform/testing/RawCameraFile.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace camera;

// Unequal sides expose a mix-up of width and height, and 80 rows do not divide evenly into bands
// of 32.
constexpr int kWidth = 64;
constexpr int kHeight = 80;

class CameraImageFileTest : public ::testing::Test
{
protected:
    // The name is appended as it is, so Path() has to end in a separator. gtest's ASSERT macros
    // cannot be used in a function that returns a value, hence EXPECT_TRUE.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder.Path() + name;
        EXPECT_TRUE(fp::WriteFileAtomic(path, bytes));
        return path;
    }

    TempFolder m_folder;
};

// Symmetric in the three colour bytes, so it cannot tell B, G, R from R, G, B; IsBlue does that.
bool IsWhite(const std::uint8_t* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// The first byte must exceed twice each other byte plus 40: 100, 20, 20 passes (100 > 80), while
// black, grey and white all fail.
bool IsBlue(const std::uint8_t* p)
{
    return p[0] > 2 * p[1] + 40 && p[0] > 2 * p[2] + 40;
}

TEST_F(CameraImageFileTest, DeliversTheWholePictureTopRowFirstInBands)
{
    const std::string path = Write("DSC_0001.DNG", QuadrantRawFile(kWidth, kHeight));
    CameraImageFile file;
    ASSERT_EQ(file.Open(path), kStatusOk);
    EXPECT_EQ(file.GetInfo().width, kWidth);
    EXPECT_EQ(file.GetInfo().height, kHeight);

    // Bands of 32 rows, the last one the rest; each goes where the callback says.
    const std::size_t pitch = kWidth * 3;
    std::vector<std::uint8_t> pixels(pitch * kHeight, 0xAB);
    std::vector<int> bandRows;
    std::vector<int> messages;
    const int status = file.GetImage(
        pixels.data(), 32,
        [&](std::uint8_t* band, int rows) {
            bandRows.push_back(rows);
            // After the last band this is the end of the buffer (32 + 32 + 16 = 80 rows); GetImage
            // has no row left to write there.
            return band + pitch * rows;
        },
        [&](int message) {
            messages.push_back(message);
            return 1;
        });
    ASSERT_EQ(status, kStatusOk);
    EXPECT_EQ(bandRows, (std::vector<int>{32, 32, 16}));
    // GetImage reports each band to the progress callback before it hands that band to the band
    // callback.
    EXPECT_EQ(messages,
              (std::vector<int>{kProgressStart, kProgressBand, kProgressBand, kProgressBand, kProgressEnd}));
    const auto at = [&](int x, int yFromTop) { return &pixels[pitch * yFromTop + std::size_t(x) * 3]; };
    for (int y : {0, kHeight / 2 - 1})
        for (int x : {0, kWidth / 2 - 1})
            EXPECT_TRUE(IsWhite(at(x, y))) << x << "," << y;
    for (int y : {0, kHeight / 2, kHeight - 1})
        EXPECT_TRUE(IsBlue(at(kWidth - 1, y))) << y; // B, G, R: the blue byte first
    EXPECT_TRUE(IsBlue(at(0, kHeight - 1)));
}

TEST_F(CameraImageFileTest, SubSamplesIntoTheWindowWithFourBytePixelsAndPadBytes)
{
    const std::string path = Write("raw.dng", QuadrantRawFile(kWidth, kHeight));
    CameraImageFile file;
    ASSERT_EQ(file.Open(path), kStatusOk);
    // Every third pixel of a window that leaves out the image's left and top quarter: 16 x 20 pixels.
    ASSERT_EQ(file.SetSubSample(3), kStatusOk);
    ASSERT_EQ(file.SetImageType(kImageTypeBgra), kStatusOk);
    // 16 + 48 = 64 and 20 + 60 = 80, so the window ends exactly on the image's right and bottom
    // edges, the largest size allowed from that corner.
    ASSERT_EQ(file.SetOutputWindow(16, 20, 48, 60), kStatusOk);
    ASSERT_EQ(file.SetImagePadBytes(4), kStatusOk);
    const int outWidth = 16;
    const int outHeight = 20;
    const std::size_t pitch = outWidth * 4 + 4;
    // The 64 extra bytes lie behind the last row and catch a delivery that runs too far.
    std::vector<std::uint8_t> pixels(pitch * outHeight + 64, 0xAB);
    // With no band callback the rows simply follow on in the buffer; 20 rows never fill a band of
    // 32, so the last row ends the only band.
    ASSERT_EQ(file.GetImage(pixels.data(), 32, nullptr, nullptr), kStatusOk);
    // A step of 2 or more asks LibRaw for a half-size picture, so positions are scaled: at a
    // decoded height of 40, row 6 reads (20 + 18) * 40 / 80 = 19, still white, and row 7 reads 41
    // * 40 / 80 = 20, the first row below.
    for (int y = 0; y < outHeight; ++y) {
        const std::uint8_t* row = &pixels[pitch * y];
        for (int x = 0; x < outWidth; ++x)
            ASSERT_EQ(row[x * 4 + 3], 255) << x << "," << y;
        for (int pad = 0; pad < 4; ++pad)
            ASSERT_EQ(row[outWidth * 4 + pad], 0xAB) << "pad byte of row " << y;
        // The window's x 16..31 and y 20..39 lie in the white quadrant: output pixels 0..5 of rows 0..6.
        EXPECT_EQ(IsWhite(row), y <= 6) << y;
        EXPECT_TRUE(IsBlue(row + (outWidth - 1) * 4)) << y;
    }
    for (std::size_t i = pitch * outHeight; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], 0xAB) << "byte " << i << " past the delivery";
}

TEST_F(CameraImageFileTest, RefusesWhatIsNotARawFileAndSettingsOutOfRange)
{
    const std::string raw = QuadrantRawFile(kWidth, kHeight);
    // These files exist and can be read, so the refusal comes from LibRaw; Open turns even its I/O
    // error into kStatusUnsupported.
    const struct
    {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"empty.nef", "", kStatusUnsupported},
        {"notes.txt", "OPERATOR=ROSSI\r\nFILM=12\r\n", kStatusUnsupported},
        {"header.dng", raw.substr(0, 6), kStatusUnsupported},
    };
    for (const auto& c : cases) {
        CameraImageFile file;
        EXPECT_EQ(file.Open(Write(c.name, c.bytes)), c.status) << c.name;
        EXPECT_EQ(file.GetInfo().width, 0) << c.name;
    }
    CameraImageFile file;
    // A missing path fails stat itself, a folder the regular-file test after it.
    EXPECT_EQ(file.Open(m_folder.Path() + "missing.cr2"), kStatusCannotOpen);
    EXPECT_EQ(file.Open(m_folder.Path()), kStatusCannotOpen); // a folder
    std::uint8_t pixel[4];
    EXPECT_EQ(file.GetImage(pixel, 32, nullptr, nullptr), kStatusNotOpen);
    EXPECT_EQ(file.SetSubSample(2), kStatusNotOpen);

    // The object that refused two paths must still open a good one.
    ASSERT_EQ(file.Open(Write("raw.dng", raw)), kStatusOk);
    EXPECT_EQ(file.SetRotateType(1), kStatusBadParameter);
    EXPECT_EQ(file.SetSubSample(0), kStatusBadParameter);
    EXPECT_EQ(file.SetImageType(7), kStatusBadParameter);
    EXPECT_EQ(file.SetOutputWindow(0, 0, kWidth + 1, kHeight), kStatusBadParameter);
    // One pixel too wide: 55 columns from x 10, where 64 - 10 = 54 remain.
    EXPECT_EQ(file.SetOutputWindow(10, 0, kWidth - 9, kHeight), kStatusBadParameter);
    EXPECT_EQ(file.SetOutputWindow(0, -1, kWidth, kHeight), kStatusBadParameter);
    EXPECT_EQ(file.SetImagePadBytes(-1), kStatusBadParameter);
    EXPECT_EQ(file.SetRotateType(0), kStatusOk);
}

TEST_F(CameraImageFileTest, CutFileOpensButItsPictureDoesNotDecode)
{
    const std::string raw = QuadrantRawFile(kWidth, kHeight);
    // Open needs only the file's description, which 400 bytes still hold; the pixel data is read
    // in GetImage, where a read error or a reported data error becomes kStatusDecodeFailed.
    for (std::size_t keep : {raw.size() - 1, raw.size() / 2, std::size_t(400)}) {
        CameraImageFile file;
        ASSERT_EQ(file.Open(Write("cut.dng", raw.substr(0, keep))), kStatusOk) << keep;
        std::vector<std::uint8_t> pixels(kWidth * 3 * kHeight);
        EXPECT_EQ(file.GetImage(pixels.data(), 32, nullptr, nullptr), kStatusDecodeFailed) << keep;
    }
}

TEST_F(CameraImageFileTest, ProgressCallbackStopsTheDelivery)
{
    CameraImageFile file;
    ASSERT_EQ(file.Open(Write("raw.dng", QuadrantRawFile(kWidth, kHeight))), kStatusOk);
    std::vector<std::uint8_t> pixels(kWidth * 3 * kHeight);
    // The callback agrees to the start and refuses the first band message, so the stop comes after
    // decoding, with 32 rows already written.
    EXPECT_EQ(
        file.GetImage(pixels.data(), 32, nullptr, [](int message) { return message == kProgressStart; }),
        kStatusCancelled);
}

} // namespace
