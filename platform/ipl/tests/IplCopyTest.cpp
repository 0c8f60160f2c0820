/*
 * Checks copying, filling and mirroring on small images whose values tell where a pixel came from.
 * SetRoi takes x, y, width and height, then optionally a channel counted from one, while At counts
 * from the corner of the whole image. Pixels outside the region or channel are checked too, since
 * they must keep their old values.
 */
#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

namespace {

TEST(IplCopy, ChannelOfInterestCopiesOneChannel)
{
    TestImage src(3, 2, 4), dst(3, 2, 4, 9);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 4; ++c)
                src.At(x, y)[c] = static_cast<unsigned char>(40 * c + 10 * y + x);
    // Channel 4 is index 3 in memory, hence the expected 120 = 40 * 3 below. The other channels
    // must keep the target's fill of 9.
    src.SetRoi(0, 0, 3, 2, 4);
    dst.SetRoi(0, 0, 3, 2, 4);
    iplCopy(src.get(), dst.get());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(dst.At(x, y)[3], 120 + 10 * y + x);
            EXPECT_EQ(dst.At(x, y)[0], 9);
            EXPECT_EQ(dst.At(x, y)[2], 9);
        }
}

TEST(IplCopy, RegionsOfInterestPlaceTheCopy)
{
    TestImage src(4, 4, 3), dst(4, 4, 3);
    src.At(1, 2)[0] = 77;
    src.SetRoi(1, 2, 2, 2);
    dst.SetRoi(2, 0, 2, 2);
    iplCopy(src.get(), dst.get());
    // The corner of the source region, (1, 2), lands on the corner of the target region, (2, 0). A
    // copy that ignored the regions would put the 77 at (1, 2).
    EXPECT_EQ(dst.At(2, 0)[0], 77);
    EXPECT_EQ(dst.At(1, 2)[0], 0);
}

TEST(IplSet, FillsTheRegionOrOneChannel)
{
    TestImage image(4, 3, 3);
    image.SetRoi(1, 1, 2, 1);
    // Only the low byte counts: 0x105 is 261 and fills with 5.
    iplSet(image.get(), 0x105);
    EXPECT_EQ(image.At(1, 1)[1], 5);
    EXPECT_EQ(image.At(2, 1)[2], 5);
    EXPECT_EQ(image.At(0, 1)[0], 0);
    EXPECT_EQ(image.At(1, 2)[0], 0);
    // The region is now the whole image, but only channel 2, index 1. Pixel (3, 2) lay outside the
    // first fill, so its channel 0 must still be 0.
    image.SetRoi(0, 0, 4, 3, 2);
    iplSet(image.get(), 200);
    EXPECT_EQ(image.At(3, 2)[1], 200);
    EXPECT_EQ(image.At(3, 2)[0], 0);
}

// A 5x3 picture with distinct pixels; mirroring must send each to the expected place, in place and into
// another image (the odd height and width leave a middle row and column that must stay put).
TEST(IplMirror, EveryAxisInPlaceAndIntoAnotherImage)
{
    for (int axis : {0, 1, -1}) {
        for (bool inPlace : {true, false}) {
            TestImage src(5, 3, 3), other(5, 3, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    for (int c = 0; c < 3; ++c)
                        src.At(x, y)[c] = static_cast<unsigned char>(100 * c + 10 * y + x);
            // In place, the source is overwritten, so the checks below recompute the original
            // value from its coordinates. The largest, 200 + 20 + 4 = 224, fits a byte.
            TestImage& dst = inPlace ? src : other;
            iplMirror(src.get(), dst.get(), axis);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    // Axis 0 swaps rows, 1 swaps columns and -1 does both. For axis 1 the target
                    // pixel (0, 1) comes from (4, 1), while (2, 1) stays.
                    const int fromX = axis == 0 ? x : 4 - x;
                    const int fromY = axis == 1 ? y : 2 - y;
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(dst.At(x, y)[c], 100 * c + 10 * fromY + fromX)
                            << "axis " << axis << " in place " << inPlace << " at " << x << "," << y;
                }
        }
    }
}

} // namespace
