#pragma once
// Counts kept in the archive's 32-bit columns add up without wrapping round: a sum stops at the column's
// ends.
#include "platform/win/WinTypes.h"

#include <algorithm>
#include <cstdint>

inline LONG ClampedSum(LONG a, LONG b)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
}
