/*
 * The trims find positions in a view and copy only the range that stays, while the case functions
 * take their text by value, change it in place and return it. Trim cuts the front itself and
 * leaves the end to TrimRight.
 */
#include "platform/win/Strings.h"

#include <climits>
#include <cstdlib>

namespace fp {

std::string TrimRight(std::string_view text, std::string_view blanks)
{
    const size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text, std::string_view blanks)
{
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return TrimRight(text.substr(first), blanks);
}

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int LeadingNumber(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll stops at the limits of long long when there are too many digits, so such text still
    // ends at the int limit of its sign.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace fp
