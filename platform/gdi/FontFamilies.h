#pragma once
// The font families installed on the system, as EnumFontFamilies lists them for a display context.
#include <string>
#include <vector>

struct FontFamily
{
    std::string name;
    // Some face of the family is an outline font in TrueType or CFF (OpenType) form.
    bool trueType = false;
};

// Every scalable family once, sorted byte-wise by name, so that the order does not depend on the font cache.
std::vector<FontFamily> EnumScalableFontFamilies();
