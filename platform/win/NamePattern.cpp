/*
 * Matches a name against a wildcard pattern in one loop, remembering only the latest '*' and the
 * place in the name where its run ends.
 */
#include "platform/win/NamePattern.h"

#include <cctype>

namespace fp {

namespace {

bool SameNoCase(char a, char b)
{
    // tolower is undefined for negative values, which a plain char may hold, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

} // namespace

bool MatchesNamePattern(const std::string& name, const std::string& pattern)
{
    if (pattern == "*.*") return true;
    // Greedy match that backs up to the last '*' on a mismatch: linear in practice, no recursion.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || (pattern[p] != '*' && SameNoCase(pattern[p], name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // The last '*' takes one more character and matching resumes behind it. For "aab"
            // against "*ab", 'a' matches, 'b' fails on the second 'a', the star swallows the first
            // 'a', and "ab" then fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // With the name used up only stars may remain: "a" fits "a*" but not "a?".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace fp
