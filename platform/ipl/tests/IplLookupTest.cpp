/*
 * Checks the two operations that work with one table per channel: mapping pixels through the
 * tables and counting pixels into them. The first reads a table's values, the second overwrites
 * them with counts. Both must keep to the region of interest.
 */
#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A table in the layout the station keeps: keys 0..256, one value per input.
struct Table
{
    std::vector<int> keys, values;
    IplLUT lut;

    explicit Table(int (*f)(int))
    {
        for (int i = 0; i <= 256; ++i)
            keys.push_back(i);
        for (int i = 0; i < 256; ++i)
            values.push_back(f(i));
        // The pointers are taken once the vectors are full, as growing could move their storage.
        // They refer to this object's vectors, so a copied Table would still point into the
        // original.
        lut = IplLUT{257, keys.data(), values.data(), 0, 0};
    }
};

TEST(IplLookup, ContrastStretchMapsEachChannelThroughItsTable)
{
    Table invert([](int i) { return 255 - i; });
    Table big([](int i) { return i * 2; }); // saturates from 128 on
    Table identity([](int i) { return i; });
    TestImage image(2, 2, 4);
    const unsigned char pixel[4] = {10, 200, 30, 99};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::copy(pixel, pixel + 4, image.At(x, y));
    image.SetRoi(1, 0, 1, 2);
    // In channel order: 255 - 10 = 245, 200 * 2 = 400 held at 255, 30 * 2 = 60, and 99 unchanged.
    IplLUT* tables[4] = {&invert.lut, &big.lut, &big.lut, &identity.lut};
    iplContrastStretch(image.get(), image.get(), tables);
    const unsigned char stretched[4] = {245, 255, 60, 99};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(image.At(1, 1)[c], stretched[c]);
        EXPECT_EQ(image.At(0, 1)[c], pixel[c]); // outside the ROI
    }
}

TEST(IplLookup, HistogramCountsTheRegionPerChannel)
{
    // Starting from -1 shows that the counts replace the old values: a level that never occurs
    // must read 0.
    Table b([](int) { return -1; }), g([](int) { return -1; }), r([](int) { return -1; });
    TestImage image(4, 3, 3);
    image.At(0, 0)[0] = 7;
    image.At(1, 1)[1] = 250;
    image.At(2, 2)[2] = 255;
    image.SetRoi(1, 0, 3, 3);
    IplLUT* tables[3] = {&b.lut, &g.lut, &r.lut};
    iplComputeHisto(image.get(), tables);
    // The region has 3 * 3 = 9 pixels, all with blue 0. Green has one pixel at 250 and so 8 at 0.
    EXPECT_EQ(b.values[0], 9);
    EXPECT_EQ(b.values[7], 0); // (0, 0) is outside the ROI
    EXPECT_EQ(g.values[250], 1);
    EXPECT_EQ(g.values[0], 8);
    EXPECT_EQ(r.values[255], 1);
    EXPECT_EQ(r.values[1], 0);
}

} // namespace
