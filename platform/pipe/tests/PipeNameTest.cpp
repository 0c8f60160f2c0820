/*
 * Checks how ParsePipeName splits a pipe's full name into host and name, and which texts it
 * refuses.
 */
#include "platform/pipe/PipeName.h"

#include <gtest/gtest.h>

TEST(PipeNameTest, HostAndNameAreTakenApartAndTheNameFolded)
{
    struct Case
    {
        const char* text;
        const char* host;
        const char* name;
    };
    // The word "pipe" matches in either case and the name comes back in lower case, while the host
    // keeps its spelling, as "Station2" does.
    for (const Case c : {Case{R"(\\.\pipe\remotecounter)", ".", "remotecounter"},
                         Case{R"(\\Station2\PIPE\remoteSlideShow)", "Station2", "remoteslideshow"},
                         Case{R"(\\192.168.1.20\pipe\remotecounter)", "192.168.1.20", "remotecounter"}}) {
        SCOPED_TRACE(c.text);
        const auto address = ParsePipeName(c.text);
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->name, c.name);
        EXPECT_EQ(address->IsLocal(), std::string(c.host) == ".");
    }
}

TEST(PipeNameTest, NamesThatCouldReachAnotherFileAreRefused)
{
    // Among these are an empty name, an empty host, "..", and slashes inside the host or the name.
    for (const char* text :
         {"", R"(\\.\pipe\)", R"(\\\pipe\x)", R"(\\.\pip\x)", R"(\\.\pipe\..)", R"(\\.\pipe\a/b)",
          R"(\\.\pipe\a\b)", "//./pipe/x", R"(\.\pipe\x)", R"(\\a/b\pipe\x)"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParsePipeName(text).has_value());
    }
}
