/*
 * Saves small synthetic pictures to a temporary folder and reads them back through type detection,
 * plain loading and bounded loading with previews. A preview is a reduced picture appended to the
 * file as a trailer, which later loads can use in place of the full picture. Many tests compare
 * whole files byte by byte, because loading may append a trailer but must leave the original
 * picture bytes alone. JPEG pixels are compared with a tolerance, while TIFF pixels must match
 * exactly.
 */
#include "imaging/ImageFileType.h"

#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "imaging/TiffFile.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A file that cannot be read gives an empty string, so two missing files would compare equal.
std::string Bytes(const std::string& path)
{
    return fp::ReadWholeFile(path).value_or("");
}

// Reads from the highest byte down: 00 04 00 00 becomes 0x0400, which is 1024. The caller must
// make sure that four bytes exist at the offset.
std::uint32_t Le32At(const std::string& bytes, size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<BYTE>(bytes[at + i]);
    return v;
}

class ImageLoadTest : public ::testing::Test
{
protected:
    // A picture of four flat quadrants saved in the given format under the given name.
    std::string Saved(const char* name, int width, int height, int type = IMAGE_FILE_JPEG, int channels = 3)
    {
        CImage image;
        EXPECT_TRUE(quadrants::Make(image, width, height, channels));
        const std::string path = m_folder.Path() + name;
        EXPECT_TRUE(image.Save(path, type, 0, 90));
        return path;
    }

    TempFolder m_folder;
};

TEST_F(ImageLoadTest, TypeComesFromTheContentNotTheName)
{
    // The extensions are swapped on purpose: a JPEG named .tif and a TIFF named .jpg.
    const std::string jpegAsTiff = Saved("photo.tif", 40, 30);
    const std::string tiffAsJpeg = Saved("scan.jpg", 24, 18, IMAGE_FILE_TIFF);
    const std::string text = m_folder.Path() + "notes.jpg";
    ASSERT_TRUE(fp::WriteFileAtomic(text, "not a picture at all\n"));
    const struct
    {
        std::string path;
        int type;
        int width;
        int height;
    } cases[] = {
        {jpegAsTiff, IMAGE_FILE_JPEG, 40, 30},
        {tiffAsJpeg, IMAGE_FILE_TIFF, 24, 18},
        {text, IMAGE_FILE_UNKNOWN, -7, -7},
        {m_folder.Path() + "missing.jpg", IMAGE_FILE_UNKNOWN, -7, -7},
    };
    for (const auto& c : cases) {
        // The value -7 is no possible size. Finding it afterwards proves that a failed query
        // leaves the caller's variables untouched.
        int w = -7;
        int h = -7;
        EXPECT_EQ(GetImageFileType(c.path, w, h), c.type) << c.path;
        EXPECT_EQ(w, c.width) << c.path;
        EXPECT_EQ(h, c.height) << c.path;
        w = h = -7;
        EXPECT_EQ(GetImageFileSize(c.path, w, h), c.type != IMAGE_FILE_UNKNOWN ? TRUE : FALSE) << c.path;
        EXPECT_EQ(w, c.width) << c.path;
    }
}

TEST_F(ImageLoadTest, LoadReadsByContentAndTellsWhatItCannotRead)
{
    CImage image;
    ASSERT_TRUE(image.Load(Saved("photo.tif", 40, 30), 0, 1));
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetChannels(), 3);
    // The tolerance of 6 allows for JPEG loss.
    EXPECT_NEAR(quadrants::PixelAt(image, 2, 2)[0], 250, 6);
    ASSERT_TRUE(image.Load(Saved("photo.tif", 40, 30), 2, 2));
    // The second argument of 2 halves the 40 pixels, and the third selects the channels: 1 gave
    // three, 2 gives four.
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetChannels(), 4);

    // A TIFF file under a JPEG's name is read by the TIFF reader, always at full size.
    ASSERT_TRUE(image.Load(Saved("scan.jpg", 24, 18, IMAGE_FILE_TIFF), 0, 2));
    EXPECT_EQ(image.GetWidth(), 24);
    EXPECT_EQ(quadrants::PixelAt(image, 2, 2)[0], 250);
    EXPECT_EQ(quadrants::PixelAt(image, 20, 2)[2], 200);

    const std::string text = m_folder.Path() + "notes.jpg";
    ASSERT_TRUE(fp::WriteFileAtomic(text, "not a picture at all\n"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.Load(text, 0, 1));
    const std::string out = testing::internal::GetCapturedStdout();
    // Comparing from the last blank line ignores earlier output but requires the message to end
    // the text, without a trailing newline. If there is no blank line, substr throws and the test
    // fails.
    EXPECT_EQ(out.substr(out.rfind("\n\n")), "\n\nimg_warning : Can not handle format") << out;
}

TEST_F(ImageLoadTest, BoundedLoadReducesByThePowersOfTwoAndDecimatesTheRest)
{
    // High quality reduces to 1024 on the long side, and the short side is truncated: 4000 x 1024
    // / 6000 = 682.67 gives 682. Reading 6000 at an eighth would give 750, below 1024, so the high
    // quality load stops at a quarter. A long side of exactly 1024 is left as it is.
    const struct
    {
        int width;
        int height;
        BOOL highQuality;
        int loadedWidth;
        int loadedHeight;
    } cases[] = {
        {6000, 4000, TRUE, 1024, 682}, // read at a quarter (1500 x 1000), then decimated
        {6000, 4000, FALSE, 750, 500}, // read at an eighth
        {1000, 800, TRUE, 1000, 800},  // read as it is
        {1000, 800, FALSE, 1000, 800}, {2048, 1536, TRUE, 1024, 768}, // read whole, then decimated
        {1536, 2048, TRUE, 768, 1024}, {1024, 1024, TRUE, 1024, 1024},
    };
    std::string path;
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".jpg";
        // Neighbouring cases of the same size share one file, which saves encoding the large
        // picture twice.
        if (path != m_folder.Path() + name) path = Saved(name.c_str(), c.width, c.height);
        const std::string before = Bytes(path);
        CImage image;
        // No preview is requested and the file has no trailer, so the 256 does not limit the
        // result.
        ASSERT_TRUE(image.LoadWithPreview(path, 0, FALSE, 256, c.highQuality)) << c.width << "x" << c.height;
        EXPECT_EQ(image.GetWidth(), c.loadedWidth) << c.width << "x" << c.height << " hq " << c.highQuality;
        EXPECT_EQ(image.GetHeight(), c.loadedHeight) << c.width << "x" << c.height << " hq " << c.highQuality;
        EXPECT_NEAR(quadrants::PixelAt(image, 4, 4)[0], 250, 8);
        // Four pixels in from the corner is well inside the top right quadrant, whose red is 200.
        EXPECT_NEAR(quadrants::PixelAt(image, image.GetWidth() - 4, 4)[2], 200, 8);
        // Without a preview request the load must not write to the file.
        EXPECT_EQ(Bytes(path), before);
    }
}

TEST_F(ImageLoadTest, MakePreviewAppendsOneTrailerThatLaterLoadsUse)
{
    const std::string path = Saved("p.jpg", 2048, 1536);
    const std::string picture = Bytes(path);
    CImage image;
    ASSERT_TRUE(image.LoadWithPreview(path, 0, TRUE, 256, TRUE));
    // The reload from the new trailer: 1024 x 768 reduced by 4 to fit 256.
    EXPECT_EQ(image.GetWidth(), 256);
    EXPECT_EQ(image.GetHeight(), 192);

    const std::string grown = Bytes(path);
    ASSERT_GT(grown.size(), picture.size());
    // The original picture must remain an unchanged prefix of the grown file.
    EXPECT_EQ(grown.compare(0, picture.size(), picture), 0);
    // The last four bytes hold the length of the whole trailer, themselves included, so stepping
    // back by that count from the end of the file finds its start. The trailer opens with the
    // preview's width and height.
    EXPECT_EQ(Le32At(grown, grown.size() - 4), grown.size() - picture.size());
    EXPECT_EQ(Le32At(grown, picture.size()), 1024u);
    EXPECT_EQ(Le32At(grown, picture.size() + 4), 768u);

    CImage again;
    ASSERT_TRUE(again.LoadWithPreview(path, 0, TRUE, 600, TRUE));
    // The stored 1024 exceeds 600, so it is halved once to 512. The file stays the same, so no
    // second trailer was added.
    EXPECT_EQ(again.GetWidth(), 512);
    EXPECT_EQ(Bytes(path), grown);
}

TEST_F(ImageLoadTest, AddingATrailerGivesTheFileTheBytesThatMakingAPreviewGives)
{
    // Decimated from a half-size read, read whole, a TIFF read whole; a file that has a trailer keeps it, one
    // whose trailer does not read gets a new one; what no reader takes gets none.
    const std::string tiff = Saved("scan.tif", 2400, 1200, IMAGE_FILE_TIFF);
    const std::string trailed = Saved("trailed.jpg", 2048, 1536);
    // This image serves to put trailers into the files; its pixels are not looked at.
    CImage made;
    ASSERT_TRUE(made.LoadWithPreview(trailed, 0, TRUE, 256, TRUE));
    const std::string damaged = Saved("damaged.jpg", 1200, 900);
    ASSERT_TRUE(made.LoadWithPreview(damaged, 0, TRUE, 256, TRUE));
    std::string bytes = Bytes(damaged);
    // The trailer's frame header says 7-bit samples, which the decoder refuses.
    const std::size_t frame = bytes.find("\xFF\xC0", Bytes(Saved("plain.jpg", 1200, 900)).size());
    ASSERT_NE(frame, std::string::npos);
    // After the two marker bytes come two length bytes, then the sample precision at offset 4. The
    // search started beyond the length of an identical picture without a trailer, so it finds the
    // trailer's frame header and not the main picture's.
    bytes[frame + 4] = 7;
    ASSERT_TRUE(fp::WriteFileAtomic(damaged, bytes));
    const std::string text = m_folder.Path() + "notes.jpg";
    ASSERT_TRUE(fp::WriteFileAtomic(text, "not a picture at all\n"));

    for (const std::string& path :
         {Saved("half.jpg", 2600, 1950), Saved("whole.jpg", 1000, 800), tiff, trailed, damaged, text}) {
        for (const BOOL highQuality : {TRUE, FALSE}) {
            SCOPED_TRACE(path + (highQuality ? " hq" : ""));
            // Both routes start from the same bytes: one works on the copy, the other on the file
            // itself. The file is restored at the end so that the second quality setting starts
            // from the same state.
            const std::string original = Bytes(path);
            const std::string copy = path + ".copy";
            ASSERT_TRUE(fp::WriteFileAtomic(copy, original));
            CImage image;
            const BOOL loaded = image.LoadWithPreview(copy, 0, TRUE, 256, highQuality);
            CImage other;
            // For the text file both calls must fail, and both files must stay as they were.
            EXPECT_EQ(other.AddPreviewTrailer(path, highQuality), loaded);
            EXPECT_EQ(Bytes(path), Bytes(copy));
            ASSERT_TRUE(fp::WriteFileAtomic(path, original));
        }
    }
    // The sources have been restored by now and the copies remain from the last pass. An intact
    // trailer was left alone, while the damaged file did change.
    EXPECT_EQ(Bytes(trailed + ".copy"), Bytes(trailed));
    EXPECT_NE(Bytes(damaged + ".copy"), bytes);
}

TEST_F(ImageLoadTest, BoundedLoadOfWhatCannotBeReadFails)
{
    CImage image;
    const std::string text = m_folder.Path() + "notes.jpg";
    ASSERT_TRUE(fp::WriteFileAtomic(text, "not a picture at all\n"));
    EXPECT_FALSE(image.LoadWithPreview(text, 0, TRUE, 256, TRUE));
    // A failed load must not append a trailer.
    EXPECT_EQ(Bytes(text), "not a picture at all\n");
}

TEST_F(ImageLoadTest, BoundedLoadOfATiffFileDecimatesTheFullPicture)
{
    const std::string path = Saved("scan.tif", 2400, 1200, IMAGE_FILE_TIFF);
    CImage image;
    ASSERT_TRUE(image.LoadWithPreview(path, 0, TRUE, 256, TRUE));
    // Read whole (the TIFF reader does not reduce), then decimated to 1024 on the long side, the preview
    // trailer appended and read back at a quarter.
    EXPECT_EQ(image.GetWidth(), 256);
    EXPECT_EQ(image.GetHeight(), 128);
    int w = 0;
    int h = 0;
    // With the trailer appended, the file is still recognised as a TIFF of the full 2400 pixels.
    EXPECT_EQ(GetImageFileType(path, w, h), IMAGE_FILE_TIFF);
    EXPECT_EQ(w, 2400);
}

TEST_F(ImageLoadTest, SaveWritesJpegAndTiffOnly)
{
    CImage image;
    ASSERT_TRUE(quadrants::Make(image, 16, 8, 3));
    int w = 0;
    int h = 0;
    ASSERT_TRUE(image.Save(m_folder.Path() + "a.jpg", IMAGE_FILE_JPEG, 0, 80));
    EXPECT_EQ(GetImageFileType(m_folder.Path() + "a.jpg", w, h), IMAGE_FILE_JPEG);
    ASSERT_TRUE(image.Save(m_folder.Path() + "a.tif", IMAGE_FILE_TIFF, 0, 80));
    EXPECT_EQ(GetImageFileType(m_folder.Path() + "a.tif", w, h), IMAGE_FILE_TIFF);
    // None of these numbers may equal the JPEG or TIFF constant. A refused type must not leave a
    // file behind either.
    for (int type : {0, 1, 3, 5, 6, -1}) {
        EXPECT_FALSE(image.Save(m_folder.Path() + "other", type, 0, 80)) << type;
        EXPECT_FALSE(fp::ReadWholeFile(m_folder.Path() + "other")) << type;
    }
}

} // namespace
