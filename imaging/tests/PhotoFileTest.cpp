/*
 * Checks how a photo object reads its picture from disk, holds it and drops it. The fixture saves
 * a JPEG in a temporary folder, and the tests ask for sizes, load, and unload. The file's size on
 * disk tells whether a load appended a preview trailer.
 */
#include "imaging/PhotoFile.h"
#include "imaging/JpegFile.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class PhotoFileTest : public ::testing::Test
{
protected:
    std::string WritePicture(const std::string& name, int w, int h)
    {
        CImage picture;
        EXPECT_TRUE(picture.Create(w, h, FALSE, TRUE, 120));
        const std::string path = m_folder.Path() + name;
        EXPECT_TRUE(SaveJpeg(picture, path, 80));
        return path;
    }

    static off_t SizeOf(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    }

    TempFolder m_folder;
};

TEST_F(PhotoFileTest, WidthOfAnUnloadedPictureComesFromTheBoundedLoad)
{
    // Without a trailer the bounded load reads at most 1024 on the long side; a resource item, which makes
    // its preview, holds a thumbnail of 128.
    const std::string path = WritePicture("big.jpg", 3000, 2000);
    // Baseline for both halves: the plain load must leave this size alone, the preview-making one
    // must raise it.
    const off_t plain = SizeOf(path);
    CPhotoFile photo;
    photo.m_strPath = path;
    EXPECT_EQ(photo.GetWidth(), 1024);
    // 2000 * 1024 / 3000 = 682.67, cut down to 682.
    EXPECT_EQ(photo.GetHeight(), 682);
    EXPECT_EQ(SizeOf(path), plain);

    CPhotoFile item;
    item.m_strPath = path;
    item.SetMakePreview(TRUE);
    EXPECT_EQ(item.GetWidth(), 128);
    EXPECT_TRUE(item.m_bLoaded);
    EXPECT_GT(SizeOf(path), plain);
}

TEST_F(PhotoFileTest, HeldImageStaysWhateverTheSizeAskedUntilUnloaded)
{
    CPhotoFile photo;
    photo.m_strPath = WritePicture("p.jpg", 400, 300);
    photo.Load(1024);
    ASSERT_TRUE(photo.m_bLoaded);
    EXPECT_EQ(photo.GetImageObject()->GetWidth(), 400);
    photo.Load(64);
    EXPECT_EQ(photo.GetImage(64)->GetWidth(), 400);
    // The held image answers later loads, so it has to go before the limit of 64 can take effect.
    photo.Unload();
    EXPECT_FALSE(photo.GetImageObject()->IsValid());
    photo.SetMakePreview(TRUE);
    photo.Load(64); // from the new trailer, at the power-of-two reduction within 64: 400 / 8
    EXPECT_EQ(photo.GetImageObject()->GetWidth(), 50);
}

TEST_F(PhotoFileTest, PictureThatCannotBeLoadedGivesNoImage)
{
    CPhotoFile photo;
    photo.m_strPath = m_folder.Path() + "missing.jpg";
    // Failure shows as a null pointer, so callers must test it before use.
    EXPECT_EQ(photo.GetImage(128), nullptr);
    EXPECT_FALSE(photo.m_bLoaded);
    EXPECT_EQ(photo.GetWidth(), 0);
}

} // namespace
