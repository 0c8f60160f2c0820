#pragma once
// Conversions of the composition engine between its float units and the steppers' whole values.
#include <algorithm>
#include <climits>
#include <cmath>

// Truncated toward zero. Values reach here from records and from divisions by aspect ratios, so one beyond
// the int range, or none at all, is bounded first; the steppers' ranges then clamp it.
inline int TruncateToInt(double value)
{
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}
