/*
 * Loads bitmaps by number and by name, compares them with known sizes, and expects a null image
 * for a number or name that does not exist.
 */
#include "resources/Bitmaps.h"

#include <gtest/gtest.h>

using fp::res::LoadBitmapResource;

namespace {

TEST(BitmapsTest, KnownBitmapsComeAtTheirSizesAndOthersAreMissing)
{
    QImage box = LoadBitmapResource(fp::res::kMessageBoxBitmap);
    EXPECT_EQ(box.size(), QSize(428, 200));
    EXPECT_EQ(box.depth(), 8);
    EXPECT_TRUE(LoadBitmapResource(9999).isNull());
}

TEST(BitmapsTest, PaperPicturesHaveAnUpAndADownFaceEach)
{
    for (int paper = 0; paper < 8; ++paper) {
        char up[32], down[32];
        std::snprintf(up, sizeof up, "IDB_PAPER_SIZE_%02d_U", paper);
        std::snprintf(down, sizeof down, "IDB_PAPER_SIZE_%02d_D", paper);
        QImage u = LoadBitmapResource(std::string(up));
        QImage d = LoadBitmapResource(std::string(down));
        EXPECT_EQ(u.size(), QSize(101, 50)) << up;
        EXPECT_EQ(d.size(), QSize(101, 50)) << down;
        // Two names leading to one picture would pass both size checks, so the pictures themselves
        // are compared.
        EXPECT_NE(u, d) << paper;
    }
    EXPECT_NE(LoadBitmapResource(std::string("IDB_PAPER_SIZE_00_U")),
              LoadBitmapResource(std::string("IDB_PAPER_SIZE_01_U")));
    // Near misses: one past the last paper, another suffix, a single digit, lower case, a negative
    // number. A name has to match exactly.
    for (const char* missing : {"IDB_PAPER_SIZE_08_U", "IDB_PAPER_SIZE_00_X", "IDB_PAPER_SIZE_0_U",
                                "idb_paper_size_00_u", "IDB_PAPER_SIZE_-1_U", ""})
        EXPECT_TRUE(LoadBitmapResource(std::string(missing)).isNull()) << missing;
}

} // namespace
