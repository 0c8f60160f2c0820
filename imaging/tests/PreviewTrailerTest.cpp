/*
 * Checks the preview record appended behind a picture file: how it is laid out, read back at a
 * reduced size, and dealt with when damaged. Tests build a picture, append a preview, alter bytes
 * of the file and write it back, then load the preview. Most then compare the file byte for byte,
 * because a failed load may cut the trailer off. A cut is expected for a JPEG whose trailer is
 * well placed but does not decode; in the other failing cases the file must stay as it was.
 */
#include "imaging/PreviewTrailer.h"

#include "imaging/JpegFile.h"
#include "imaging/tests/JpegBytes.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Takes the highest byte first, so 30 00 00 00 gives 48. The cast to BYTE keeps bytes of 0x80 and
// above from being sign-extended into the result. Four bytes must exist from the given offset.
std::uint32_t Le32At(const std::string& bytes, size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<BYTE>(bytes[at + i]);
    return v;
}

void SetLe32At(std::string& bytes, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A file that cannot be read comes back as an empty string, the same as an empty file.
std::string Bytes(const std::string& path)
{
    return fp::ReadWholeFile(path).value_or("");
}

// A failed ASSERT leaves only this helper; the calling test carries on.
void Write(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(fp::WriteFileAtomic(path, bytes));
}

// A picture of four flat quadrants in a JPEG file of its own.
std::string Picture(const TempFolder& folder, const char* name, int width = 96, int height = 64)
{
    CImage image;
    EXPECT_TRUE(quadrants::Make(image, width, height, 3));
    const std::string path = folder.Path() + name;
    EXPECT_TRUE(SaveJpeg(image, path, 90));
    return path;
}

void AppendQuadrantPreview(const std::string& path, int width, int height, int channels = 3)
{
    CImage preview;
    ASSERT_TRUE(quadrants::Make(preview, width, height, channels));
    ASSERT_TRUE(AppendPreview(preview, path));
}

// A progressive JPEG whose second scan is preceded by a comment holding a start-of-image marker: inside the
// picture's data, and past the start of its first scan.
std::string ProgressiveWithMarkerInComment(size_t& commentPayload)
{
    CImage image;
    EXPECT_TRUE(quadrants::Make(image, 64, 64, 3));
    std::string jpeg = JpegInMemory(image, true);

    const size_t firstScan = jpeg.find("\xFF\xDA");
    // The segment length counts its own two bytes but not the marker, so a length of 12 puts the
    // first byte of scan data at firstScan + 14.
    size_t at = firstScan + 2 +
                ((static_cast<BYTE>(jpeg[firstScan + 2]) << 8) | static_cast<BYTE>(jpeg[firstScan + 3]));
    // Within scan data, FF 00 is an escaped data byte and FF D0 to FF D7 are restart markers; the
    // mask 0xF8 catches those eight. The first other marker ends the scan, and the stream must
    // have one, as the loop has no other end.
    while (!(jpeg[at] == '\xFF' && jpeg[at + 1] != '\0' && (static_cast<BYTE>(jpeg[at + 1]) & 0xF8) != 0xD0))
        ++at;
    // FF FE opens a comment whose length of 6 covers itself and four payload bytes, so decoders
    // skip the FF D8 inside. The explicit size of 8 keeps the zero bytes in the string.
    jpeg.insert(at, std::string("\xFF\xFE\x00\x06\xFF\xD8\x00\x00", 8));
    commentPayload = at + 4;
    return jpeg;
}

class PreviewTrailerTest : public ::testing::Test
{
protected:
    TempFolder m_folder;
};

TEST_F(PreviewTrailerTest, RecordFollowsThePictureAndReadsBack)
{
    const std::string path = Picture(m_folder, "p.jpg");
    const std::string picture = Bytes(path);
    AppendQuadrantPreview(path, 48, 32);

    const std::string file = Bytes(path);
    // The last four bytes hold the length of the whole record, themselves included. The record is
    // width, height, JPEG stream, eight magic bytes and length, so its start is the file size
    // minus this value.
    const std::uint32_t length = Le32At(file, file.size() - 4);
    ASSERT_EQ(file.size(), picture.size() + length);
    EXPECT_EQ(file.compare(0, picture.size(), picture), 0);
    EXPECT_EQ(Le32At(file, picture.size()), 48u);
    EXPECT_EQ(Le32At(file, picture.size() + 4), 32u);
    EXPECT_EQ(file.compare(picture.size() + 8, 2, "\xFF\xD8"), 0);
    EXPECT_EQ(file.compare(file.size() - 12, 8, "\x27\xA9\x2F\x16\x71\x9B\x3E\xC5"), 0);

    CImage image;
    ASSERT_TRUE(LoadPreview(image, path, 0, 1000));
    EXPECT_EQ(image.GetWidth(), 48);
    EXPECT_EQ(image.GetHeight(), 32);
    EXPECT_NEAR(quadrants::PixelAt(image, 2, 2)[1], 250, 6);
    // The picture itself still reads as the whole picture.
    CImage whole;
    ASSERT_TRUE(LoadJpeg(whole, path, 0, 1));
    EXPECT_EQ(whole.GetWidth(), 96);
    EXPECT_EQ(Bytes(path), file);
}

TEST_F(PreviewTrailerTest, ReductionIsTheSmallestPowerOfTwoWithinTheSide)
{
    const std::string path = Picture(m_folder, "big.jpg");
    AppendQuadrantPreview(path, 1024, 768);
    // For 300, 1024 / 2 = 512 is still too wide and 1024 / 4 = 256 fits. A side of 0 gives an
    // eighth, and -1 gives the full size.
    const struct
    {
        int maxSide;
        int width;
        int height;
    } cases[] = {{256, 256, 192},   {300, 256, 192}, {2000, 1024, 768},
                 {1024, 1024, 768}, {0, 128, 96},    {-1, 1024, 768}};
    for (const auto& c : cases) {
        CImage image;
        ASSERT_TRUE(LoadPreview(image, path, 0, c.maxSide)) << c.maxSide;
        EXPECT_EQ(image.GetWidth(), c.width) << c.maxSide;
        EXPECT_EQ(image.GetHeight(), c.height) << c.maxSide;
    }
}

TEST_F(PreviewTrailerTest, FourChannelPreviewKeepsItsAlpha)
{
    const std::string path = Picture(m_folder, "frame.jpg");
    AppendQuadrantPreview(path, 64, 64, 4);
    CImage image;
    ASSERT_TRUE(LoadPreview(image, path, 1, 256));
    ASSERT_EQ(image.GetChannels(), 4);
    // Both points are centres of 32-pixel quadrants, away from the edges where JPEG loss is
    // greatest; the tolerance of 6 covers the rest.
    EXPECT_NEAR(quadrants::PixelAt(image, 48, 48)[3], 0, 6);
    EXPECT_NEAR(quadrants::PixelAt(image, 16, 48)[3], 85, 6);
}

TEST_F(PreviewTrailerTest, TrailerThatDoesNotDecodeIsCutOffExactly)
{
    const std::string path = Picture(m_folder, "p.jpg");
    const std::string whole = Bytes(path);
    // The picture whole, and cut short inside its scan data (it still reads, with the library's warning).
    for (const std::string& picture : {whole, whole.substr(0, whole.size() - 30)}) {
        Write(path, picture);
        AppendQuadrantPreview(path, 48, 32);
        std::string file = Bytes(path);
        // Everything between the stream's start and end markers overwritten: the magics and the length stand.
        for (size_t i = picture.size() + 10; i < file.size() - 14; ++i)
            file[i] = 0;
        Write(path, file);

        CImage image;
        EXPECT_FALSE(LoadPreview(image, path, 0, 256));
        EXPECT_EQ(Bytes(path), picture);
    }
}

TEST_F(PreviewTrailerTest, LyingOrMissingTrailerLeavesTheFileAlone)
{
    const std::string path = Picture(m_folder, "p.jpg");
    const std::string picture = Bytes(path);
    AppendQuadrantPreview(path, 48, 32);
    const std::string good = Bytes(path);
    const std::uint32_t length = Le32At(good, good.size() - 4);

    // Works on a fresh copy of the good file each time, so a case differs from it in the length
    // alone.
    const auto withLength = [&](std::uint32_t l) {
        std::string f = good;
        SetLe32At(f, f.size() - 4, l);
        return f;
    };
    std::string wrongMagic = good;
    // One flipped bit in the first magic byte is enough to make the record unrecognised.
    wrongMagic[good.size() - 12] ^= 1;
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"length past the file", withLength(static_cast<std::uint32_t>(good.size()) + 100)},
        {"length of the whole file", withLength(static_cast<std::uint32_t>(good.size()))},
        {"length into the picture's scan data", withLength(length + 40)},
        {"length into the picture's header", withLength(static_cast<std::uint32_t>(good.size()) - 2)},
        {"length too short for a record", withLength(12)},
        {"wrong magic", wrongMagic},
        {"cut in the middle of the trailer", good.substr(0, picture.size() + length / 2)},
        {"cut inside the closing fields", good.substr(0, good.size() - 6)},
        {"no trailer", picture},
        {"shorter than the closing fields", std::string("\xFF\xD8\xFF", 3)},
    };
    for (const auto& c : cases) {
        Write(path, c.bytes);
        CImage image;
        EXPECT_FALSE(LoadPreview(image, path, 0, 256)) << c.what;
        EXPECT_EQ(Bytes(path), c.bytes) << c.what;
    }
}

TEST_F(PreviewTrailerTest, NewTrailerAfterAnInterruptedOneIsTrusted)
{
    const std::string path = Picture(m_folder, "p.jpg");
    const std::string picture = Bytes(path);
    AppendQuadrantPreview(path, 48, 32);
    // Keeps the first 100 bytes of the record, without its closing fields. The next record goes
    // behind these leftovers, and its length reaches back just to its own start, so they do no
    // harm and stay in the file.
    const std::string half = Bytes(path).substr(0, picture.size() + 100);
    Write(path, half);

    AppendQuadrantPreview(path, 40, 24);
    CImage image;
    ASSERT_TRUE(LoadPreview(image, path, 0, 256));
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(Bytes(path).compare(0, half.size(), half), 0);
}

TEST_F(PreviewTrailerTest, RecordThatWouldCutThePictureIsNeverCut)
{
    // The length points at a start-of-image marker inside the picture, past its first scan: the record looks
    // plausible and does not decode, but cutting there would lose the rest of the picture.
    size_t payload = 0;
    const std::string picture = ProgressiveWithMarkerInComment(payload);
    const std::string path = m_folder.Path() + "progressive.jpg";
    Write(path, picture);
    CImage whole;
    ASSERT_TRUE(LoadJpeg(whole, path, 0, 1));
    AppendQuadrantPreview(path, 48, 32);
    std::string file = Bytes(path);
    // The record now seems to start at payload - 8, which puts the comment's FF D8 where a stream
    // must begin, 8 bytes in. Width and height would be read from the bytes just before it.
    SetLe32At(file, file.size() - 4, static_cast<std::uint32_t>(file.size() - (payload - 8)));
    Write(path, file);

    CImage image;
    EXPECT_FALSE(LoadPreview(image, path, 0, 256));
    EXPECT_EQ(Bytes(path), file);
}

TEST_F(PreviewTrailerTest, PictureOfAnotherKindCarriesATrailerToo)
{
    // A resource picture that is no JPEG: the record's stream is checked whole before it is trusted.
    std::string bmp = "BM";
    for (int i = 0; i < 3000; ++i)
        bmp += static_cast<char>(i * 7);
    const std::string path = m_folder.Path() + "frame.bmp";
    Write(path, bmp);
    AppendQuadrantPreview(path, 48, 32);
    const std::string good = Bytes(path);
    CImage image;
    ASSERT_TRUE(LoadPreview(image, path, 0, 256));
    EXPECT_EQ(image.GetWidth(), 48);

    // A length that lies, and a stream that is damaged, are both left in place: without a JPEG picture to
    // check against, only a whole stream is trusted.
    std::string lying = good;
    // The picture is 3002 bytes long, so 1000 more moves the record's start back to offset 2002,
    // inside the picture.
    SetLe32At(lying, lying.size() - 4, Le32At(good, good.size() - 4) + 1000);
    std::string damaged = good;
    for (size_t i = bmp.size() + 10; i < good.size() - 14; ++i)
        damaged[i] = 0;
    for (const std::string& bytes : {lying, damaged}) {
        Write(path, bytes);
        EXPECT_FALSE(LoadPreview(image, path, 0, 256));
        EXPECT_EQ(Bytes(path), bytes);
    }
}

TEST_F(PreviewTrailerTest, FailuresToOpenOrEncodeWriteNothing)
{
    const std::string missing = m_folder.Path() + "missing.jpg";
    CImage preview;
    ASSERT_TRUE(quadrants::Make(preview, 8, 8, 3));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(AppendPreview(preview, missing));
    CImage image;
    EXPECT_FALSE(LoadPreview(image, missing, 0, 256));
    const std::string out = testing::internal::GetCapturedStdout();
    // Searched for, not compared whole, since the capture spans both calls.
    EXPECT_NE(out.find("\n\nimg_warning : Can't open file " + missing + "\n"), std::string::npos) << out;
    // Read directly, because Bytes would turn a missing file into an empty string and hide whether
    // one was created.
    EXPECT_FALSE(fp::ReadWholeFile(missing));

    const std::string path = Picture(m_folder, "p.jpg");
    const std::string picture = Bytes(path);
    // An image that was never created cannot be encoded, and the append must fail before it
    // touches the picture.
    CImage empty;
    EXPECT_FALSE(AppendPreview(empty, path));
    EXPECT_EQ(Bytes(path), picture);
}

} // namespace
