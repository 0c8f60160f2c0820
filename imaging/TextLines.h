#pragma once
// What CImage::MeasureTextLines finds about a block of caption lines.
#include <vector>

struct TextLinesMetrics
{
    int nWidest = 0; // pixels
    int nLineHeight = 0;
    int nTotalHeight = 0; // line height x number of lines
    std::vector<int> lineWidths;
    double angle = 0; // radians, from the font's escapement
};
