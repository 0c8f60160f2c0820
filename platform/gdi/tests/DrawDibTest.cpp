/*
 * Checks the two ways of putting a DIB on a page: DrawDibDraw for the screen and StretchDIBits for
 * the printer. A TestDib with four coloured quadrants is drawn onto a QImage through an attached
 * context, and the page is then sampled at the centre of each of its own quadrants. The two calls
 * count the source rectangle's y from opposite ends, which the table of cases pins down. The
 * remaining tests cover exact copying, palette lookup and refused requests.
 */
#include "platform/gdi/DrawDib.h"
#include "platform/gdi/tests/TestDib.h"

#include <gtest/gtest.h>

namespace {

constexpr int kPageW = 32;
constexpr int kPageH = 24;
constexpr int kDibW = 16;
constexpr int kDibH = 12;

// Colour of the page at the centre of each quadrant, top-left, top-right, bottom-left, bottom-right.
std::array<QRgb, 4> Quadrants(const QImage& page)
{
    // On the 32 by 24 page the samples are (8, 6), (24, 6), (8, 18) and (24, 18), well away from
    // the seams where stretching may blend neighbouring colours.
    return {page.pixel(kPageW / 4, kPageH / 4), page.pixel(3 * kPageW / 4, kPageH / 4),
            page.pixel(kPageW / 4, 3 * kPageH / 4), page.pixel(3 * kPageW / 4, 3 * kPageH / 4)};
}

// Stretching filters, so colours are compared within a small step.
bool Near(const std::array<QRgb, 4>& a, const std::array<QRgb, 4>& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(qRed(a[i]) - qRed(b[i])) > 2 || std::abs(qGreen(a[i]) - qGreen(b[i])) > 2 ||
            std::abs(qBlue(a[i]) - qBlue(b[i])) > 2)
            return false;
    }
    return true;
}

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

enum class Path
{
    DrawDib,
    Stretch
};

// The rectangles are given as x, y, width and height, in destination pixels first and source
// pixels second. The expected colours follow the order of Quadrants.
struct Case
{
    const char* name;
    Path path;
    int xDst, yDst, wDst, hDst;
    int xSrc, ySrc, wSrc, hSrc;
    std::array<QRgb, 4> expected;
};

// Sends one case through either call. The calls order their arguments differently and return
// different things, a BOOL or a count of rows, but 0 means refusal for both.
int Draw(Path path, CDC& dc, TestDib& dib, const Case& c)
{
    if (path == Path::DrawDib) {
        HDRAWDIB hdd = DrawDibOpen();
        const BOOL ok = DrawDibDraw(hdd, &dc, c.xDst, c.yDst, c.wDst, c.hDst, &dib.Info()->bmiHeader,
                                    dib.Bits(), c.xSrc, c.ySrc, c.wSrc, c.hSrc, 0);
        DrawDibClose(hdd);
        return ok;
    }
    return StretchDIBits(&dc, c.xDst, c.yDst, c.wDst, c.hDst, c.xSrc, c.ySrc, c.wSrc, c.hSrc, dib.Bits(),
                         dib.Info(), DIB_RGB_COLORS, SRCCOPY);
}

} // namespace

TEST(DrawDibTest, SourceRectangleFollowsEachPathsConvention)
{
    // A 16x12 picture of four coloured quadrants, white at the top left.
    const QRgb black = qRgb(0, 0, 0);
    // The source rectangle (0, 0, 8, 6) tells the conventions apart: counted from the top it is
    // the white quadrant, counted from the bottom the green one. For mirroring, the destination
    // starts at x = 32 with width -32 and so runs back to 0. In the offset case the picture covers
    // only the page's lower right quarter, where the sample (24, 18) meets source pixel (8, 6),
    // the first blue one.
    const Case cases[] = {
        {"whole picture upright on the screen",
         Path::DrawDib,
         0,
         0,
         kPageW,
         kPageH,
         0,
         0,
         kDibW,
         kDibH,
         {kWhite, kRed, kGreen, kBlue}},
        {"whole picture upright on the printer",
         Path::Stretch,
         0,
         0,
         kPageW,
         kPageH,
         0,
         0,
         kDibW,
         kDibH,
         {kWhite, kRed, kGreen, kBlue}},
        {"screen counts the source from the top",
         Path::DrawDib,
         0,
         0,
         kPageW,
         kPageH,
         0,
         0,
         8,
         6,
         {kWhite, kWhite, kWhite, kWhite}},
        {"printer counts the source from the bottom",
         Path::Stretch,
         0,
         0,
         kPageW,
         kPageH,
         0,
         0,
         8,
         6,
         {kGreen, kGreen, kGreen, kGreen}},
        {"lower right source on the screen",
         Path::DrawDib,
         0,
         0,
         kPageW,
         kPageH,
         8,
         6,
         8,
         6,
         {kBlue, kBlue, kBlue, kBlue}},
        {"negative width mirrors",
         Path::Stretch,
         kPageW,
         0,
         -kPageW,
         kPageH,
         0,
         0,
         kDibW,
         kDibH,
         {kRed, kWhite, kBlue, kGreen}},
        {"unstretched at an offset leaves the rest",
         Path::DrawDib,
         kPageW / 2,
         kPageH / 2,
         kDibW,
         kDibH,
         0,
         0,
         kDibW,
         kDibH,
         {black, black, black, kBlue}},
    };
    for (const int bitCount : {24, 32}) {
        for (const Case& c : cases) {
            TestDib dib(kDibW, kDibH, bitCount);
            dib.PaintQuadrants();
            QImage page(kPageW, kPageH, QImage::Format_RGB32);
            page.fill(Qt::black);
            QPainter painter(&page);
            CDC dc;
            // The device kind goes with the path, as each call is tested on the kind of context it
            // is used with here.
            ASSERT_TRUE(dc.Attach(&painter, c.path == Path::DrawDib ? DT_RASDISPLAY : DT_RASPRINTER));
            EXPECT_NE(Draw(c.path, dc, dib, c), 0) << c.name;
            // The painter must finish before the page is read, and before the image it paints on
            // goes away.
            painter.end();
            EXPECT_TRUE(Near(Quadrants(page), c.expected)) << c.name << ", " << bitCount << " bits";
        }
    }
}

TEST(DrawDibTest, UnstretchedPictureIsCopiedExactly)
{
    TestDib dib(kDibW, kDibH, 24);
    dib.PaintQuadrants();
    // One odd pixel inside the white quadrant makes a shift by a single pixel visible, which flat
    // quadrants would hide except at their seams.
    dib.Set(3, 2, {10, 20, 30, 0});
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter painter(&page);
    CDC dc;
    dc.Attach(&painter, DT_RASDISPLAY);
    HDRAWDIB hdd = DrawDibOpen();
    EXPECT_TRUE(
        DrawDibDraw(hdd, &dc, 1, 1, kDibW, kDibH, &dib.Info()->bmiHeader, dib.Bits(), 0, 0, kDibW, kDibH, 0));
    DrawDibClose(hdd);
    painter.end();
    for (int y = 0; y < kDibH; ++y) {
        for (int x = 0; x < kDibW; ++x) {
            const BYTE* p = dib.At(x, y);
            // No stretching means no filtering, so the colours must match exactly. The DIB stores
            // blue first, hence the reversed order; the + 1 is the destination offset.
            ASSERT_EQ(page.pixel(x + 1, y + 1), qRgb(p[2], p[1], p[0])) << x << "," << y;
        }
    }
}

TEST(DrawDibTest, PaletteDibDrawsThroughItsColours)
{
    TestDib dib(4, 4, 8);
    dib.SetPaletteEntry(1, 255, 0, 0); // blue
    dib.SetPaletteEntry(2, 0, 0, 255); // red
    // Only the upper two rows get an index. The lower two keep index 0, whose palette entry is
    // zeroed and therefore black.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            dib.At(x, y)[0] = 1;
            dib.At(x + 2, y)[0] = 2;
        }
    }
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    // A white page shows that the lower half was really painted black and not merely left alone.
    page.fill(Qt::white);
    QPainter painter(&page);
    CDC dc;
    dc.Attach(&painter, DT_RASPRINTER);
    EXPECT_EQ(
        StretchDIBits(&dc, 0, 0, kPageW, kPageH, 0, 0, 4, 4, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY),
        4);
    painter.end();
    EXPECT_TRUE(Near(Quadrants(page), {kBlue, kRed, qRgb(0, 0, 0), qRgb(0, 0, 0)}));
}

TEST(DrawDibTest, RefusedRequestsDrawNothing)
{
    TestDib dib(kDibW, kDibH, 24);
    dib.PaintQuadrants();
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter painter(&page);
    CDC dc;
    dc.Attach(&painter, DT_RASPRINTER);
    // Three requests are refused in turn: a raster operation other than SRCCOPY, a source of zero
    // width and a null DrawDib handle.
    EXPECT_EQ(StretchDIBits(&dc, 0, 0, kPageW, kPageH, 0, 0, kDibW, kDibH, dib.Bits(), dib.Info(),
                            DIB_RGB_COLORS, 0x00EE0086),
              0);
    EXPECT_EQ(StretchDIBits(&dc, 0, 0, kPageW, kPageH, 0, 0, 0, kDibH, dib.Bits(), dib.Info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    EXPECT_FALSE(DrawDibDraw(nullptr, &dc, 0, 0, kPageW, kPageH, &dib.Info()->bmiHeader, dib.Bits(), 0, 0,
                             kDibW, kDibH, 0));
    painter.end();
    // The picture's top left quadrant is white, so any of these calls drawing the whole picture
    // would have changed this corner.
    EXPECT_EQ(page.pixel(0, 0), qRgb(0, 0, 0));
}
