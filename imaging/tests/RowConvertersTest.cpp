/*
 * Drives row converters through one shared call from a table of small hand-computed rows and
 * compares the bytes they write. Each case gives a source row, a pixel count, a step and the
 * expected output, which holds count / step pixels rounded down: 3 pixels at step 2 give one. The
 * same palette and three shifts go to each converter, whether its case depends on them or not.
 */
#include "imaging/RowConverters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case
{
    const char* name;
    RowConverter convert;
    std::vector<BYTE> source;
    int count;
    // Distance in samples between colour planes. With 2, the source {10, 11, 20, 21, 30, 31} has
    // red at 0, green at 2 and blue at 4, so the first pixel comes out as 30, 20, 10.
    int sampleOffset;
    int step;
    // Right shifts in the order red, green, blue, although the output is B, G, R. Only the low
    // byte of a shifted sample is kept: 0x1000 >> 4 is 0x100 and is written as 0x00.
    int shifts[3];
    std::vector<BYTE> expected;
};

// Palette entries 0..2 as B, G, R.
const BYTE kPalette[9] = {1, 2, 3, 10, 20, 30, 100, 110, 120};

// Copies the samples in the machine's own byte order, so a converter that reads 16-bit values sees
// the numbers as listed.
std::vector<BYTE> Words(std::initializer_list<std::uint16_t> samples)
{
    std::vector<BYTE> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), std::data(samples), bytes.size());
    return bytes;
}

} // namespace

TEST(RowConverters, EachWritesCountOverStepPixels)
{
    const Case cases[] = {
        {"BgrToBgr", BgrToBgrRow, {1, 2, 3, 4, 5, 6}, 2, 0, 1, {}, {1, 2, 3, 4, 5, 6}},
        {"BgrToBgr every second", BgrToBgrRow, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 0, 2, {}, {1, 2, 3}},
        {"RgbToBgr", RgbToBgrRow, {1, 2, 3, 4, 5, 6}, 2, 0, 1, {}, {3, 2, 1, 6, 5, 4}},
        {"BgrToBgra", BgrToBgraRow, {1, 2, 3, 4, 5, 6}, 2, 0, 1, {}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"BgraToBgra", BgraToBgraRow, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 0, 1, {}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"BgraToBgr", BgraToBgrRow, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 0, 1, {}, {1, 2, 3, 5, 6, 7}},
        {"RgbaToBgra every second",
         RgbaToBgraRow,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         3,
         0,
         2,
         {},
         {3, 2, 1, 4}},
        {"PaletteToBgr", PaletteToBgrRow, {2, 0, 1}, 3, 0, 1, {}, {100, 110, 120, 1, 2, 3, 10, 20, 30}},
        {"PaletteToBgra every third",
         PaletteToBgraRow,
         {1, 0, 0, 2, 0, 0},
         6,
         0,
         3,
         {},
         {10, 20, 30, 255, 100, 110, 120, 255}},
        {"PlanarRgbToBgr",
         PlanarRgbToBgrRow,
         {10, 11, 20, 21, 30, 31},
         2,
         2,
         1,
         {},
         {30, 20, 10, 31, 21, 11}},
        {"PlanarRgbShiftToBgr",
         PlanarRgbShiftToBgrRow,
         {128, 64, 255, 8, 16, 32},
         2,
         2,
         1,
         {1, 2, 3},
         {2, 63, 64, 4, 2, 32}},
        {"Rgb48ToBgr",
         Rgb48ToBgrRow,
         Words({0xFFFF, 0x1000, 0x0100, 0x8000, 0x0800, 0x0040}),
         2,
         0,
         1,
         {8, 4, 2},
         {0x40, 0x00, 0xFF, 0x10, 0x80, 0x80}},
        {"a step below one counts as one", BgrToBgrRow, {1, 2, 3}, 1, 0, 0, {}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // The spare bytes hold 0xEE so that a write just past the last expected pixel shows up.
        std::vector<BYTE> target(c.expected.size() + 4, 0xEE);
        c.convert(c.source.data(), target.data(), kPalette, c.count, c.sampleOffset, c.step, c.shifts[0],
                  c.shifts[1], c.shifts[2]);
        EXPECT_EQ(std::vector<BYTE>(target.begin(), target.begin() + static_cast<long>(c.expected.size())),
                  c.expected)
            << c.name;
        EXPECT_EQ(target[c.expected.size()], 0xEE) << c.name << " wrote past its pixels";
    }
}
