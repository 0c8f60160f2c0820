/*
 * Folds a photo's five colour settings into one matrix, so that a single pass over the pixels
 * applies them all. ColorAdjustmentMatrix starts from the scale-up and colour conversion matrices
 * and multiplies each adjustment in on the right. As pixels are column vectors, the rightmost
 * factor acts first: scale down, convert to luma and colour differences, adjust, convert back,
 * scale up. With every setting at 0 the adjustments are identities and the result is the identity
 * but for rounding.
 */
#include "imaging/ColorMatrix.h"

#include <algorithm>
#include <cmath>

// clang-format off
const ColorMatrix ScaleUpMatrix = {
    247.1f, 0,      0,      0,
    0,      247.1f, 0,      0,
    0,      0,      247.1f, 0,
    0,      0,      0,      1};

// Takes (luma, B - luma, R - luma) back to B, G, R. The green row follows from the luma weights:
// 0.114 / 0.587 = 0.194 and 0.299 / 0.587 = 0.509.
const ColorMatrix YccToBgrMatrix = {
    1, 1,       0,       0,
    1, -0.194f, -0.509f, 0,
    1, 0,       1,       0,
    0, 0,       0,       1};

const ColorMatrix BgrToYccMatrix = {
    0.114f,  0.587f,  0.299f,  0,
    0.886f,  -0.587f, -0.299f, 0,
    -0.114f, -0.587f, 0.701f,  0,
    0,       0,       0,       1};

// Not the exact reciprocal of 247.1: the pair is what the station's colours were tuned with.
const ColorMatrix ScaleDownMatrix = {
    0.004047f, 0,         0,         0,
    0,         0.004047f, 0,         0,
    0,         0,         0.004047f, 0,
    0,         0,         0,         1};
// clang-format on

namespace {

// A setting beyond -100..100 (a damaged row) counts as its end of the range: below -100 a square root of a
// negative factor would make every entry no number.
float Setting(int value)
{
    // -100 gives 0, 0 gives 1 and 100 gives 2.
    return float(std::clamp(value, -100, 100)) / 100.0f + 1.0f;
}

} // namespace

void BrightnessMatrix(float k, ColorMatrix& out)
{
    const float s = std::sqrt(k);
    out = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
}

void SaturationMatrix(float k, ColorMatrix& out)
{
    // Luma is left alone and both colour differences are scaled, so k = 0 gives grey.
    out = {1, 0, 0, 0, 0, k, 0, 0, 0, 0, k, 0, 0, 0, 0, 1};
}

// clang-format off
void RedBalanceMatrix(float k, ColorMatrix& out)
{
    // a is 0 at k = 1, which makes the matrix the identity. The entries are a gain of 1 + a on
    // red, less 0.299a on the first three diagonal entries, so a neutral pixel keeps its luma:
    // with k = 1.44, a = 0.2 and its R - luma becomes 0.14 of the luma.
    const float a = std::sqrt(k) - 1;
    out = {1,           0,              0.299f * a,     0,
           -0.299f * a, 1 - 0.299f * a, -0.299f * a,    0,
           0.701f * a,  0,              1 + 0.402f * a, 0,
           0,           0,              0,              1};
}

void GreenBalanceMatrix(float k, ColorMatrix& out)
{
    const float a = std::sqrt(k) - 1;
    out = {1,           -0.114f * a,    0.299f * a,     0,
           -0.587f * a, 1 - 0.473f * a, 0.299f * a,     0,
           -0.587f * a, 0.114f * a,     1 - 0.288f * a, 0,
           0,           0,              0,              1};
}

void BlueBalanceMatrix(float k, ColorMatrix& out)
{
    const float a = std::sqrt(k) - 1;
    out = {1,           0.114f * a,     0,              0,
           0.886f * a,  1 + 0.772f * a, 0,              0,
           -0.114f * a, -0.114f * a,    1 - 0.114f * a, 0,
           0,           0,              0,              1};
}
// clang-format on

void MultiplyMatrix4(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& out)
{
    // Built apart from out, since PostMultiplyMatrix4 passes the same matrix as a and out.
    ColorMatrix product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * r + k] * b[4 * k + c];
            product[4 * r + c] = sum;
        }
    out = product;
}

void PostMultiplyMatrix4(ColorMatrix& m, const ColorMatrix& n)
{
    MultiplyMatrix4(m, n, m);
}

void ColorAdjustmentMatrix(int red, int green, int blue, int saturation, int brightness, ColorMatrix& out)
{
    MultiplyMatrix4(ScaleUpMatrix, YccToBgrMatrix, out);
    ColorMatrix step;
    // step can be reused without clearing because each builder assigns all 16 entries.
    RedBalanceMatrix(Setting(red), step);
    PostMultiplyMatrix4(out, step);
    GreenBalanceMatrix(Setting(green), step);
    PostMultiplyMatrix4(out, step);
    BlueBalanceMatrix(Setting(blue), step);
    PostMultiplyMatrix4(out, step);
    SaturationMatrix(Setting(saturation), step);
    PostMultiplyMatrix4(out, step);
    BrightnessMatrix(Setting(brightness), step);
    PostMultiplyMatrix4(out, step);
    PostMultiplyMatrix4(out, BgrToYccMatrix);
    PostMultiplyMatrix4(out, ScaleDownMatrix);
}
