#pragma once
// Pixel-row converters shared by the image readers and writers. Each writes count / step target pixels,
// taking every step-th source pixel. Palettes hold 3 bytes per entry in the order B, G, R. The sample offset
// is the distance in bytes between the planes of the planar forms; the shifts bring wider samples to 8 bits
// (R, G, B in that order).
#include "platform/win/WinTypes.h"

using RowConverter = void (*)(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset,
                              int step, int shift1, int shift2, int shift3);

void BgrToBgrRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                 int shift1, int shift2, int shift3);
void RgbToBgrRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                 int shift1, int shift2, int shift3);
void BgrToBgraRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                  int shift1, int shift2, int shift3);
void BgraToBgraRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                   int shift1, int shift2, int shift3);
void BgraToBgrRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                  int shift1, int shift2, int shift3);
void RgbaToBgraRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                   int shift1, int shift2, int shift3);
void PaletteToBgrRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                     int shift1, int shift2, int shift3);
void PaletteToBgraRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                      int shift1, int shift2, int shift3);
// R at x, G at x + sampleOffset, B at x + 2 x sampleOffset.
void PlanarRgbToBgrRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                       int shift1, int shift2, int shift3);
void PlanarRgbShiftToBgrRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset,
                            int step, int shift1, int shift2, int shift3);
// Interleaved 16-bit R, G, B samples in the machine's byte order.
void Rgb48ToBgrRow(const BYTE* src, BYTE* dst, const BYTE* palette, int count, int sampleOffset, int step,
                   int shift1, int shift2, int shift3);
