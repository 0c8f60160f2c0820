#include "platform/win/TextFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

TEST(TextFileTest, ValidUtf8StaysAndOtherBytesAreWindows1252)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caff\xC3\xA8 \xE2\x82\xAC", "caff\xC3\xA8 \xE2\x82\xAC"}, // UTF-8 already
        {"caff\xE8 \x80", "caff\xC3\xA8 \xE2\x82\xAC"},             // è and € in Windows-1252
        {"\x93x\x94 \x81", "\xE2\x80\x9Cx\xE2\x80\x9D \xC2\x81"}, // quotes; an undefined byte keeps its code
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                         // an overlong form is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},         // nor is a surrogate
        {"\xC3", "\xC3\x83"},                                     // nor a cut sequence
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fp::DecodeText(in), out) << in;
}

TEST(TextFileTest, Utf8IsWrittenAsWindows1252WithAQuestionMarkForWhatItLacks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"NICOL\xC3\x92", "NICOL\xD2"},                               // one byte per character
        {"\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D", "\x80 \x93x\x94"}, // the bytes 0x80 to 0x9F
        {"\xD0\x96 \xF0\x9F\x93\xB7", "? ?"},                         // Cyrillic and a picture have none
        {"caff\xE8", "caff\xE8"},                                     // already Windows-1252
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fp::EncodeWindows1252(in), out) << in;
    for (const std::string text : {"caff\xC3\xA8 \xE2\x82\xAC \xC3\x92", "\xE2\x80\x9Cok\xE2\x80\x9D"})
        EXPECT_EQ(fp::DecodeText(fp::EncodeWindows1252(text)), text);
}

TEST(TextFileTest, LinesLoseTheirLineEndsAndALastLineNeedsNone)
{
    const std::string path = ::testing::TempDir() + "textfile-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << "one\r\ntwo\n\nthree\r";
    auto lines = fp::ReadTextLines(path);
    std::remove(path.c_str());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "", "three"}));

    EXPECT_FALSE(fp::ReadTextLines(path).has_value());
}

} // namespace
