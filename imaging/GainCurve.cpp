#include "imaging/GainCurve.h"

#include "imaging/IplLut.h"

#include <cmath>

float GainCurve(float t, float g)
{
    const float c = 1 - g;
    if (c == 1) return 0.5f;
    if (c == 0) return t >= 0.5f ? 1.0f : 0.0f;
    const float k = (1 - 2 * t) * (1 / c - 2);
    return t < 0.5f ? t / (k + 1) : (k - t) / (k - 1);
}

void FillContrastLut(float g, CIplLut& table)
{
    // The curve is defined for g from 0 to 1, the contrast settings -100 to 100; beyond, its denominator
    // passes through 0 and a value would be no number of the table.
    g = std::fmin(std::fmax(g, 0.0f), 1.0f);
    for (int i = 0; i < 256; ++i)
        table.SetValue(i, int(GainCurve(float(i) * 0.003921569f, g) * 255));
}
