#pragma once
// Text helpers shared by every layer: blanks taken off the ends, and letter case changed in ASCII only, so a
// byte of a UTF-8 sequence is never touched and the user's locale changes nothing.
#include <string>
#include <string_view>

namespace fp {

// The blank sets the callers use.
inline constexpr std::string_view kSpaceTab = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// `text` without the characters of `blanks` at its end, or at both ends.
std::string TrimRight(std::string_view text, std::string_view blanks);
std::string Trim(std::string_view text, std::string_view blanks);

std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);

// The leading number of the text as the C library reads one (blanks and a sign first), held within an int; 0
// when it has no digits.
int LeadingNumber(const std::string& text);

} // namespace fp
