/*
 * Converts one row of pixels between channel orders and sample widths. The converters pass a
 * per-pixel lambda to ForEachTarget, which does the stepping and supplies the source pixel index
 * and the target address; the lambda turns that index into a byte offset for its own layout. All
 * share one signature, so a caller can hold any of them as a RowConverter, and arguments a layout
 * does not need stay unnamed.
 */
#include "imaging/RowConverters.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Calls pixel(source pixel index, target pixel) for count / step target pixels. A step below 1 counts as 1.
template <int TargetBytes, class Pixel> void ForEachTarget(BYTE* dst, int count, int step, Pixel pixel)
{
    step = std::max(step, 1);
    // The division drops a remainder: count 10 with step 3 writes 3 pixels, from source pixels 0,
    // 3 and 6. A negative count writes nothing.
    const int n = std::max(count, 0) / step;
    for (int i = 0; i < n; ++i)
        pixel(static_cast<std::size_t>(i) * static_cast<std::size_t>(step),
              dst + static_cast<std::size_t>(i) * TargetBytes);
}

BYTE Shifted(unsigned value, int shift)
{
    // Shifting by a negative amount or by 32 and more is undefined, hence the clamp. The cast
    // keeps the low 8 bits: 0xABCD gives 0xAB with shift 8, but 0xBC with shift 4.
    return static_cast<BYTE>(value >> std::clamp(shift, 0, 31));
}

unsigned Sample16(const BYTE* p)
{
    // Copied bytewise because p may be an odd address.
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

void BgrToBgrRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int, int step, int, int, int)
{
    ForEachTarget<3>(dst, count, step, [&](std::size_t x, BYTE* t) { std::memcpy(t, src + 3 * x, 3); });
}

void RgbToBgrRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int, int step, int, int, int)
{
    ForEachTarget<3>(dst, count, step, [&](std::size_t x, BYTE* t) {
        const BYTE* s = src + 3 * x;
        // Blue is written before red is read, so converting a row in place would lose red.
        t[0] = s[2];
        t[1] = s[1];
        t[2] = s[0];
    });
}

void BgrToBgraRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int, int step, int, int, int)
{
    ForEachTarget<4>(dst, count, step, [&](std::size_t x, BYTE* t) {
        std::memcpy(t, src + 3 * x, 3);
        t[3] = 255;
    });
}

void BgraToBgraRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int, int step, int, int, int)
{
    ForEachTarget<4>(dst, count, step, [&](std::size_t x, BYTE* t) { std::memcpy(t, src + 4 * x, 4); });
}

void BgraToBgrRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int, int step, int, int, int)
{
    ForEachTarget<3>(dst, count, step, [&](std::size_t x, BYTE* t) { std::memcpy(t, src + 4 * x, 3); });
}

void RgbaToBgraRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int, int step, int, int, int)
{
    ForEachTarget<4>(dst, count, step, [&](std::size_t x, BYTE* t) {
        const BYTE* s = src + 4 * x;
        t[0] = s[2];
        t[1] = s[1];
        t[2] = s[0];
        t[3] = s[3];
    });
}

void PaletteToBgrRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int, int step, int, int, int)
{
    // The index is not checked: the palette must reach 3 bytes past 3 times the largest index in
    // the row.
    ForEachTarget<3>(dst, count, step,
                     [&](std::size_t x, BYTE* t) { std::memcpy(t, palette + 3 * src[x], 3); });
}

void PaletteToBgraRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int, int step, int, int,
                      int)
{
    ForEachTarget<4>(dst, count, step, [&](std::size_t x, BYTE* t) {
        std::memcpy(t, palette + 3 * src[x], 3);
        t[3] = 255;
    });
}

void PlanarRgbToBgrRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int sampleOffset, int step, int,
                       int, int)
{
    const std::ptrdiff_t plane = sampleOffset;
    // With a sampleOffset of 1000, pixel 7 takes R from byte 7, G from 1007 and B from 2007.
    ForEachTarget<3>(dst, count, step, [&](std::size_t x, BYTE* t) {
        const BYTE* s = src + x;
        t[0] = s[2 * plane];
        t[1] = s[plane];
        t[2] = s[0];
    });
}

void PlanarRgbShiftToBgrRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int sampleOffset, int step,
                            int shift1, int shift2, int shift3)
{
    const std::ptrdiff_t plane = sampleOffset;
    ForEachTarget<3>(dst, count, step, [&](std::size_t x, BYTE* t) {
        const BYTE* s = src + x;
        // The target starts with blue while the shifts start with red, so shift3 belongs to t[0].
        t[0] = Shifted(s[2 * plane], shift3);
        t[1] = Shifted(s[plane], shift2);
        t[2] = Shifted(s[0], shift1);
    });
}

void Rgb48ToBgrRow(const BYTE* src, BYTE* dst, const BYTE*, int count, int, int step, int shift1, int shift2,
                   int shift3)
{
    ForEachTarget<3>(dst, count, step, [&](std::size_t x, BYTE* t) {
        const BYTE* s = src + 6 * x;
        t[0] = Shifted(Sample16(s + 4), shift3);
        t[1] = Shifted(Sample16(s + 2), shift2);
        t[2] = Shifted(Sample16(s), shift1);
    });
}
