/*
 * Checks how CImage turns a requested region of interest into pixels, whether given as position
 * and size, as a rectangle, or as a crop in units of the image height measured from the centre.
 * Requests are clipped to the image, and one that ends up empty is refused and leaves the earlier
 * region in place. RoiOf reads the region back for comparison.
 */
#include "imaging/Image.h"

#include <gtest/gtest.h>

namespace {

struct Roi
{
    int x, y, w, h;
    bool operator==(const Roi&) const = default;
};

Roi RoiOf(const CImage& image)
{
    // Here top is the smaller y, so the height is bottom minus top, the reverse of what SetROIRect
    // takes.
    const RECT r = image.GetROIRect();
    return Roi{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Lets gtest print a region in failure messages. It is found through the namespace of Roi, so it
// must stay beside the type.
std::ostream& operator<<(std::ostream& os, const Roi& r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

TEST(ImageRoi, SetRoiClipsToTheImage)
{
    struct Case
    {
        Roi asked;
        bool set;
        Roi result;
    };
    // A start beyond the image moves to the last pixel, so 11, 12 becomes 9, 9 with size 1 x 1.
    // From 8, 7 only 10 - 8 = 2 columns and 10 - 7 = 3 rows remain.
    const Case cases[] = {
        {{-5, -5, 20, 20}, true, {0, 0, 10, 10}},
        {{10, 0, 5, 5}, false, {}}, // x == width is kept, so the width clips to 0
        {{11, 12, 5, 5}, true, {9, 9, 1, 1}},
        {{2, 3, 4, 5}, true, {2, 3, 4, 5}},
        {{8, 7, 100, 100}, true, {8, 7, 2, 3}},
        {{3, 3, 0, 4}, false, {}},
        {{3, 3, 4, -1}, false, {}},
        {{0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, true, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        CImage image;
        ASSERT_TRUE(image.Create(10, 10, FALSE, FALSE, 0));
        // Sets a known region first, so that a refused request can be seen to keep it.
        image.SetROI(0, 1, 1, 2, 2);
        EXPECT_EQ(image.SetROI(0, c.asked.x, c.asked.y, c.asked.w, c.asked.h), c.set) << c.asked;
        EXPECT_EQ(RoiOf(image), (c.set ? c.result : Roi{1, 1, 2, 2})) << c.asked;
    }
}

TEST(ImageRoi, RectangleHasItsTopAtTheLargerY)
{
    CImage image;
    ASSERT_TRUE(image.Create(10, 10, FALSE, FALSE, 0));
    // The smaller y, 1, becomes the origin, and the height is 8 - 1 = 7.
    EXPECT_TRUE(image.SetROIRect(3, RECT{2, 8, 6, 1}));
    EXPECT_EQ(RoiOf(image), (Roi{2, 1, 4, 7}));
    EXPECT_EQ(image.GetIplImage()->roi->coi, 3);
    image.ResetROI(0);
    EXPECT_EQ(RoiOf(image), (Roi{0, 0, 10, 10}));
    EXPECT_FALSE(CImage().SetROI(0, 0, 0, 1, 1));
}

TEST(ImageRoi, CropClampsXToTheImageAndLeavesTheTopRowOut)
{
    CImage image;
    ASSERT_TRUE(image.Create(150, 100, FALSE, FALSE, 0));
    CFRect crop(-10, 0.5f, 10, -0.5f);
    EXPECT_TRUE(image.SetROIFromCrop(0, crop));
    // The crop is also an output: x is written back clamped to half the aspect ratio, 1.5 / 2 =
    // 0.75.
    EXPECT_FLOAT_EQ(crop.left, -0.75f);
    EXPECT_FLOAT_EQ(crop.right, 0.75f);
    EXPECT_FLOAT_EQ(crop.top, 0.5f);
    // px(-0.75) = trunc(75 - 149 / 2) = 0, px(0.75) = trunc(75 + 74.5) = 149; py(-0.5) = 0, py(0.5) = 99.
    EXPECT_EQ(RoiOf(image), (Roi{0, 0, 149, 99}));

    CFRect inner(-0.25f, 0.25f, 0.5f, 0);
    EXPECT_TRUE(image.SetROIFromCrop(0, inner));
    // px(-0.25) = trunc(75 - 24.8333) = 50, px(0.5) = trunc(75 + 49.6667) = 124; py(0) = 50, py(0.25) = 74.
    EXPECT_EQ(RoiOf(image), (Roi{50, 50, 74, 24}));
}

TEST(ImageRoi, CropFromHugeDatabaseValuesStaysDefined)
{
    CImage image;
    ASSERT_TRUE(image.Create(150, 100, FALSE, FALSE, 0));
    // Converting a float beyond the range of int is undefined in C++, so such values must be
    // limited first. The rows then clip to the full 100, not the 99 of an exact half-height crop.
    CFRect crop(-2.1e6f, 2.1e9f, 2.1e6f, -3e38f);
    EXPECT_TRUE(image.SetROIFromCrop(0, crop));
    EXPECT_EQ(RoiOf(image), (Roi{0, 0, 149, 100}));
}

} // namespace
