/*
 * Drives the sheet's composition engine and compares the images it keeps. A picture is built in
 * stages, from the canvas through the frame and the icon to the composed result with its caption,
 * and each stage has an image of its own that can be read. Tests change the layout through
 * setters, spin controls or a record, then render where the change does not do so itself.
 * Positions, crops and text ranges are measured in heights, of the photo for a crop and of the
 * canvas for the rest, and records hold them in thousandths.
 */
#include "imaging/CaptionFormat.h"
#include "imaging/LayoutPhoto.h"
#include "imaging/tests/TestPictures.h"
#include "resources/starter/ResourceTree.h"
#include "station/MainSheet.h"
#include "station/tests/CompositionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

TEST_F(CompositionTest, CanvasSizeFollowsTheAspectRatioAndABrokenRatioMeansTheDefault)
{
    // NaN compares false with everything, so a plain test for zero or less would let it through,
    // and an infinite ratio would give a canvas with no height.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float ratio;
        int width, height;
        float stored;
    } cases[] = {
        {1.37f, 1024, 747, 1.37f},        {1 / 1.37f, 747, 1024, 1 / 1.37f}, {1.0f, 1024, 1024, 1.0f},
        {0.0f, 1024, 683, kDefaultRatio}, {-2.0f, 1024, 683, kDefaultRatio}, {nan, 1024, 683, kDefaultRatio},
        {inf, 1024, 683, kDefaultRatio},
    };
    for (const Case& c : cases) {
        Sheet().SetAspectRatio(c.ratio);
        EXPECT_FLOAT_EQ(Sheet().GetAspectRatio(), c.stored) << c.ratio;
        // All the stage images have to change size together, because each stage starts from the
        // pixels of the one before.
        for (CImage* image : {&Sheet().m_imgCanvas, &Sheet().m_imgComposed, &Sheet().m_imgAfterFrame,
                              &Sheet().m_imgAfterIcon, &Sheet().m_imgFrame}) {
            EXPECT_EQ(image->GetWidth(), c.width) << c.ratio;
            EXPECT_EQ(image->GetHeight(), c.height) << c.ratio;
        }
        // Position and zoom depend on the ratio, so a broken one that got past the check would
        // surface here as NaN or infinity.
        EXPECT_TRUE(std::isfinite(Sheet().GetPhotoPos().x));
        EXPECT_TRUE(std::isfinite(Sheet().GetPhotoZoomFactor()));
    }
}

TEST_F(CompositionTest, CropNarrowerOrLowerThanOnePixelRendersTheWholePhoto)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(WritePhoto("p.jpg", 80, 60, 40, 200)));
    // Both axes count in photo heights from the centre, with y upwards. From -0.5 to 0.5 across is
    // one height, 60 of the 80 columns, and without the last one 59. The crop from 0.11 to 0.115
    // is 0.005 * 60 = 0.3 of a pixel wide, too thin to show, so the whole photo is used.
    struct Case
    {
        CFRect crop;
        int width, height;
    } cases[] = {
        // A crop to the photo's edges leaves its last column and row out, as the print's does.
        {CFRect(-0.5f, 0.5f, 0.5f, -0.5f), 59, 59},
        {CFRect(0.1f, 0.5f, 0.1f, -0.5f), 80, 60},    // no width
        {CFRect(-0.5f, 0.2f, 0.5f, 0.2f), 80, 60},    // no height
        {CFRect(0.11f, 0.5f, 0.115f, -0.5f), 80, 60}, // within one pixel column
    };
    for (const Case& c : cases) {
        Sheet().SetCropRect(c.crop);
        Sheet().Render(2, FALSE);
        EXPECT_EQ(Sheet().m_imgPhoto.GetWidth(), c.width) << c.crop.left << " " << c.crop.right;
        EXPECT_EQ(Sheet().m_imgPhoto.GetHeight(), c.height) << c.crop.top << " " << c.crop.bottom;
    }
}

TEST_F(CompositionTest, CropPixelsAndBackAgreeWithinAPixel)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(WritePhoto("p.jpg", 80, 60, 40, 200)));
    // Rows 5 to 45 counted downwards are 60 - 45 = 15 to 60 - 5 = 55 counted upwards. Going
    // through fractions of the height and back may move an edge by one pixel.
    Sheet().SetCropFromPixels(RECT{10, 5, 70, 45}); // y down from the top row
    const RECT pixels = Sheet().GetCropPixels();    // y up from the bottom row
    EXPECT_NEAR(pixels.left, 10, 1);
    EXPECT_NEAR(pixels.right, 70, 1);
    EXPECT_NEAR(pixels.top, 60 - 45, 1);
    EXPECT_NEAR(pixels.bottom, 60 - 5, 1);

    Sheet().ResetCrop();
    const RECT whole = Sheet().GetCropPixels();
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    // The far edges may be given as the last pixel or as the one past it.
    EXPECT_GE(whole.right, 79);
    EXPECT_GE(whole.bottom, 59);
}

TEST_F(CompositionTest, OrientationSwapKeepsThePhotoSizeAndPlaceAndSwappingBackRestoresTheZooms)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(WritePhoto("p.jpg", 80, 60, 40, 200)));
    Sheet().SetAspectRatio(1.37f);
    // Each layer keeps a zoom of its own. The three values differ, so one restored to the wrong
    // layer would be seen.
    Sheet().m_spinZoom.SetValue(12, FALSE, CMainSheet::kLayerPhoto);
    Sheet().m_spinZoom.SetValue(-30, FALSE, CMainSheet::kLayerIcon);
    Sheet().m_spinZoom.SetValue(5, FALSE, CMainSheet::kLayerText);
    Sheet().SetPhotoPos(0.3f, 0.1f);
    Sheet().Render(1, FALSE);
    // Zoom is relative to the canvas height, which goes from 747 to 1024 in the swap. The factor
    // has to shrink by about 0.73 for the photo to keep its size in pixels.
    const float pixelsBefore = Sheet().GetPhotoZoomFactor() * Sheet().m_imgCanvas.GetHeight();
    // The x position is in canvas heights, so dividing by the ratio gives the share of the width:
    // 0.3 / 1.37 = 0.219. After the swap that same place is an x of about 0.16.
    const float placeBefore = Sheet().GetPhotoPos().x / Sheet().GetAspectRatio();

    Sheet().SetAspectRatio(1 / Sheet().GetAspectRatio());
    EXPECT_EQ(Sheet().m_imgCanvas.GetWidth(), 747);
    const float pixelsAfter = Sheet().GetPhotoZoomFactor() * Sheet().m_imgCanvas.GetHeight();
    // The control holds whole zoom steps, so the converted size can miss by a rounding. For the
    // same reason the zooms restored below are allowed to be one step off.
    EXPECT_NEAR(pixelsAfter / pixelsBefore, 1.0f, 0.011f); // half a zoom step
    EXPECT_NEAR(Sheet().GetPhotoPos().x / Sheet().GetAspectRatio(), placeBefore, 0.002f);
    EXPECT_FLOAT_EQ(Sheet().GetPhotoPos().y, 0.1f);

    Sheet().SetAspectRatio(1 / Sheet().GetAspectRatio());
    EXPECT_NEAR(Sheet().m_spinZoom.GetValue(CMainSheet::kLayerPhoto), 12, 1);
    EXPECT_NEAR(Sheet().m_spinZoom.GetValue(CMainSheet::kLayerIcon), -30, 1);
    EXPECT_NEAR(Sheet().m_spinZoom.GetValue(CMainSheet::kLayerText), 5, 1);
}

TEST_F(CompositionTest, WithTheFrameTurnedOffTheFrameStageCopiesTheCanvas)
{
    ASSERT_TRUE(resource_tree::Write(Folder()));
    ASSERT_TRUE(Sheet().SetFrameImage(Folder() + resource_tree::kFrameBlue));
    // No render call is needed here: setting a frame runs the frame stage itself.
    EXPECT_NE(Pixels(Sheet().m_imgAfterFrame), Pixels(Sheet().m_imgCanvas));

    EXPECT_FALSE(Sheet().SetFrameImage(""));
    // The empty name is what turns the frame off. Testing only whether the image is valid would go
    // on drawing the old frame.
    ASSERT_TRUE(Sheet().m_imgFrame.IsValid()); // still holds the frame's pixels
    EXPECT_TRUE(Sheet().m_strFrameName.empty());
    EXPECT_EQ(Pixels(Sheet().m_imgAfterFrame), Pixels(Sheet().m_imgCanvas));
}

TEST_F(CompositionTest, ContrastAtItsEndsFlattensOrThresholdsAndZeroKeepsThePhoto)
{
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(WritePhoto("p.jpg", 8, 8, 40, 200)));
    // The expected values are read from the loaded photo, because JPEG may have shifted 40 and 200
    // slightly. Green is used since red is a ramp across the picture.
    const int dark = PixelAt(Sheet().m_imgPhotoSrc, 0, 0)[1];
    const int bright = PixelAt(Sheet().m_imgPhotoSrc, 6, 6)[1];
    ASSERT_LT(dark, 100);
    ASSERT_GT(bright, 150);
    struct Case
    {
        int contrast;
        // At -100 every value falls to 127, at 100 values go to 0 or 255 depending on their side
        // of the middle, and at 0 they stay within one step.
        int dark, bright, tolerance;
    } cases[] = {{-100, 127, 127, 0}, {0, dark, bright, 1}, {100, 0, 255, 0}};
    for (const Case& c : cases) {
        Sheet().m_spinContrast.SetValue(c.contrast, FALSE);
        Sheet().RefreshColor();
        const CImage& photo = Sheet().m_imgPhoto;
        // The photo's last column is left out, so 8 becomes 7 and (6, 6) is the last pixel that
        // can be read.
        ASSERT_EQ(photo.GetWidth(), 7);
        EXPECT_NEAR(PixelAt(photo, 0, 0)[1], c.dark, c.tolerance) << c.contrast;
        EXPECT_NEAR(PixelAt(photo, 6, 6)[1], c.bright, c.tolerance) << c.contrast;
    }
}

TEST_F(CompositionTest, DirectRouteLeavesTheCachesAloneAndTheCachedRouteUpdatesThem)
{
    ASSERT_TRUE(resource_tree::Write(Folder()));
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(WritePhoto("p.jpg", 80, 60, 40, 200)));
    ASSERT_TRUE(Sheet().SetIconImage(Folder() + resource_tree::kIconSun));
    Sheet().Render(1, FALSE);
    // Pixels are copied out because later renders change the same image objects.
    const auto afterFrame = Pixels(Sheet().m_imgAfterFrame);
    const auto afterIcon = Pixels(Sheet().m_imgAfterIcon);
    const auto composed = Pixels(Sheet().m_imgComposed);

    Sheet().SetPhotoPos(0.4f, 0.2f);
    // The direct route goes straight to the composed picture. The two cached stages still show the
    // old position until a full render runs, so code that reads them after this step sees stale
    // pixels.
    Sheet().RenderPhotoStep();
    EXPECT_EQ(Pixels(Sheet().m_imgAfterFrame), afterFrame);
    EXPECT_EQ(Pixels(Sheet().m_imgAfterIcon), afterIcon);
    EXPECT_NE(Pixels(Sheet().m_imgComposed), composed);

    Sheet().Render(4, FALSE);
    EXPECT_NE(Pixels(Sheet().m_imgAfterFrame), afterFrame);
    EXPECT_NE(Pixels(Sheet().m_imgAfterIcon), afterIcon);
    // Without a caption the last stage has nothing to add, so it must equal the icon stage.
    EXPECT_EQ(Pixels(Sheet().m_imgAfterIcon), Pixels(Sheet().m_imgComposed)); // no caption
}

// A caption with date codes shows what the literal text of today's date shows; a last single '%' is dropped
// and a doubled one is one literal '%', at the end too.
TEST_F(CompositionTest, CaptionsAreFormattedWithThePresentDate)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[32];
    std::strftime(today, sizeof today, "%d/%m/%Y", &local);
    struct Case
    {
        const char* caption;
        std::string literal; // a text the formatter leaves as it is
        bool same;
    } cases[] = {
        {"%d/%m/%Y%", today, true},
        {"100%%\r\nA", "100%\r\nA", true},
        {"100%%", "100", false},
    };
    // Fills the image after the icon stage, which serves below as the picture without a caption.
    Sheet().Render(1, FALSE);
    for (const Case& c : cases) {
        Sheet().SetText(c.literal);
        const auto literal = Pixels(Sheet().m_imgComposed);
        // If neither text drew anything, the comparison after it would pass for the wrong reason.
        EXPECT_NE(literal, Pixels(Sheet().m_imgAfterIcon)) << "the caption draws";
        Sheet().SetText(c.caption);
        EXPECT_EQ(Pixels(Sheet().m_imgComposed) == literal, c.same) << c.caption;
    }
}

// Read literally, the text's box in pixels would let the caption move hundreds of canvas heights away.
TEST_F(CompositionTest, TheTextRangeIsInCanvasHeights)
{
    Sheet().SetText("Auguri");
    // The range depends on the size of the drawn text, so it is read after the font has been
    // applied.
    Sheet().ApplyFontChange();
    int minimum = 0, maximum = 0;
    Sheet().m_spinPosX.GetRange(minimum, maximum, CMainSheet::kLayerText);
    const float r = Sheet().GetAspectRatio();
    // At a ratio of 1.5 half the canvas width is 750 thousandths of its height. The maximum adds
    // to that some room for the text, less than half a canvas height, so it lies between 750 and
    // 1250.
    EXPECT_GT(maximum, static_cast<int>(r * 500));
    EXPECT_LT(maximum, static_cast<int>((r + 1) * 500));
    EXPECT_EQ(minimum, -maximum);
    Sheet().m_spinPosY.GetRange(minimum, maximum, CMainSheet::kLayerText);
    EXPECT_GT(maximum, 500);
    EXPECT_LT(maximum, 1000);
}

TEST_F(CompositionTest, RecordsWithoutAUsableAspectRatioLoadAtTheDefault)
{
    for (float ratio : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        CLayoutPhoto record;
        record.m_fAspectRatio = ratio;
        // These two show that only the ratio is replaced: the zoom is kept as stored, and the
        // position worked out with the new ratio stays finite.
        record.m_nImageX = 250;
        record.m_nZoom = 10;
        Sheet().LoadLayoutFromRecord(record);
        EXPECT_FLOAT_EQ(Sheet().GetAspectRatio(), kDefaultRatio) << ratio;
        EXPECT_EQ(Sheet().m_imgCanvas.GetHeight(), 683) << ratio;
        EXPECT_EQ(Sheet().m_spinZoom.GetValue(CMainSheet::kLayerPhoto), 10) << ratio;
        EXPECT_TRUE(std::isfinite(Sheet().GetPhotoPos().x)) << ratio;
    }
}

// A photo that cannot be read has no range of its own to bring its crop into: the record keeps the crop it
// has, instead of the previous photo's range being stored over it.
TEST_F(CompositionTest, PhotoFromRecordBringsTheCropIntoRangeOnlyWhenThePhotoLoads)
{
    CLayoutPhoto record; // a crop holding any photo
    record.m_strPath = WritePhoto("wide.jpg", 80, 40, 40, 200);
    ASSERT_TRUE(Sheet().SetPhotoFromRecord(record));
    // The photo is 80 / 40 = 2 heights wide, so half of it is 1000 thousandths across and 500 up
    // or down. The wide-open crop is cut to those limits in the caller's record.
    EXPECT_EQ(record.m_nCropLeft, -1000);
    EXPECT_EQ(record.m_nCropTop, -500);
    EXPECT_EQ(record.m_nCropRight, 1000);
    EXPECT_EQ(record.m_nCropBottom, 500);
    EXPECT_EQ(Sheet().m_strPhotoName, record.m_strPath);

    CLayoutPhoto missing;
    missing.m_strPath = Folder() + "absent.jpg";
    EXPECT_FALSE(Sheet().SetPhotoFromRecord(missing));
    // The crop a new record starts with is still there, which shows that the failed load wrote
    // nothing into it.
    EXPECT_EQ(missing.m_nCropLeft, -32767);
    EXPECT_EQ(missing.m_nCropBottom, 32767);
    EXPECT_TRUE(Sheet().m_strPhotoName.empty());
    EXPECT_FALSE(Sheet().m_imgPhotoSrc.IsValid()); // the wide photo is not shown as this one
    EXPECT_FALSE(Sheet().m_imgPhoto.IsValid());
}

TEST_F(CompositionTest, ReloadingThePhotoMakesItsPreviewTrailerAndAVanishedFileTurnsTheLayerOff)
{
    const std::string path = WritePhoto("p.jpg", 80, 60, 40, 200);
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(path));
    // Measured before the reload, because reloading appends a preview to the photo file itself and
    // makes it longer.
    const auto size = std::filesystem::file_size(path);
    EXPECT_TRUE(Sheet().ReloadPhoto());
    EXPECT_GT(std::filesystem::file_size(path), size);
    EXPECT_TRUE(Sheet().m_imgPhoto.IsValid());

    std::filesystem::remove(path);
    EXPECT_FALSE(Sheet().ReloadPhoto());
    // A failed reload clears the name as well as both images, so later renders treat the photo
    // layer as switched off.
    EXPECT_TRUE(Sheet().m_strPhotoName.empty());
    EXPECT_FALSE(Sheet().m_imgPhotoSrc.IsValid());
    EXPECT_FALSE(Sheet().m_imgPhoto.IsValid());
}

// Where the canvas and the print are sized alike (1024 x 640), the preview shows the print.
TEST_F(CompositionTest, ComposedPictureMatchesThePrintOfTheSameLayout)
{
    ASSERT_TRUE(resource_tree::Write(Folder()));
    CLayoutPhoto record;
    record.m_strPath = WritePhoto("p.jpg", 300, 200, 60, 180);
    // 1024 / 1.6 is exactly 640, so neither side has to round its height and the two pictures can
    // be compared pixel by pixel.
    record.m_fAspectRatio = 1.6f;
    record.m_strBgImageName = Folder() + resource_tree::kBackgroundShaded;
    record.m_strFgImageName = Folder() + resource_tree::kFrameBlue;
    record.m_strIconImageName = Folder() + resource_tree::kIconSun;
    record.m_nZoom = -20;
    record.m_nImageX = 120;
    record.m_nImageY = -40;
    record.m_nRotation = 10;
    record.m_nCropLeft = -600;
    record.m_nCropTop = 400;
    record.m_nCropRight = 700;
    record.m_nCropBottom = -450;
    record.m_nRed = 20;
    record.m_nBlue = -15;
    record.m_nSaturation = 30;
    record.m_nBrightness = 10;
    record.m_nContrast = 25;
    record.m_nIconX = -500;
    record.m_nIconY = 250;
    record.m_nIconZoom = -60;
    record.m_strText = "Festa\r\nin\r\npiazza";
    record.m_strFontName = "Arial";
    record.m_nTextX = 300;
    record.m_nTextY = -300;
    record.m_nTextZoom = 40;
    record.m_nTextAlign = 1;
    record.m_crTextColor = RGB(200, 20, 20);

    // The sheet may rewrite the crop in the record it is given, so it gets a copy and the print is
    // made from the untouched one.
    CLayoutPhoto edited = record;
    ASSERT_TRUE(Sheet().SetPhotoFromRecord(edited));
    Sheet().Render(4, FALSE);
    CImage print;
    record.Render(1024, print, 1024);
    const CImage& composed = Sheet().m_imgComposed;
    ASSERT_EQ(composed.GetWidth(), print.GetWidth());
    ASSERT_EQ(composed.GetHeight(), print.GetHeight());

    const int w = composed.GetWidth(), h = composed.GetHeight();
    long long total = 0;
    int far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(PixelAt(composed, x, y)[c] - PixelAt(print, x, y)[c]);
                total += d;
                if (d > 2) ++far;
            }
    // The two routes may round differently, so the limits are loose: on average under half a step
    // per channel, and at most about 1966 of the 1,966,080 values may be more than 2 apart.
    EXPECT_LT(double(total) / (w * h * 3), 0.5);
    EXPECT_LT(far, w * h * 3 / 1000);
}

TEST_F(CompositionTest, StartUpSpansTheFontListAndMakesTheCanvasAtTheDefaultRatio)
{
    int minimum = 0, maximum = 0;
    Sheet().m_spinFont.GetRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    // The font control holds an index into the list, so its maximum is one less than the count.
    // The check for 0 or more also requires at least one font to be found.
    EXPECT_EQ(maximum, Sheet().m_fonts.GetSize() - 1);
    EXPECT_GE(maximum, 0);
    Sheet().m_spinFontStyle.GetRange(minimum, maximum);
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(Sheet().GetTextAlign(), 1);
    EXPECT_EQ(Sheet().m_crTextColor, RGB(0, 0, 0));
    EXPECT_FLOAT_EQ(Sheet().GetAspectRatio(), kDefaultRatio);
    EXPECT_EQ(Sheet().m_imgCanvas.GetWidth(), 1024);
    EXPECT_EQ(Sheet().m_imgCanvas.GetHeight(), 683);
    EXPECT_EQ(Sheet().m_spinZoom.GetValue(CMainSheet::kLayerIcon), -20); // the reset layout
}

} // namespace
