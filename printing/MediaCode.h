#pragma once
// The paper kinds of every printer, print button and statistic, and what a driver knows of a page.
#include <array>

// One small number per kind of paper, 0 to 16; 0 stands for no paper or an unknown one. Bit n of a
// paper-format mask stands for code n.
using MediaCode = int;
constexpr MediaCode kMediaUndefined = 0;
constexpr int kMediaCodeCount = 17;

// A driver fills only what it knows of the page.
struct MEDIAINFO
{
    int nWidthMM = 0;
    int nHeightMM = 0;
    int nWidthPixels = 0;
    int nHeightPixels = 0;
};

// The name that the spooler window and the report show for each code.
extern const std::array<const char*, kMediaCodeCount> PaperNames;
