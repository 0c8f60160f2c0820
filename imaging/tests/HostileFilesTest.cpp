// Files made to hurt the readers, as a memory card or a resource folder could hold them: each is a few
// hundred bytes made here, and each is refused or read without the station paying for what it claims.
#include "imaging/ImageFileType.h"

#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "imaging/PreviewTrailer.h"
#include "imaging/TiffFile.h"
#include "imaging/tests/JpegBytes.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/resource.h>

namespace {

std::string Bytes(const std::string& path)
{
    return fp::ReadWholeFile(path).value_or("");
}

void Write(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(fp::WriteFileAtomic(path, bytes));
}

// A 16 x 16 JPEG written by the library, its frame header then patched to claim another size: the scan data
// stays that of the small picture.
std::string JpegClaiming(unsigned width, unsigned height, bool progressive)
{
    CImage picture;
    EXPECT_TRUE(quadrants::Make(picture, 16, 16, 3));
    std::string bytes = JpegInMemory(picture, progressive);
    const size_t sof = bytes.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    // FF Cn, length (2), precision (1), height (2), width (2).
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

long PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

TEST(HostileFiles, JpegClaimingAHugePictureIsRefusedBeforeTheLibraryAllocates)
{
    TempFolder folder;
    const struct
    {
        const char* what;
        unsigned width;
        unsigned height;
        bool progressive;
    } cases[] = {
        {"progressive 65000 x 65000", 65000, 65000, true},
        {"progressive 20000 x 20000", 20000, 20000, true},
        {"baseline 65000 x 65000", 65000, 65000, false},
        {"progressive 65500 x 4099", 65500, 4099, true}, // just over the pixel cap
    };
    for (const auto& c : cases) {
        const std::string path = folder.Path() + "claims.jpg";
        const std::string bytes = JpegClaiming(c.width, c.height, c.progressive);
        EXPECT_LT(bytes.size(), 1000u) << c.what;
        Write(path, bytes);

        int w = -7;
        int h = -7;
        EXPECT_EQ(GetImageFileType(path, w, h), IMAGE_FILE_UNKNOWN) << c.what;
        EXPECT_FALSE(GetImageFileSize(path, w, h)) << c.what;
        EXPECT_EQ(w, -7) << c.what;
        EXPECT_FALSE(GetJpegSize(path, w, h)) << c.what;

        CImage image;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image.Load(path, 0, 1)) << c.what;
        EXPECT_FALSE(image.LoadWithPreview(path, 0, TRUE, 128, TRUE)) << c.what;
        EXPECT_FALSE(image.IsValid()) << c.what;
        EXPECT_EQ(Bytes(path), bytes) << c.what;
        const std::string notHandled = testing::internal::GetCapturedStdout();
        EXPECT_EQ(notHandled,
                  "\n\nimg_warning : Can not handle format\n\nimg_warning : Can not handle format")
            << c.what;

        // The reader refuses it too, the file or a stream of it (the trailer's path), and says why.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadJpeg(image, path, 0, 8)) << c.what;
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(ReadJpeg(image, stream, 1, 1)) << c.what;
        std::fclose(stream);
        const std::string refused = testing::internal::GetCapturedStdout();
        const std::string reason = "\n\nimg_warning : Error reading the file (" + std::to_string(c.width) +
                                   " x " + std::to_string(c.height) +
                                   " pixels is over the picture size limit)";
        EXPECT_EQ(refused, reason + reason) << c.what;
    }
    // Nothing was ever asked of the system for the claimed sizes (13 GB for the first).
    EXPECT_LT(PeakResidentMegabytes(), 400);
}

// A cut JPEG: its scan ends halfway, so the library pads the lower rows grey.
std::string CutPicture(const TempFolder& folder)
{
    CImage picture;
    EXPECT_TRUE(quadrants::Make(picture, 64, 64, 3));
    const std::string path = folder.Path() + "cut.jpg";
    EXPECT_TRUE(SaveJpeg(picture, path, 95));
    const std::string whole = Bytes(path);
    const size_t scan = whole.find("\xFF\xDA");
    EXPECT_NE(scan, std::string::npos);
    Write(path, whole.substr(0, scan + (whole.size() - scan) / 3));
    return path;
}

TEST(HostileFiles, CutJpegReadsTheSameBeforeAndAfterItsTrailer)
{
    TempFolder folder;
    const std::string path = CutPicture(folder);
    CImage before;
    ASSERT_TRUE(before.Load(path, 0, 1));
    EXPECT_NEAR(quadrants::PixelAt(before, 8, 8)[0], 250, 6);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(quadrants::PixelAt(before, 8, 60)[c], 128, 2) << "grey below the cut";

    const std::string cut = Bytes(path);
    CImage thumbnail;
    ASSERT_TRUE(thumbnail.LoadWithPreview(path, 0, TRUE, 128, TRUE));
    ASSERT_GT(Bytes(path).size(), cut.size());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PictureSizeBeforeTrailer(::fileno(file)), std::int64_t(cut.size()));
    std::fclose(file);

    CImage after;
    ASSERT_TRUE(after.Load(path, 0, 1));
    ASSERT_EQ(after.GetWidth(), before.GetWidth());
    ASSERT_EQ(after.GetHeight(), before.GetHeight());
    for (int y = 0; y < before.GetHeight(); ++y)
        ASSERT_EQ(std::string(reinterpret_cast<char*>(after.GetRow(y)), 64 * 3),
                  std::string(reinterpret_cast<char*>(before.GetRow(y)), 64 * 3))
            << "row " << y;
    // The thumbnail and the picture are one: the reload from the trailer shows what the picture shows.
    EXPECT_EQ(thumbnail.GetWidth(), 64);
    EXPECT_NEAR(quadrants::PixelAt(thumbnail, 8, 60)[1], 128, 6);
}

// A classic little-endian TIFF of one 8-bit grey sample per pixel and one strip of a few bytes, its width and
// height as given.
std::string TiffClaiming(std::uint32_t width, std::uint32_t height)
{
    std::string t("II*\0\x08\0\0\0", 8);
    const auto put16 = [&t](std::uint32_t v) {
        t += static_cast<char>(v & 0xFF);
        t += static_cast<char>((v >> 8) & 0xFF);
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const std::uint32_t entries = 9;
    const std::uint32_t data = 8 + 2 + entries * 12 + 4;
    const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    };
    put16(entries);
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);
    entry(273, 4, data);
    entry(277, 3, 1);
    entry(278, 4, 1);
    entry(279, 4, 16);
    put32(0);
    t += std::string(16, '\x80');
    return t;
}

TEST(HostileFiles, TiffSizesThatNoImageHoldsAreNoTiff)
{
    TempFolder folder;
    const struct
    {
        const char* what;
        std::uint32_t width;
        std::uint32_t height;
        bool accepted;
    } cases[] = {
        {"5 x 3", 5, 3, true},
        {"ImageLength 0xFFFFFFFF", 5, 0xFFFFFFFF, false},
        {"ImageWidth 0x80000011", 0x80000011, 3, false},
        {"over the pixel cap", 16385, 16384, false},
        {"at the pixel cap", 16384, 16384, true},
    };
    for (const auto& c : cases) {
        const std::string path = folder.Path() + "t.tif";
        Write(path, TiffClaiming(c.width, c.height));
        int w = -7;
        int h = -7;
        EXPECT_EQ(GetTiffSize(path, w, h), c.accepted ? TRUE : FALSE) << c.what;
        EXPECT_EQ(GetImageFileType(path, w, h), c.accepted ? IMAGE_FILE_TIFF : IMAGE_FILE_UNKNOWN) << c.what;
        EXPECT_EQ(w, c.accepted ? int(c.width) : -7) << c.what;
        EXPECT_EQ(h, c.accepted ? int(c.height) : -7) << c.what;
    }
}

} // namespace
