#pragma once
// 4x4 colour matrices in 32-bit float, row-major (entry [r][c] at 4r + c), acting on a pixel as the column
// vector (B, G, R, A). The balance matrices work on luma and colour differences; a photo's settings
// (-100..100 each) become one colour twist through ColorAdjustmentMatrix.
#include <array>

using ColorMatrix = std::array<float, 16>;

extern const ColorMatrix ScaleUpMatrix;
extern const ColorMatrix YccToBgrMatrix;
extern const ColorMatrix BgrToYccMatrix;
extern const ColorMatrix ScaleDownMatrix;

// k = setting / 100 + 1.
void BrightnessMatrix(float k, ColorMatrix& out);
void SaturationMatrix(float k, ColorMatrix& out);
void RedBalanceMatrix(float k, ColorMatrix& out);
void GreenBalanceMatrix(float k, ColorMatrix& out);
void BlueBalanceMatrix(float k, ColorMatrix& out);

void MultiplyMatrix4(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& out); // out = a x b
void PostMultiplyMatrix4(ColorMatrix& m, const ColorMatrix& n);                     // m = m x n

void ColorAdjustmentMatrix(int red, int green, int blue, int saturation, int brightness, ColorMatrix& out);
