/*
 * Checks how a tone table is read from the built-in resource and from files, and what it answers
 * afterwards. A table is a header of 16-bit words, with the number of rows and columns among them,
 * followed by the values row by row. The file tests build such tables in memory, write them to a
 * temporary folder and load them back. Lookups outside the grid, and lookups after a refused load,
 * have to answer 0 rather than old or stray values.
 */
#include "printing/ToneTable.h"

#include "platform/testing/TempFolder.h"
#include "resources/CustomResources.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::vector<BYTE> Words(const std::vector<WORD>& words, bool bigEndian)
{
    std::vector<BYTE> bytes;
    for (WORD w : words) {
        // Split by hand so that the result does not depend on the machine's own byte order. 1003
        // is 0x03EB and becomes 03 EB in big-endian order, EB 03 otherwise.
        const BYTE high = static_cast<BYTE>(w >> 8), low = static_cast<BYTE>(w & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

// A table of `rows` x `columns` whose value at (r, c) is r * 1000 + c + 1.
std::vector<BYTE> Table(int rows, int columns, bool bigEndian)
{
    std::vector<WORD> words(CToneTable::kHeaderWords, 0);
    // Both bytes of either mark are equal, so it reads the same in both orders and can be tested
    // before the order is known.
    words[0] = bigEndian ? 0x6D6D : 0x4949;
    words[4] = static_cast<WORD>(rows);
    words[5] = static_cast<WORD>(columns);
    // Values start at 1, so an answer of 0 can only come from outside the grid.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            words.push_back(static_cast<WORD>(r * 1000 + c + 1));
    return Words(words, bigEndian);
}

class ToneTableFileTest : public ::testing::Test
{
protected:
    std::string Write(const std::vector<BYTE>& bytes)
    {
        // The counter gives each table a file of its own, so writing one never replaces another.
        const std::string path = m_folder.Path() + "table" + std::to_string(m_files++) + ".tbl";
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    TempFolder m_folder;
    int m_files = 0;
};

TEST(ToneTableTest, BuiltInTableHoldsFourRowsOfTheToneCurve)
{
    CToneTable table;
    EXPECT_FALSE(table.IsLoaded());
    // A table that was never loaded answers 0 instead of failing.
    EXPECT_EQ(table.GetValue(0, 0), 0);
    ASSERT_TRUE(table.LoadFromResource(9200));
    ASSERT_TRUE(table.IsLoaded());

    const std::pair<int, int> samples[] = {{0, 0},     {8, 5},     {16, 21},   {32, 69},   {48, 104},
                                           {64, 130},  {96, 167},  {128, 193}, {160, 213}, {192, 229},
                                           {224, 243}, {240, 249}, {248, 252}, {255, 255}};
    const int firstTwelve[] = {0, 0, 0, 1, 1, 2, 3, 4, 5, 7, 8, 10};
    for (int row = 0; row < 4; ++row) {
        for (const auto& [index, value] : samples)
            EXPECT_EQ(table.GetValue(row, index), value) << row << "," << index;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(table.GetValue(row, i), firstTwelve[i]);
        // The curve may stay level but must not fall, and all four rows carry the same one.
        for (int i = 1; i < 256; ++i) {
            EXPECT_LE(table.GetValue(row, i - 1), table.GetValue(row, i)) << "falls at " << i;
            EXPECT_EQ(table.GetValue(row, i), table.GetValue(0, i));
        }
    }
    // The grid is 4 x 256, so row 4 and column 256 are the first ones outside; negative positions
    // must answer 0 as well.
    EXPECT_EQ(table.GetValue(4, 0), 0);
    EXPECT_EQ(table.GetValue(0, 256), 0);
    EXPECT_EQ(table.GetValue(-1, 16), 0);
    EXPECT_EQ(table.GetValue(0, -1), 0);
}

TEST(ToneTableTest, BuiltInResourceIsBigEndianWithItsHeader)
{
    const std::vector<BYTE> bytes = fp::res::LoadCustomResource("TBL", 9200);
    // 82 bytes of header and 4 x 256 values of two bytes: 82 + 2048 = 2130.
    ASSERT_EQ(bytes.size(), 2130u);
    const std::vector<WORD> header = {0x6D6D, 512, 0, 0, 4, 256, 4,  0,  0,  0,   0,  0,  0,  0,
                                      0,      0,   0, 0, 0, 0,   30, 30, 30, 30,  30, 30, 30, 30,
                                      0,      256, 0, 0, 0, 256, 0,  0,  0,  256, 50, 0,  0};
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 82), Words(header, true));
    EXPECT_EQ(bytes[0], 'm');
    EXPECT_EQ(bytes[1], 'm');
    // The type name is found in either case, while an unknown id or another type gives an empty
    // result and no exception.
    EXPECT_EQ(fp::res::LoadCustomResource("tbl", 9200), bytes);
    EXPECT_TRUE(fp::res::LoadCustomResource("TBL", 9201).empty());
    EXPECT_TRUE(fp::res::LoadCustomResource("BMP", 9200).empty());

    CToneTable table;
    EXPECT_FALSE(table.LoadFromResource(9201));
    EXPECT_FALSE(table.IsLoaded());
}

TEST_F(ToneTableFileTest, WordOrderFollowsTheMark)
{
    for (bool bigEndian : {true, false}) {
        CToneTable table;
        ASSERT_TRUE(table.LoadFromFile(Write(Table(2, 3, bigEndian))));
        EXPECT_EQ(table.GetValue(0, 0), 1);
        EXPECT_EQ(table.GetValue(1, 2), 1003);
        // Row 2 and column 3 are the first positions past a 2 x 3 grid.
        EXPECT_EQ(table.GetValue(2, 0), 0);
        EXPECT_EQ(table.GetValue(0, 3), 0);
    }
    // Bytes past the table are not read.
    std::vector<BYTE> padded = Table(1, 2, true);
    // An odd number of extra bytes, so the tail is not even made of whole words.
    padded.resize(padded.size() + 7, 0xFF);
    CToneTable table;
    ASSERT_TRUE(table.LoadFromFile(Write(padded)));
    EXPECT_EQ(table.GetValue(0, 1), 2);
}

TEST_F(ToneTableFileTest, EmptyGridLoadsAndAnswersZero)
{
    CToneTable table;
    // No rows is a valid table: it counts as loaded, although every position is outside it.
    ASSERT_TRUE(table.LoadFromFile(Write(Table(0, 256, true))));
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.GetValue(0, 0), 0);
}

TEST_F(ToneTableFileTest, ShortOrMalformedTableIsRefusedAndLeavesNothingLoaded)
{
    std::vector<BYTE> builtIn = fp::res::LoadCustomResource("TBL", 9200);
    std::vector<BYTE> lastValueMissing(builtIn.begin(), builtIn.end() - 1);
    std::vector<BYTE> headerOnly(builtIn.begin(), builtIn.begin() + 82);
    std::vector<BYTE> shortHeader(builtIn.begin(), builtIn.begin() + 81);
    // 65535 x 65535 values claimed by a header with nothing behind it.
    std::vector<BYTE> huge = Table(0, 0, true);
    // Bytes 8 to 11 are the row and column words. 65535 x 65535 is 4,294,836,225 values and twice
    // as many bytes, more than 32 bits hold, so a size check done in 32 bits could wrap and accept
    // the table.
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;

    for (const auto& bytes : {lastValueMissing, headerOnly, shortHeader, huge, std::vector<BYTE>{}}) {
        CToneTable table;
        // A good table is loaded first, to show that a refused file also clears what was there
        // before. Position (0, 16) holds 21 in the built-in table and must read 0 afterwards.
        ASSERT_TRUE(table.LoadFromResource(9200));
        EXPECT_FALSE(table.LoadFromFile(Write(bytes))) << bytes.size() << " bytes";
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(table.GetValue(0, 16), 0);
    }
    CToneTable table;
    EXPECT_FALSE(table.LoadFromFile(m_folder.Path() + "missing.tbl"));
}

} // namespace
