/*
 * Measures a rectangle whatever the order of its edges, and puts swapped edges in order.
 */
#include "imaging/FRect.h"

#include <cmath>
#include <utility>

float CFRect::Width() const
{
    return std::fabs(right - left);
}

float CFRect::Height() const
{
    return std::fabs(top - bottom);
}

void CFRect::Normalize()
{
    if (left > right) std::swap(left, right);
    if (bottom > top) std::swap(top, bottom);
}
