/*
 * Checks the trims against blank sets with and without NUL, and the case functions on plain ASCII
 * and on UTF-8 text, whose other bytes must come through unchanged.
 */
#include "platform/win/Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(StringsTest, TrimTakesOnlyTheGivenBlanksAndOnlyAtTheEnds)
{
    // The length is needed: built from the literal alone, the view would stop at the NUL and hold
    // just the space. The texts with NULs in the table give theirs for the same reason.
    constexpr std::string_view kBlankOrNul(" \0", 2);
    struct Case
    {
        std::string_view text;
        std::string_view blanks;
        std::string both;
        std::string right;
    };
    const Case cases[] = {
        {"  a b \t", fp::kSpaceTab, "a b", "  a b"},
        {"\t\n x\r\n", fp::kWhiteSpace, "x", "\t\n x"},
        {"\n x \n", fp::kSpaceTab, "\n x \n", "\n x \n"},
        {std::string_view("KODAK\0\0 ", 8), kBlankOrNul, "KODAK", "KODAK"},
        {std::string_view("\0 8650", 6), kBlankOrNul, "8650", std::string("\0 8650", 6)},
        {"   ", fp::kSpaceTab, "", ""},
        {"", fp::kSpaceTab, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fp::Trim(c.text, c.blanks), c.both) << c.text;
        EXPECT_EQ(fp::TrimRight(c.text, c.blanks), c.right) << c.text;
    }
}

TEST(StringsTest, CaseChangesOnlyAsciiLettersAndLeavesUtf8Alone)
{
    EXPECT_EQ(fp::AsciiUpper("align=center 1.5"), "ALIGN=CENTER 1.5");
    EXPECT_EQ(fp::AsciiLower("Printer READY"), "printer ready");
    // The last two bytes are one accented small letter; it stays small because neither byte lies
    // between 'a' and 'z'.
    EXPECT_EQ(fp::AsciiUpper("perch\xC3\xA9"), "PERCH\xC3\xA9");
    EXPECT_EQ(fp::AsciiLower("\xC3\x89TAT"), "\xC3\x89tat");
}

} // namespace
