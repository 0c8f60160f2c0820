/*
 * Tests drawing in both directions: into a CImage through its memory context, and from a CImage
 * onto a QImage page through a CDC attached to a QPainter. The memory context is reference
 * counted, so each GetMemDC is paired with a ReleaseMemDC unless the context is dropped by force
 * or by recreating the image. Pictures made of four flat quadrants show which part of the source
 * landed where.
 */
#include "imaging/tests/QuadrantPicture.h"
#include "platform/gdi/DC.h"

#include <gtest/gtest.h>

namespace {

// qRgb yields an opaque colour, as QImage::pixel does for an RGB32 page, so the two compare equal
// without masking alpha.
QRgb Rgb(const std::array<BYTE, 4>& bgra)
{
    return qRgb(bgra[2], bgra[1], bgra[0]);
}

// The page's colour at the centre of each quadrant of the rectangle (0, 0, w, h).
std::array<QRgb, 4> PageQuadrants(const QImage& page, int w, int h)
{
    // Sampling at the centres keeps clear of the quadrant borders, where scaling could mix
    // colours. For 64 x 48 the points are (16, 12), (48, 12), (16, 36) and (48, 36).
    return {page.pixel(w / 4, h / 4), page.pixel(3 * w / 4, h / 4), page.pixel(w / 4, 3 * h / 4),
            page.pixel(3 * w / 4, 3 * h / 4)};
}

} // namespace

TEST(ImageDraw, MemoryContextIsCountedAndDeletedByTheLastRelease)
{
    CImage image;
    ASSERT_TRUE(image.Create(8, 8));
    CDC* dc = image.GetMemDC();
    // The text colour marks this context. A new one starts with black, which tells it apart even
    // if it were allocated at the same address.
    dc->SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(image.GetMemDC(), dc);
    image.ReleaseMemDC(FALSE);
    EXPECT_EQ(image.GetMemDC()->GetTextColor(), RGB(1, 2, 3)); // kept: two references were taken
    image.ReleaseMemDC(FALSE);
    image.ReleaseMemDC(FALSE); // the last one deletes it
    EXPECT_EQ(image.GetMemDC()->GetTextColor(), RGB(0, 0, 0));
    // This is the second reference to the new context, so a counted release alone would not delete
    // it.
    image.GetMemDC()->SetTextColor(RGB(4, 5, 6));
    image.ReleaseMemDC(TRUE); // at once, whatever the count
    EXPECT_EQ(image.GetMemDC()->GetTextColor(), RGB(0, 0, 0));
    image.ReleaseMemDC(FALSE);
    image.ReleaseMemDC(FALSE); // nothing left to release
}

TEST(ImageDraw, MemoryContextWritesTheUprightPictureIntoBottomUpRows)
{
    for (const int channels : {1, 3, 4}) {
        CImage image;
        ASSERT_TRUE(quadrants::Make(image, 16, 12, channels));
        CDC* dc = image.GetMemDC();
        // The rectangle lies inside the 8 x 6 top left quadrant, so the rest of that quadrant also
        // shows that existing pixels survive the drawing.
        const RECT topLeft{0, 0, 4, 3};
        dc->FillSolidRect(&topLeft, RGB(9, 9, 9));
        image.ReleaseMemDC();
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                const BYTE expected =
                    x < 4 && y < 3
                        ? 9
                        : (channels == 1 ? quadrants::kGrey[quadrants::QuadrantOf(image, x, y)]
                                         : quadrants::kColors[quadrants::QuadrantOf(image, x, y)][1]);
                // Grey pictures have one byte to compare. Colour pictures are compared by their
                // green byte, at index 1 of BGR and BGRA.
                ASSERT_EQ(quadrants::PixelAt(image, x, y)[channels == 1 ? 0 : 1], expected)
                    << channels << " channels at " << x << "," << y;
            }
        }
    }
}

TEST(ImageDraw, RecreatingTheImageDropsItsMemoryContext)
{
    CImage image;
    ASSERT_TRUE(image.Create(8, 8));
    image.GetMemDC()->SetTextColor(RGB(1, 2, 3));
    // The context taken above is still referenced here. Create must drop it regardless of the
    // count, since it belongs to the old 8 x 8 pixels.
    ASSERT_TRUE(image.Create(32, 32, FALSE, TRUE, 0));
    CDC* dc = image.GetMemDC();
    EXPECT_EQ(dc->GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 32);
    const RECT all{0, 0, 32, 32};
    dc->FillSolidRect(&all, RGB(255, 255, 255));
    // Row 31 is the top row and byte 95 the last of its 32 x 3 bytes, so the fill reached the far
    // corner of the new pixels.
    EXPECT_EQ(image.GetRow(31)[95], 255);
    image.ReleaseMemDC();
}

TEST(ImageDraw, DisplayCountsTheSourceFromTheTopAndPrinterFromTheBottom)
{
    struct Case
    {
        int technology;
        int xSrc, ySrc, wSrc, hSrc;
        std::array<int, 4> quadrant; // which picture quadrant each page quadrant shows
    };
    // With a 24-row picture, ySrc 0 and height 12 select the upper half on a display but the lower
    // half on a printer, which needs ySrc 12 for the upper half. The full source looks the same on
    // both.
    const Case cases[] = {
        {DT_RASDISPLAY, 0, 0, 32, 24, {0, 1, 2, 3}},  {DT_RASPRINTER, 0, 0, 32, 24, {0, 1, 2, 3}},
        {DT_RASDISPLAY, 0, 0, 16, 12, {0, 0, 0, 0}},  {DT_RASPRINTER, 0, 0, 16, 12, {2, 2, 2, 2}},
        {DT_RASDISPLAY, 16, 0, 16, 12, {1, 1, 1, 1}}, {DT_RASPRINTER, 16, 12, 16, 12, {1, 1, 1, 1}},
    };
    for (const int channels : {3, 4}) {
        CImage image;
        ASSERT_TRUE(quadrants::Make(image, 32, 24, channels));
        for (const Case& c : cases) {
            QImage page(64, 48, QImage::Format_RGB32);
            page.fill(Qt::black);
            QPainter painter(&page);
            CDC dc;
            ASSERT_TRUE(dc.Attach(&painter, c.technology));
            EXPECT_NE(image.Draw(&dc, 0, 0, 64, 48, c.xSrc, c.ySrc, c.wSrc, c.hSrc), 0);
            // Painting has to finish before the page's pixels are read.
            painter.end();
            std::array<QRgb, 4> expected;
            for (int q = 0; q < 4; ++q)
                expected[q] = Rgb(quadrants::kColors[c.quadrant[q]]); // alpha is not drawn
            EXPECT_EQ(PageQuadrants(page, 64, 48), expected)
                << channels << " channels, technology " << c.technology << ", source " << c.xSrc << ","
                << c.ySrc;
        }
    }
}

TEST(ImageDraw, EmptyImageDrawsNothing)
{
    CImage image;
    // The page is declared before the painter so that it outlives it; the painter ends in its
    // destructor.
    QImage page(8, 8, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter painter(&page);
    CDC dc;
    dc.Attach(&painter, DT_RASDISPLAY);
    EXPECT_EQ(image.Draw(&dc, 0, 0, 8, 8, 0, 0, 8, 8), 0);
    EXPECT_EQ(image.GetMemDC()->GetTextExtent("x").cx > 0, true); // measures, draws into nothing
    image.ReleaseMemDC();
}
