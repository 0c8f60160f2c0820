/*
 * Tests how a warp places one image in another. WarpInto takes a matrix in units of image height
 * with the origin at the centre, rewrites it in place to pixel units and samples the source ROI
 * through it. WarpCompositeOnto blends a premultiplied image over the target, and CompositeOnto
 * and ResizeTo stretch one ROI over another. Filling a target with a known value beforehand shows
 * which pixels were left alone. Row 0 is the bottom row.
 */
#include "imaging/tests/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr BYTE kSentinel = 7;

// A 100x50 ROI at (10, 5) of a 120x60 picture holding the ramp 2x + 1 in blue and 4y + 3 in green; 255 around
// it.
void PaintRampRoi(CImage& source)
{
    // The 255 border is brighter than anything in the ramp, whose top values 2 x 99 + 1 and 4 x 49
    // + 3 are both 199, so a sample that reaches outside the ROI shows.
    ASSERT_TRUE(source.Create(120, 60, FALSE, TRUE, 255));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            BYTE* p = PixelAt(source, x + 10, y + 5);
            p[0] = BYTE(2 * x + 1);
            p[1] = BYTE(4 * y + 3);
            p[2] = 0;
        }
    ASSERT_TRUE(source.SetROI(0, 10, 5, 100, 50));
}

TEST(WarpInto, IdentityScalesTheRoiToFillTheTarget)
{
    CImage source, target;
    PaintRampRoi(source);
    ASSERT_TRUE(target.Create(400, 200, FALSE, TRUE, kSentinel));
    target.SetROI(0, 0, 0, 10, 10);
    AffineMatrix m;
    CImage::BuildTransform(1, 1, 0, 0, 0, m);
    source.WarpInto(m, target);
    // m now holds pixel units: a ROI 50 pixels high filling 200 rows gives a scale of 4, and the
    // offsets are 200 - 4 x 60 = -40 and 100 - 4 x 30 = -20.
    EXPECT_EQ(m[0][0], 4);
    EXPECT_EQ(m[0][2], -40); // the ROI centre (60, 30) x 4 lands on the target centre (200, 100)
    EXPECT_EQ(m[1][2], -20);
    EXPECT_EQ(target.GetROIRect().right, 400);
    // Linear sampling reproduces a linear ramp, so the expected bytes follow directly from u and
    // v. At x = 2, u = 0.625 - 0.5 = 0.125 and blue is 1.25; a difference of 1 is left for
    // rounding.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            // Target pixel centre (x + 0.5) / 4 in ROI units, sampled linearly at half a pixel back, edges
            // held.
            const double u = std::clamp((x + 0.5) / 4 - 0.5, 0.0, 99.0);
            const double v = std::clamp((y + 0.5) / 4 - 0.5, 0.0, 49.0);
            const BYTE* p = PixelAt(target, x, y);
            ASSERT_NEAR(p[0], 2 * u + 1, 1.0) << x << "," << y;
            ASSERT_NEAR(p[1], 4 * v + 3, 1.0) << x << "," << y;
            ASSERT_EQ(p[2], 0) << x << "," << y;
        }
}

TEST(WarpInto, OffsetsAreTargetHeightsFromTheCentreAndTheRestIsKept)
{
    CImage source, target;
    ASSERT_TRUE(source.Create(10, 10, FALSE, TRUE, 200));
    ASSERT_TRUE(target.Create(300, 100, FALSE, TRUE, kSentinel));
    AffineMatrix m;
    // Half the target height, centred 0.5 heights right of and 0.25 above the centre: x 175..225, y 50..100.
    CImage::BuildTransform(0.5f, 0.5f, 0, 0.5f, 0.25f, m);
    source.WarpInto(m, target);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool inside = x >= 175 && x < 225 && y >= 50;
            ASSERT_EQ(PixelAt(target, x, y)[0], inside ? 200 : kSentinel) << x << "," << y;
        }
}

// Exact equality is possible because the snapped quarter turn carries pixel centres onto pixel
// centres, so no neighbour gets any weight. The picture is square so that the turned image fills
// the target at scale 1.
TEST(WarpInto, QuarterTurnOfASquareEqualsRotate)
{
    CImage source, warped, turned;
    ASSERT_TRUE(source.Create(6, 6, FALSE, FALSE, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 3; ++c)
                PixelAt(source, x, y)[c] = BYTE(40 * c + 6 * y + x);
    ASSERT_TRUE(warped.Create(6, 6, FALSE, TRUE, kSentinel));
    AffineMatrix m;
    CImage::BuildTransform(1, 1, 1.5708f, 0, 0, m);
    source.WarpInto(m, warped);
    ASSERT_EQ(source.Rotate(turned, 90), 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(PixelAt(warped, x, y)[c], PixelAt(turned, x, y)[c]) << x << "," << y;
}

// The Sony driver turns a sheet with the matrix (0, -s, 0, s, 0, 0), s the turned image's aspect ratio.
TEST(WarpInto, DriverTurnOfAnUprightSheetIsExact)
{
    CImage sheet, warped, turned;
    ASSERT_TRUE(sheet.Create(8, 4, FALSE, FALSE, 0));
    PaintBrightTopLeft(sheet);
    // A second mark, in red at the bottom right, tells a turn from a mirror image, which one
    // bright quadrant alone could not.
    PixelAt(sheet, 7, 0)[2] = 99;
    ASSERT_TRUE(warped.Create(4, 8, FALSE, TRUE, kSentinel));
    // s is 4 / 8 = 0.5. The sheet is 8 / 4 = 2 units wide, and 2 x 0.5 fills the target's height
    // of 1, so one source pixel becomes exactly one target pixel.
    const double s = warped.GetAspectRatio();
    AffineMatrix m = {{0, -s, 0}, {s, 0, 0}};
    sheet.WarpInto(m, warped);
    ASSERT_EQ(sheet.Rotate(turned, -90), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(PixelAt(warped, x, y)[c], PixelAt(turned, x, y)[c]) << x << "," << y;
    EXPECT_EQ(BrightQuadrant(warped), 2);    // top-left turned counter-clockwise: bottom-left
    EXPECT_EQ(PixelAt(warped, 3, 7)[2], 99); // bottom-right turned counter-clockwise: top-right
}

TEST(WarpInto, PositiveAnglesTurnClockwiseOnThePicture)
{
    CImage source, target;
    ASSERT_TRUE(source.Create(40, 40, FALSE, FALSE, 0));
    PaintBrightTopLeft(source);
    ASSERT_TRUE(target.Create(40, 40, FALSE, FALSE, 0));
    AffineMatrix m;
    CImage::BuildTransform(1, 1, 1.5708f, 0, 0, m);
    source.WarpInto(m, target);
    EXPECT_EQ(BrightQuadrant(target), 1);
}

TEST(WarpCompositeOnto, PlacementEntirelyOutsideDrawsNothing)
{
    CImage icon, target;
    ASSERT_TRUE(icon.Create(20, 20, TRUE, TRUE, 255));
    ASSERT_TRUE(target.Create(100, 50, FALSE, TRUE, kSentinel));
    ASSERT_TRUE(target.SetROI(0, 3, 4, 5, 6));
    // Offsets count in target heights: x = 3 is 150 pixels right of the centre at 50, far past the
    // width of 100. When nothing is drawn the target's ROI must stay as it was set, whereas a
    // placement that draws leaves it on the box it used.
    for (auto [x, y] : {std::pair{3.0f, 0.0f}, std::pair{-3.0f, 0.0f}, std::pair{0.0f, 2.0f},
                        std::pair{0.0f, -2.0f}, std::pair{5.0f, 5.0f}}) {
        AffineMatrix m;
        CImage::BuildTransform(0.5f, 0.5f, 0.3f, x, y, m);
        icon.WarpCompositeOnto(m, target);
        const RECT roi = target.GetROIRect();
        EXPECT_EQ(roi.left, 3);
        EXPECT_EQ(roi.top, 4);
        EXPECT_EQ(roi.right, 8);
        EXPECT_EQ(roi.bottom, 10);
    }
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(PixelAt(target, x, y)[0], kSentinel);
}

TEST(WarpCompositeOnto, HugeZoomDrawsNothing)
{
    CImage icon, target;
    ASSERT_TRUE(icon.Create(20, 20, TRUE, TRUE, 255));
    ASSERT_TRUE(target.Create(100, 50, FALSE, TRUE, kSentinel));
    AffineMatrix m;
    // 1.02 to the power 5000 is about 1e43, beyond the largest float of about 3.4e38, so with IEEE
    // floats the scale arrives as infinity.
    CImage::BuildTransform(float(std::pow(1.02, 5000)), 1, 0, 0, 0, m);
    icon.WarpCompositeOnto(m, target);
    EXPECT_EQ(PixelAt(target, 50, 25)[0], kSentinel);
}

// A premultiplied icon, half transparent, whose crop must not apply: it lands whole, its centre 2 pixels up
// and right of the placement point, composited OVER what was there.
TEST(WarpCompositeOnto, WholeImageCentredTwoPixelsOffAndComposited)
{
    CImage icon, target;
    ASSERT_TRUE(icon.Create(20, 20, TRUE, FALSE, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            BYTE* p = PixelAt(icon, x, y);
            p[0] = 0;
            p[1] = 64;
            p[2] = 128;
            p[3] = 128;
        }
    ASSERT_TRUE(icon.SetROI(0, 5, 5, 2, 2));
    ASSERT_TRUE(target.Create(200, 80, FALSE, TRUE, 200));
    AffineMatrix m;
    CImage::BuildTransform(0.25f, 0.25f, 0, 0, 0, m); // 20 target pixels high
    icon.WarpCompositeOnto(m, target);
    EXPECT_EQ(icon.GetROIRect().right, 20);
    // Centre (100 + 2, 40 + 2): bounds 92..112 and 32..52, a temporary of 21 x 21.
    const RECT roi = target.GetROIRect();
    EXPECT_EQ(roi.left, 92);
    EXPECT_EQ(roi.top, 32);
    EXPECT_EQ(roi.right, 92 + 21);
    EXPECT_EQ(roi.bottom, 32 + 21);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
            // The box is one pixel wider and higher than the icon, so column 112 and row 52 lie
            // inside the ROI yet must keep 200.
            const bool inside = x >= 92 && x < 112 && y >= 32 && y < 52;
            const BYTE* p = PixelAt(target, x, y);
            // src + dst x (255 - 128) / 255 = src + 100 (rounded from 99.6)
            ASSERT_EQ(p[0], inside ? 0 + 100 : 200) << x << "," << y;
            ASSERT_EQ(p[2], inside ? 128 + 100 : 200) << x << "," << y;
        }
}

TEST(CompositeOnto, FrameStretchedOverTheTargetRoi)
{
    CImage frame, print;
    ASSERT_TRUE(frame.Create(2, 2, TRUE, FALSE, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            BYTE* p = PixelAt(frame, x, y);
            const bool opaque = x == 0; // an opaque left half, a clear right half
            p[0] = p[1] = p[2] = opaque ? 10 : 0;
            p[3] = opaque ? 255 : 0;
        }
    ASSERT_TRUE(print.Create(40, 20, FALSE, TRUE, 150));
    ASSERT_TRUE(print.SetROI(0, 10, 0, 20, 20));
    frame.CompositeOnto(print);
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(PixelAt(print, 5, y)[0], 150);  // outside the ROI
        // Each frame pixel covers 10 of the ROI's 20 columns. With linear sampling column 12 reads
        // at 2.5 / 10 - 0.5 = -0.25 and column 27 at 1.25, both beyond the outer pixel centres and
        // so clear of the blend between the halves.
        EXPECT_EQ(PixelAt(print, 12, y)[1], 10);  // the opaque half
        EXPECT_EQ(PixelAt(print, 27, y)[2], 150); // the clear half
        EXPECT_EQ(PixelAt(print, 35, y)[0], 150);
    }
}

TEST(ResizeTo, StretchesRoiOntoRoiAlphaIncluded)
{
    CImage source, target;
    ASSERT_TRUE(source.Create(4, 4, TRUE, TRUE, 255));
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
            PixelAt(source, x, y)[3] = 60;
    ASSERT_TRUE(source.SetROI(0, 1, 1, 2, 2));
    ASSERT_TRUE(target.Create(10, 10, TRUE, TRUE, 1));
    ASSERT_TRUE(target.SetROI(0, 2, 2, 6, 6));
    source.ResizeTo(target);
    // The corner would come out above 60 if sampling took in the 255 around the source ROI.
    EXPECT_EQ(PixelAt(target, 2, 2)[3], 60);
    EXPECT_EQ(PixelAt(target, 7, 7)[3], 60);
    EXPECT_EQ(PixelAt(target, 8, 8)[3], 1);
    EXPECT_EQ(PixelAt(target, 1, 5)[0], 1);
}

} // namespace
