#pragma once
// Sheets for the printer driver tests.
#include "imaging/Image.h"

// A value of its own for every byte of the picture.
inline void FillPattern(CImage& sheet)
{
    const int channels = sheet.GetChannels();
    for (int y = 0; y < sheet.GetHeight(); ++y)
        for (int x = 0; x < sheet.GetWidth(); ++x)
            for (int c = 0; c < channels; ++c)
                sheet.GetRow(y)[x * channels + c] = BYTE((x * 37 + y * 11 + c * 73 + 5) % 256);
}
