/*
 * Checks premultiplying and "over" compositing on images one row high, against bytes worked out by
 * hand. The alpha comes from the source's fourth channel in one case and from a separate mask in
 * another, and a call with neither must be refused. Channels lie in the order B, G, R, A.
 */
#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

namespace {

// A negative alpha leaves the fourth byte unwritten, which three-channel images need: there p[3]
// would belong to the next pixel or lie past the row.
void SetPixel(const TestImage& image, int x, int y, int b, int g, int r, int a = -1)
{
    unsigned char* p = image.At(x, y);
    p[0] = static_cast<unsigned char>(b);
    p[1] = static_cast<unsigned char>(g);
    p[2] = static_cast<unsigned char>(r);
    if (a >= 0) p[3] = static_cast<unsigned char>(a);
}

TEST(IplAlpha, PremultiplyScalesColoursByAlpha)
{
    TestImage image(3, 1, 4);
    SetPixel(image, 0, 0, 255, 100, 3, 128);
    SetPixel(image, 1, 0, 200, 201, 202, 0);
    SetPixel(image, 2, 0, 17, 18, 19, 255);
    // With -1 the alpha is read from the image itself. In the first pixel 100 * 128 / 255 = 50.2
    // gives 50 and 3 * 128 / 255 = 1.5 gives 2, so truncation would fail.
    iplPreMultiplyAlpha(image.get(), -1);
    const int expected[3][4] = {{128, 50, 2, 128}, {0, 0, 0, 0}, {17, 18, 19, 255}}; // round(c * a / 255)
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(image.At(x, 0)[c], expected[x][c]) << x << "," << c;
}

TEST(IplAlpha, PremultipliedOverKeepsTheTargetWhereTheSourceIsClear)
{
    TestImage a(3, 1, 4), target(3, 1, 3);
    SetPixel(a, 0, 0, 100, 50, 0, 128); // premultiplied half-opaque
    SetPixel(a, 1, 0, 0, 0, 0, 0);
    // Colours above their alpha are not truly premultiplied; they are here to force saturation.
    // Blue is 250 + round(200 * 55 / 255) = 250 + 43 = 293, held at 255.
    SetPixel(a, 2, 0, 250, 250, 250, 200);
    for (int x = 0; x < 3; ++x)
        SetPixel(target, x, 0, 200, 100, 255);
    // The target is also the background, so each pixel must be read before it is overwritten.
    iplAlphaComposite(a.get(), target.get(), target.get(), IPL_COMPOSITE_OVER, nullptr, true);
    // src + round(dst * (255 - a) / 255), saturated.
    const int expected[3][3] = {{100 + 100, 50 + 50, 0 + 127}, {200, 100, 255}, {255, 250 + 22, 255}};
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(target.At(x, 0)[c], std::min(expected[x][c], 255)) << x << "," << c;
}

TEST(IplAlpha, StraightOverWithASeparateMaskAndTargetAlpha)
{
    TestImage a(2, 1, 3), b(2, 1, 4), dst(2, 1, 4), mask(2, 1, 1);
    SetPixel(a, 0, 0, 255, 0, 100);
    SetPixel(a, 1, 0, 10, 20, 30);
    SetPixel(b, 0, 0, 0, 255, 200, 100);
    SetPixel(b, 1, 0, 90, 80, 70, 255);
    // 51 is a fifth of 255, so red is 100 / 5 + 200 * 4 / 5 = 180 and alpha is 51 + 100 * 4 / 5 =
    // 131.
    mask.At(0, 0)[0] = 51;
    mask.At(1, 0)[0] = 255;
    iplAlphaComposite(a.get(), b.get(), dst.get(), IPL_COMPOSITE_OVER, mask.get(), false);
    // (A * m + B * (255 - m)) / 255 rounded; alpha m + B.a * (255 - m) / 255.
    const int expected[2][4] = {{51, 204, 180, 51 + 80}, {10, 20, 30, 255}};
    for (int x = 0; x < 2; ++x)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(dst.At(x, 0)[c], expected[x][c]) << x << "," << c;
}

TEST(IplAlpha, OverWithoutAnyAlphaIsRefused)
{
    TestImage a(2, 1, 3, 7), b(2, 1, 3, 9);
    // The status is cleared first, so that the error read below comes from this call.
    iplSetErrStatus(IPL_StsOk);
    iplAlphaComposite(a.get(), b.get(), b.get(), IPL_COMPOSITE_OVER, nullptr, true);
    EXPECT_EQ(iplGetErrStatus(), IPL_StsBadArg);
    // A refused call must leave the target's fill of 9 alone.
    EXPECT_EQ(b.At(1, 0)[2], 9);
    iplSetErrStatus(IPL_StsOk);
}

} // namespace
