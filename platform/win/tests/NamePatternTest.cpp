/*
 * Runs a table of names and patterns through fp::MatchesNamePattern and prints the pair whose
 * result differs.
 */
#include "platform/win/NamePattern.h"

#include <gtest/gtest.h>

namespace {

TEST(NamePatternTest, PatternsMatchWithoutRegardToCase)
{
    // "*.*" takes README although it has no dot, while "*.txt" refuses "txt" for lack of one. '*'
    // may stand for nothing, but '?' needs a character.
    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    } const cases[] = {
        {"P1.JPG", "*.jpg", true},
        {"p1.jpg", "*.JPG", true},
        {"p1.jpeg", "*.jpg", false},
        {"README", "*.*", true},
        {"a.b.txt", "*.txt", true},
        {"txt", "*.txt", false},
        {"Quattro.TXT", "*.txt", true},
        {"x.txt.bak", "*.txt", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"", "*", true},
        {"abc", "a*b*c*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fp::MatchesNamePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

} // namespace
