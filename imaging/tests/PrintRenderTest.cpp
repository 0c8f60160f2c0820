/*
 * Renders prints through CLayoutPhoto::Render and checks their size and pixels against values
 * worked out from the layout's settings. The fixture writes the starter resource tree into a
 * temporary folder; a test then makes its photo file, sets the layout's fields, renders at a
 * chosen size and samples the print. Photos are made of flat areas, so that a sample taken a few
 * pixels inside one has a known colour in spite of JPEG loss. Rows count upwards from the bottom
 * in the print checks, so a larger y is higher up. Whole prints are compared byte for byte only
 * with other renders.
 */
#include "imaging/JpegFile.h"
#include "imaging/LayoutPhoto.h"
#include "imaging/SheetTemplate.h"
#include "imaging/tests/TestPictures.h"
#include "platform/testing/TempFolder.h"
#include "resources/starter/ResourceTree.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

using resource_tree::Colour;

// JPEG files keep flat colours within a few steps.
constexpr int kTolerance = 6;

// Compares in B, G, R order and leaves a fourth channel unread. The limit is inclusive and holds
// for each channel alone; a tolerance of 0 asks for the exact colour, for areas that did not come
// out of a JPEG file.
bool Near(const BYTE* p, Colour c, int tolerance = kTolerance)
{
    return std::abs(p[0] - c.b) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
           std::abs(p[2] - c.r) <= tolerance;
}

// Quadrant colours of the test photos: top-left, top-right, bottom-left, bottom-right.
constexpr Colour kQuadrants[4] = {{30, 30, 220}, {30, 200, 30}, {210, 40, 40}, {40, 210, 210}};

// v counts upwards from the bottom edge, so the lower half takes indices 2 and 3. In a 300 x 200
// photo (10, 190) gives 0 + 0, the top left, and (200, 50) gives 1 + 2 = 3, the bottom right. A
// point exactly on a middle line belongs to the right or upper half.
int QuadrantOf(double u, double v, double w, double h)
{
    return (u < w / 2 ? 0 : 1) + (v < h / 2 ? 2 : 0);
}

// A photo file of four flat quadrants, with an opaque alpha channel when asked.
std::string WritePhoto(const std::string& path, int w, int h, bool alpha)
{
    CImage photo;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string cannot do.
    EXPECT_TRUE(photo.Create(w, h, alpha ? TRUE : FALSE));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = PixelAt(photo, x, y);
            // Taken at the pixel's centre, the way the reference print below samples: column 149
            // of 300 is at 149.5 and still left, column 150 at 150.5 is right.
            const Colour c = kQuadrants[QuadrantOf(x + 0.5, y + 0.5, w, h)];
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
            if (alpha) p[3] = 255;
        }
    EXPECT_TRUE(SaveJpeg(photo, path, 100));
    return path;
}

// Copies whole rows as stored, padding included, so two prints are equal only if their padding
// bytes agree too.
std::vector<BYTE> Bytes(const CImage& image)
{
    const BYTE* bits = image.GetBits();
    return std::vector<BYTE>(bits, bits + std::size_t(image.GetRowBytes()) * image.GetHeight());
}

class PrintRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stands for an aspect ratio of 1.5, on which the tests that leave m_fAspectRatio alone
        // rely: a print asked for at 600 comes out 600 x 400.
        m_test.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1500);
        ASSERT_TRUE(resource_tree::Write(m_folder.Path()));
    }

    // Joined without a separator: the folder's path already ends in a slash.
    std::string Resource(const char* name) const { return m_folder.Path() + name; }

    TestApp m_test;
    TempFolder m_folder;
};

TEST_F(PrintRenderTest, PrintSizeFollowsTheAspectRatio)
{
    // The size passed to Render is the longer side. At 1.5 the width is 1500 and the height 1500 /
    // 1.5 = 1000; at 0.75 the height is 1000 and the width 1000 * 0.75 = 750.
    struct Case
    {
        float aspect;
        int nWidth, width, height;
    } const cases[] = {{1.5f, 1500, 1500, 1000}, {0.75f, 1000, 750, 1000}, {1.0f, 640, 640, 640}};
    for (const Case& c : cases) {
        CLayoutPhoto photo;
        photo.m_fAspectRatio = c.aspect;
        CImage print;
        photo.Render(c.nWidth, print, 0);
        EXPECT_EQ(print.GetWidth(), c.width) << c.aspect;
        EXPECT_EQ(print.GetHeight(), c.height) << c.aspect;
        EXPECT_EQ(print.GetChannels(), 3);
    }
}

TEST_F(PrintRenderTest, AspectRatioThatIsNoPositiveNumberGivesNoPrint)
{
    // The last value is positive, but a width of 1000 * 1e-30 comes to no pixel at all, so it has
    // to end like the others.
    const float bad[] = {0.0f,
                         -1.5f,
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         1e-30f};
    for (float aspect : bad) {
        CLayoutPhoto photo;
        photo.m_fAspectRatio = aspect;
        CImage print;
        // The print starts out valid, so that an invalid one afterwards shows that Render emptied
        // it and did not just return early.
        ASSERT_TRUE(print.Create(4, 4));
        photo.Render(1000, print, 0);
        EXPECT_FALSE(print.IsValid()) << aspect;
    }
}

TEST_F(PrintRenderTest, MissingBackgroundAndMissingPhotoLeaveAWhitePrint)
{
    CLayoutPhoto photo;
    // Both paths are set but lead to no file. An empty photo path is another case: it draws a grey
    // placeholder.
    photo.m_strPath = m_folder.Path() + "no-photo.jpg";
    photo.m_strBgImageName = m_folder.Path() + "no-background.jpg";
    CImage print;
    photo.Render(300, print, 0);
    ASSERT_EQ(print.GetWidth(), 300);
    for (int y = 0; y < print.GetHeight(); ++y)
        for (int x = 0; x < print.GetWidth(); ++x)
            ASSERT_TRUE(Near(PixelAt(print, x, y), {255, 255, 255}, 0)) << x << "," << y;
}

TEST_F(PrintRenderTest, EmptyPathPlacesAGreyPlaceholderOnTheBackground)
{
    CLayoutPhoto photo; // 75 x 50 placeholder: aspect 1.5 at zoom -35 is about half the print's height
    photo.m_strBgImageName = Resource(resource_tree::kBackgroundBlue);
    photo.m_nZoom = -35;
    photo.m_nImageX = 250;
    CImage print;
    photo.Render(600, print, 0);
    ASSERT_EQ(print.GetHeight(), 400);
    // 1.02^-35 is about 0.5, so the placeholder is about 200 pixels high and, at 1.5, 300 wide.
    const double side = std::pow(1.02, -35) * 400; // the placeholder's height on the print
    // Offsets are thousandths of the print's height, along x as well: 250 gives 0.25 * 400 = 100
    // pixels right of the middle, x = 400.
    const double cx = 300 + 0.25 * 400;
    EXPECT_TRUE(Near(PixelAt(print, int(cx), 200), {192, 192, 192}, 0));
    // Half the width is side * 0.75, about 150, so the right edge is near x = 550 and the upper
    // one near y = 300. The probes stand 3 pixels inside and 3 outside, which pins down both size
    // and position.
    EXPECT_TRUE(Near(PixelAt(print, int(cx + side * 0.75 - 3), int(200 + side / 2 - 3)), {192, 192, 192}, 0));
    EXPECT_TRUE(Near(PixelAt(print, int(cx + side * 0.75 + 3), 200), resource_tree::kBackgroundColour));
    EXPECT_TRUE(Near(PixelAt(print, int(cx), int(200 + side / 2 + 3)), resource_tree::kBackgroundColour));
    EXPECT_TRUE(Near(PixelAt(print, 10, 10), resource_tree::kBackgroundColour));
}

TEST_F(PrintRenderTest, ContrastAtItsEndsFlattensOrThresholds)
{
    // A photo of the print's aspect at zoom 0 fills the print: left half 100, right half 160.
    CImage photoImage;
    ASSERT_TRUE(photoImage.Create(300, 200));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            std::fill_n(PixelAt(photoImage, x, y), 3, BYTE(x < 150 ? 100 : 160));
    const std::string path = m_folder.Path() + "levels.jpg";
    ASSERT_TRUE(SaveJpeg(photoImage, path, 100));

    // Contrast, then the levels expected from 100 and 160: -100 draws both to 127, 100 drives them
    // apart to 0 and 255, and 0 keeps them.
    const std::pair<int, std::pair<int, int>> cases[] = {
        {-100, {127, 127}}, {100, {0, 255}}, {0, {100, 160}}};
    for (const auto& [contrast, levels] : cases) {
        CLayoutPhoto photo;
        photo.m_strPath = path;
        photo.m_nContrast = contrast;
        CImage print;
        photo.Render(600, print, 0);
        // At both ends the small JPEG deviations vanish, since every nearby level maps to the same
        // result, so the match must be exact. Only contrast 0 passes them on.
        const int tolerance = contrast == 0 ? kTolerance : 0;
        // Columns 100 and 500 are far from the border between the halves at 300, and the rows keep
        // clear of the print's edges.
        for (int y = 10; y < 390; y += 20) {
            EXPECT_TRUE(Near(PixelAt(print, 100, y),
                             {BYTE(levels.first), BYTE(levels.first), BYTE(levels.first)}, tolerance))
                << contrast << " " << int(PixelAt(print, 100, y)[0]);
            EXPECT_TRUE(Near(PixelAt(print, 500, y),
                             {BYTE(levels.second), BYTE(levels.second), BYTE(levels.second)}, tolerance))
                << contrast << " " << int(PixelAt(print, 500, y)[0]);
        }
    }
}

// The top-left quadrant cropped out of a photo of the print's aspect fills the whole print at zoom 0, with or
// without alpha in the photo file, and with or without a colour setting.
TEST_F(PrintRenderTest, CropFillsThePrintAlsoForPhotosWithAlpha)
{
    for (bool alpha : {false, true}) {
        const std::string path =
            WritePhoto(m_folder.Path() + (alpha ? "alpha.jpg" : "plain.jpg"), 300, 200, alpha);
        for (int brightness : {0, 1}) {
            CLayoutPhoto photo;
            photo.m_strPath = path;
            photo.m_nBrightness = brightness;
            // Thousandths of the photo's height in its normalised frame (1.5 wide, centre 0, y up).
            photo.m_nCropLeft = -750;
            // Together with the left edge this cuts out 0.75 x 0.5 of the frame, 150 x 100 photo
            // pixels. That is again 1.5, so at zoom 0 it fills the print with no white border.
            photo.m_nCropRight = 0;
            photo.m_nCropTop = 500;
            photo.m_nCropBottom = 0;
            CImage print;
            photo.Render(600, print, 0);
            ASSERT_EQ(print.GetHeight(), 400);
            // Mismatches are counted and checked once, so that a wrong crop gives one message
            // instead of thousands.
            int wrong = 0;
            // Each photo pixel covers 4 print pixels here. The 6 left out at each edge keep blends
            // with neighbouring pixels out, and the 2 extra steps of tolerance leave room for the
            // shift from brightness 1.
            for (int y = 6; y < 394; y += 4)
                for (int x = 6; x < 594; x += 4)
                    wrong += !Near(PixelAt(print, x, y), kQuadrants[0], kTolerance + 2);
            EXPECT_EQ(wrong, 0) << "alpha " << alpha << " brightness " << brightness;
        }
    }
}

// Background, photo (zoomed out, moved), frame and icon with their alpha, against a print worked out here
// from the layout's geometry alone.
TEST_F(PrintRenderTest, FullRenderMatchesAReferenceWorkedOutFromTheLayout)
{
    CLayoutPhoto photo;
    photo.m_strPath = WritePhoto(m_folder.Path() + "photo.jpg", 300, 200, false);
    photo.m_strBgImageName = Resource(resource_tree::kBackgroundBlue);
    photo.m_strFgImageName = Resource(resource_tree::kFrameBlue);
    photo.m_strIconImageName = Resource(resource_tree::kIconSun);
    photo.m_nZoom = -20;
    photo.m_nImageX = 100;
    photo.m_nImageY = -50;
    photo.m_nIconZoom = -60;
    photo.m_nIconX = -450;
    photo.m_nIconY = 250;
    CImage print;
    photo.Render(600, print, 0);
    ASSERT_EQ(print.GetWidth(), 600);
    ASSERT_EQ(print.GetHeight(), 400);

    const double W = 600, H = 400;
    // Photo: the default crop leaves the rightmost column out (x is clamped to the edges, then truncated), so
    // the placed region is 299 x 200 with its centre at (149.5, 100).
    const double k = std::pow(1.02f, -20.0f) * H / 200;
    // 100 and -50 thousandths of the height 400 move the centre by 40 to the right and 20 down, to
    // (340, 180). k above is about 1.35 print pixels per photo pixel.
    const double px = W / 2 + 0.1 * H, py = H / 2 - 0.05 * H;
    // Icon: its height is 1.02^-60 print heights; a composited picture lands 2 pixels up and right.
    const double ki = std::pow(1.02f, -60.0f) * H / resource_tree::kIconSide;
    // -450 and 250 thousandths give 300 - 180 + 2 = 122 and 200 + 100 + 2 = 302. The icon is about
    // 0.305 * 400 = 122 pixels high.
    const double ix = W / 2 - 0.45 * H + 2, iy = H / 2 + 0.25 * H + 2;
    // Frame pixels per print pixel, separate for each axis because the frame is stretched to the
    // print whatever its own proportions.
    const double fx = double(resource_tree::kFrameWidth) / W, fy = double(resource_tree::kFrameHeight) / H;
    constexpr double margin = 3; // pixels this close to an edge are blends of both sides: not compared

    int compared = 0, wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double X = x + 0.5, Y = y + 0.5;
            bool unsure = false;
            // The layers are worked out from the bottom up: background, photo, frame, icon. The
            // order matters, because the half-transparent frame band mixes with whatever colour
            // has been set by then.
            double colour[3] = {double(resource_tree::kBackgroundColour.b),
                                double(resource_tree::kBackgroundColour.g),
                                double(resource_tree::kBackgroundColour.r)};
            auto set = [&](Colour c) { colour[0] = c.b, colour[1] = c.g, colour[2] = c.r; };

            // Goes backwards from the print pixel to the photo: the print's (340, 180) is the
            // region's centre (149.5, 100), and 100 pixels further right is u = 149.5 + 100 / k,
            // about 223.8.
            const double u = 149.5 + (X - px) / k, v = 100 + (Y - py) / k;
            if (u >= 0 && u < 299 && v >= 0 && v < 200) {
                set(kQuadrants[QuadrantOf(u, v, 300, 200)]);
                // Distances to the region's edges and to the lines between quadrants, scaled by k
                // from photo to print pixels. The quadrants meet at 150, the middle of the full
                // 300 columns, not of the 299 placed.
                unsure |=
                    std::min({u, 299 - u, v, 200 - v, std::abs(u - 150), std::abs(v - 100)}) * k < margin;
            } else {
                // The same margin on the outer side: just outside the photo a pixel may still hold
                // some of its colour.
                unsure |= u > -margin / k && u < 299 + margin / k && v > -margin / k && v < 200 + margin / k;
            }

            // Frame, stretched over the print with pixel centres aligned; a frame row from the top.
            const double fu = X * fx, fv = (H - Y) * fy;
            // Distance to the nearest side in frame pixels; from the outside inwards come the
            // solid border, the band and the open middle, which leaves the colour as it is.
            const double edge =
                std::min({fu, resource_tree::kFrameWidth - fu, fv, resource_tree::kFrameHeight - fv});
            const double border = resource_tree::kFrameBorder, band = border + resource_tree::kFrameBand;
            if (edge < border) {
                set(resource_tree::kFrameColour);
            } else if (edge < band) {
                // The band adds a fixed 128 to each channel and lets (255 - alpha) / 255 of the
                // layers below through.
                for (double& c : colour)
                    c = 128 + c * (255 - resource_tree::kFrameBandAlpha) / 255.0;
            }
            // The margin is converted to frame pixels, with one more for the blending between
            // neighbouring frame pixels when it is stretched.
            unsure |= std::abs(edge - border) < margin * fx + 1 || std::abs(edge - band) < margin * fx + 1;

            const double du = (X - ix) / ki, dv = (Y - iy) / ki;
            const double r = std::hypot(du, dv);
            // Comes last, since the icon lies on top of the frame. Outside the radius the icon is
            // transparent and changes nothing.
            if (r < resource_tree::kIconRadius) set(resource_tree::kSunColour);
            unsure |= std::abs(r - resource_tree::kIconRadius) * ki < margin;

            if (unsure) continue;
            ++compared;
            const BYTE* p = PixelAt(print, x, y);
            if (std::abs(p[0] - colour[0]) > kTolerance || std::abs(p[1] - colour[1]) > kTolerance ||
                std::abs(p[2] - colour[2]) > kTolerance) {
                // At most five pixels are reported one by one; the total is checked at the end.
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p[0]) << "," << int(p[1])
                                  << "," << int(p[2]) << ", expected " << colour[0] << "," << colour[1] << ","
                                  << colour[2];
            }
        }
    // Keeps the test from passing with nearly everything masked out: of 240000 pixels more than
    // 200000 must really have been compared.
    EXPECT_GT(compared, 200000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(PrintRenderTest, ALaterPrintTakesTheKeptBackgroundAndFrameAndAReplacedFileIsReadAnew)
{
    // A print large enough for its layers to be kept, its background and frame in files of their own.
    const std::string background = m_folder.Path() + "background.jpg", frame = m_folder.Path() + "frame.jpg";
    const auto place = [](const std::string& from, const std::string& to) {
        // A new file in the place of the old one, as a copy from elsewhere puts it.
        std::filesystem::copy_file(from, to + ".new", std::filesystem::copy_options::overwrite_existing);
        // The rename puts a different file under the old path in one step, so the path alone
        // cannot tell a kept layer that its picture has changed.
        std::filesystem::rename(to + ".new", to);
    };
    place(Resource(resource_tree::kBackgroundShaded), background);
    place(Resource(resource_tree::kFrameBlue), frame);
    CLayoutPhoto layout;
    layout.m_strPath = WritePhoto(m_folder.Path() + "photo.jpg", 400, 300, false);
    layout.m_fAspectRatio = 0.75f;
    // Zoomed out so that background stays visible beside the photo and a change in it reaches the
    // compared bytes.
    layout.m_nZoom = -30;
    layout.m_strBgImageName = background;
    layout.m_strFgImageName = frame;
    const auto render = [](CLayoutPhoto& l) {
        CImage print;
        l.Render(800, print, 0);
        EXPECT_EQ(print.GetWidth(), 600);
        return Bytes(print);
    };
    const std::vector<BYTE> first = render(layout);
    // The same layout must give the same bytes again, whether its layers are read or kept from the
    // first print.
    EXPECT_TRUE(render(layout) == first);

    place(Resource(resource_tree::kBackgroundBlue), background);
    place(Resource(resource_tree::kFrameGold), frame);
    const std::vector<BYTE> replaced = render(layout);
    // Takes the same two pictures from their own paths, so nothing kept under the replaced files'
    // paths can enter the expected print.
    CLayoutPhoto fresh = layout;
    fresh.m_strBgImageName = Resource(resource_tree::kBackgroundBlue);
    fresh.m_strFgImageName = Resource(resource_tree::kFrameGold);
    EXPECT_TRUE(replaced == render(fresh));
    // Shows that the replacement is visible at all; a print still made from the old layers would
    // equal the first one.
    EXPECT_FALSE(replaced == first);
}

TEST_F(PrintRenderTest, ZoomFromADamagedRowLeavesOnlyThatElementOut)
{
    // The scale is 1.02^zoom, so far smaller values than the int limits are already out of range:
    // 1.02^5000 is about 10^43, above the largest float, and 1.02^-6000 about 10^-52, below the
    // smallest.
    for (int zoom : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 5000, -6000}) {
        CLayoutPhoto photo;
        photo.m_strPath = WritePhoto(m_folder.Path() + "photo.jpg", 300, 200, false);
        photo.m_strIconImageName = Resource(resource_tree::kIconSun);
        photo.m_nZoom = zoom;
        photo.m_nIconZoom = zoom;
        photo.m_nIconRotation = std::numeric_limits<int>::max();
        photo.m_nTextZoom = zoom;
        photo.m_strText = "Ciao";
        photo.m_nImageX = std::numeric_limits<int>::min();
        CImage print;
        photo.Render(300, print, 0);
        ASSERT_EQ(print.GetWidth(), 300) << zoom;
        // Only the white background is left.
        EXPECT_TRUE(Near(PixelAt(print, 150, 100), {255, 255, 255}, 0)) << zoom;
        EXPECT_TRUE(Near(PixelAt(print, 10, 190), {255, 255, 255}, 0)) << zoom;
    }
}

TEST_F(PrintRenderTest, RotationOf157TurnsThePhotoAQuarter)
{
    CLayoutPhoto photo;
    photo.m_strPath = WritePhoto(m_folder.Path() + "portrait.jpg", 200, 300, false);
    // 157 is close to 100 * pi / 2.
    photo.m_nRotation = 157;
    CImage print;
    photo.Render(600, print, 0);
    ASSERT_EQ(print.GetHeight(), 400);
    // The photo's height (300) becomes the print's height along x: 400 wide, 267 high, centred. Its top goes
    // to the right and its left to the top.
    EXPECT_TRUE(Near(PixelAt(print, 400, 260), kQuadrants[0]));
    EXPECT_TRUE(Near(PixelAt(print, 400, 140), kQuadrants[1]));
    EXPECT_TRUE(Near(PixelAt(print, 200, 260), kQuadrants[2]));
    EXPECT_TRUE(Near(PixelAt(print, 200, 140), kQuadrants[3]));
    // The turned photo covers x from 100 to 500 and y from about 67 to 333, so x = 90 and y = 340
    // lie just outside and must be white.
    EXPECT_TRUE(Near(PixelAt(print, 90, 200), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(PixelAt(print, 300, 340), {255, 255, 255}, 0));
}

TEST_F(PrintRenderTest, PositionsAndCropsFarOffThePrintDrawNothingThere)
{
    for (int far : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        // Picked from the limits and not written as -far, since negating the smallest int
        // overflows.
        const int opposite = far > 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        CLayoutPhoto photo;
        photo.m_strPath = WritePhoto(m_folder.Path() + "photo.jpg", 300, 200, false);
        photo.m_strIconImageName = Resource(resource_tree::kIconSun);
        photo.m_nImageX = far;
        photo.m_nImageY = far;
        photo.m_nRotation = far;
        photo.m_nCropLeft = far;
        photo.m_nCropBottom = opposite;
        photo.m_nIconX = far;
        photo.m_nIconY = opposite;
        photo.m_strText = "Ciao";
        photo.m_nTextX = far;
        photo.m_nTextRotation = far;
        CImage print;
        // With a height of 2000, 2^31 thousandths are about 4.3 * 10^9 pixels. On a print 400 high
        // they would be about 0.86 * 10^9 and still fit an int, which would leave the overflow
        // untested.
        photo.Render(3000, print, 0); // positions of 2^31 thousandths are far beyond int pixels on this print
        ASSERT_EQ(print.GetWidth(), 3000) << far;
        EXPECT_TRUE(Near(PixelAt(print, 1500, 1000), {255, 255, 255}, 0)) << far;
    }
}

} // namespace
