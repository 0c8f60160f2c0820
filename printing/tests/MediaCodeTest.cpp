/*
 * Pins the paper name table and the printer type values: names are looked up by paper code and
 * types are tested as bits of a mask, so a moved entry would mislabel paper or select another
 * driver.
 */
#include "printing/MediaCode.h"
#include "printing/SCSIPrt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MediaCodeTest, PaperNamesHaveOneEntryPerCodeAsTheSpoolerWindowShowsThem)
{
    const char* const expected[] = {"Undefined", "A",     "A4",     "A Spec",  "A4 Spec", "CID",
                                    "A XL",      "A4 XL", "CID XL", "5\"x7\"", "A3",      "A6",
                                    "13x9",      "13x18", "10x15",  "15x22",   "A0 XL"};
    ASSERT_EQ(PaperNames.size(), std::size(expected));
    ASSERT_EQ(PaperNames.size(), 17u);
    for (std::size_t code = 0; code < PaperNames.size(); ++code)
        EXPECT_STREQ(PaperNames[code], expected[code]) << "code " << code;
    // The inch marks belong to the name: 5, mark, x, 7, mark are five characters.
    EXPECT_EQ(std::strlen(PaperNames[9]), 5u);
    EXPECT_EQ(std::string(PaperNames[9]), std::string("5") + '"' + "x7" + '"');
}

TEST(MediaCodeTest, PrinterTypesAreDistinctBitsOfTheTypeMask)
{
    EXPECT_EQ(kPrinterSonyUP, 0x1u);
    EXPECT_EQ(kPrinterKodak8650, 0x2u);
    EXPECT_EQ(kPrinterFujiNC600, 0x4u);
    EXPECT_EQ(kPrinterWindows, 0x80000000u);
}

} // namespace
