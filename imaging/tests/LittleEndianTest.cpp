/*
 * Checks that the 16- and 32-bit readers take the low byte first and fail when the bytes run out
 * or, for the word reader, the file is null.
 */
#include "imaging/LittleEndian.h"

#include <gtest/gtest.h>

TEST(LittleEndian, FieldsReadLowByteFirstAndShortReadsFail)
{
    const unsigned char bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAB};
    // The cast is needed because fmemopen takes a non-const pointer; mode rb only reads.
    FILE* f = fmemopen(const_cast<unsigned char*>(bytes), sizeof bytes, "rb");
    ASSERT_NE(f, nullptr);
    WORD w = 0;
    DWORD d = 0;
    EXPECT_TRUE(ReadWordLE(f, &w));
    EXPECT_EQ(w, 0x1234);
    EXPECT_TRUE(ReadDwordLE(f, &d));
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_FALSE(ReadWordLE(f, &w)); // one byte left
    EXPECT_FALSE(ReadDwordLE(f, &d));
    std::fclose(f);
    EXPECT_FALSE(ReadWordLE(nullptr, &w));
}
