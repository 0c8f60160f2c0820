/*
 * Checks the device context by drawing into small bottom-up DIBs and reading the pixels back from
 * the top, so a flipped or shifted result shows up as a wrong position. Tests bind a context to
 * pixels with CreateMemoryDC, or to a painter with Attach, then select a font or region and draw.
 * A context made with null arguments has no pixels and serves for measuring and state. Text
 * positions are compared with the font's design metrics, within a small tolerance for rounding and
 * antialiasing.
 */
#include "platform/gdi/DC.h"
#include "platform/gdi/tests/TestDib.h"
#include "platform/testing/InkBox.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// Liberation Sans design metrics (units per em 2048): the ascent of the cell, the cap height and the descent.
constexpr double kAscent = 1854.0 / 2048;
// At an em of 40 pixels these ratios put the top of an H about 27.5 pixels above the baseline and
// the bottom of the cell about 8.5 below it.
constexpr double kCapHeight = 1409.0 / 2048;
constexpr double kDescent = 434.0 / 2048;

// Ink of bright text on black, in picture coordinates (y from the top), inclusive.
InkBox InkOf(TestDib& dib)
{
    // Only green is read, which is enough for white text. Antialiased edge pixels of 128 or less
    // do not count, so the box can be slightly tighter than the glyph outline.
    InkBox box;
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) {
            if (dib.At(x, y)[1] > 128) box.Add(x, y);
        }
    }
    return box;
}

// ASSERT_TRUE needs a function returning void, so the font comes back through a parameter. A
// failure here leaves only this helper; the calling test goes on.
void MakeFont(CFont& font, LONG height, LONG escapement = 0)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    std::strcpy(lf.lfFaceName, "Arial");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
}

} // namespace

TEST(DCTest, MemoryContextDrawsUprightIntoBottomUpRows)
{
    // A width of 10 pixels makes the rows need padding: 24 bits take 30 bytes in a stride of 32,
    // and 8 bits take 10 in a stride of 12. A wrong stride would shift the later rows.
    for (const int bitCount : {8, 24, 32}) {
        TestDib dib(10, 6, bitCount);
        CDC dc;
        ASSERT_TRUE(dc.CreateMemoryDC(dib.Info(), dib.Bits()));
        const RECT topLeft{0, 0, 5, 3};
        dc.FillSolidRect(&topLeft, RGB(255, 255, 255));
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 10; ++x) {
                // The right and bottom edges are excluded, so columns 0 to 4 and rows 0 to 2 are
                // white. At 8 bits the palette is left zeroed, and the 255 expected is the stored
                // byte itself.
                const BYTE expected = x < 5 && y < 3 ? 255 : 0;
                for (int c = 0; c < bitCount / 8; ++c)
                    ASSERT_EQ(dib.At(x, y)[c], expected) << bitCount << " bits at " << x << "," << y;
            }
        }
    }
}

TEST(DCTest, TextAlignmentPlacesTheCharacterCell)
{
    constexpr int em = 40;
    struct Case
    {
        UINT align;
        double baselineBelowY; // where the baseline lies relative to the reference point
    };
    // With the reference point at y = 60 the baseline is expected near 96.2 for TA_TOP, at 60 for
    // TA_BASELINE and near 51.5 for TA_BOTTOM.
    for (const Case c : {Case{TA_TOP, kAscent * em}, Case{TA_BASELINE, 0}, Case{TA_BOTTOM, -kDescent * em}}) {
        TestDib dib(200, 120, 24);
        CDC dc;
        ASSERT_TRUE(dc.CreateMemoryDC(dib.Info(), dib.Bits()));
        CFont font;
        MakeFont(font, -em);
        dc.SelectObject(&font);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(c.align);
        ASSERT_TRUE(dc.TextOut(20, 60, "H"));
        const InkBox ink = InkOf(dib);
        ASSERT_FALSE(ink.Empty());
        const double baseline = 60 + c.baselineBelowY;
        // An H stands on the baseline without a descender, so its lowest inked row is the one just
        // above it. The box is inclusive, hence the + 1.
        EXPECT_NEAR(ink.bottom + 1, baseline, 1.5) << c.align;
        EXPECT_NEAR(ink.top, baseline - kCapHeight * em, 1.5) << c.align;
        EXPECT_GE(ink.left, 20);
    }
}

TEST(DCTest, EscapementTurnsTextCounterClockwiseAboutTheReferencePoint)
{
    constexpr int em = 30;
    TestDib flat(300, 300, 24);
    TestDib turned(300, 300, 24);
    for (TestDib* dib : {&flat, &turned}) {
        CDC dc;
        ASSERT_TRUE(dc.CreateMemoryDC(dib->Info(), dib->Bits()));
        CFont font;
        // Escapement counts tenths of a degree, so 900 is a quarter turn. Everything else is the
        // same for both pictures, which lets the flat one serve as the reference.
        MakeFont(font, -em, dib == &turned ? 900 : 0);
        dc.SelectObject(&font);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(150, 150, "HLLH");
    }
    const InkBox a = InkOf(flat);
    const InkBox b = InkOf(turned);
    ASSERT_FALSE(a.Empty());
    ASSERT_FALSE(b.Empty());
    // A quarter turn maps (dx, dy) from the reference point to (dy, -dx): the line now runs upward.
    EXPECT_NEAR(b.left - 150, a.top - 150, 1);
    // Flat ink below the reference point ends up to its right, and flat ink to the right ends up
    // above. A flat pixel at (170, 155) would land at (155, 130).
    EXPECT_NEAR(b.right - 150, a.bottom - 150, 1);
    EXPECT_NEAR(150 - b.bottom, a.left - 150, 1);
    EXPECT_NEAR(150 - b.top, a.right - 150, 1);
}

TEST(DCTest, ExtentIsTheAdvanceSumWithoutKerning)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateMemoryDC(nullptr, nullptr));
    CFont font;
    MakeFont(font, -100);
    dc.SelectObject(&font);
    const SIZE a = dc.GetTextExtent("A");
    const SIZE v = dc.GetTextExtent("V");
    const SIZE av = dc.GetTextExtent("AVAVAV");
    // A and V are a classic kerning pair. With kerning the string would come out narrower than
    // three times the two separate advances.
    EXPECT_NEAR(av.cx, 3 * (a.cx + v.cx), 2);
    // The height is that of the whole cell, about 111.7 pixels at an em of 100, not the height of
    // the letter.
    EXPECT_NEAR(a.cy, (kAscent + kDescent) * 100, 1);
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
}

TEST(DCTest, OpaqueBackgroundFillsTheCellAndTransparentLeavesIt)
{
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        TestDib dib(80, 60, 24);
        CDC dc;
        ASSERT_TRUE(dc.CreateMemoryDC(dib.Info(), dib.Bits()));
        CFont font;
        MakeFont(font, -20);
        dc.SelectObject(&font);
        dc.SetBkMode(mode);
        dc.SetBkColor(RGB(0, 0, 255));
        // Spaces have no ink, so a coloured pixel can come only from the background fill.
        ASSERT_TRUE(dc.TextOut(10, 10, "  "));
        const SIZE cell = dc.GetTextExtent("  ");
        ASSERT_GT(cell.cx, 2);
        const BYTE expected = mode == OPAQUE ? 255 : 0;
        EXPECT_EQ(dib.At(10, 10)[0], expected);
        // The last pixel inside the cell must be filled, while the checks below find the next
        // column and the next row untouched. Byte 0 is blue and byte 2 is red.
        EXPECT_EQ(dib.At(10 + cell.cx - 1, 10 + cell.cy - 1)[0], expected);
        EXPECT_EQ(dib.At(10 + cell.cx, 10)[0], 0);
        EXPECT_EQ(dib.At(10, 10 + cell.cy)[0], 0);
        EXPECT_EQ(dib.At(10, 10)[2], 0);
    }
}

// Large glyphs are drawn on a 32-bit copy of the rows they reach: the pixels are those of drawing into the
// 24-bit rows themselves, here over a gradient, turned, with a background cell, and running off the picture.
TEST(DCTest, LargeTextGivesThePixelsOfDrawingIntoTheRowsThemselves)
{
    struct Case
    {
        LONG height, escapement;
        int mode, x, y;
    };
    // The cases vary size, turn and background mode; x = -60 starts the text left of the picture,
    // and x = 300 lets it run off the right side.
    for (const Case& c : {Case{-80, 0, TRANSPARENT, 10, 40}, Case{-150, 300, OPAQUE, -60, 200},
                          Case{-66, -450, TRANSPARENT, 300, 20}, Case{-30, 0, OPAQUE, 5, 5}}) {
        TestDib dib(420, 260, 24);
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0; x < dib.Width(); ++x)
                dib.Set(x, y, {BYTE(x), BYTE(y), BYTE(x + 2 * y), 0});
        TestDib direct(420, 260, 24);
        // Both pictures must start with identical bytes, padding included. The stride is the byte
        // width rounded up to a multiple of 4, here 420 * 3 = 1260 exactly.
        std::memcpy(direct.Bits(), dib.Bits(), static_cast<size_t>(dib.Height()) * ((420 * 3 + 3) / 4 * 4));
        const std::string text = "Tanti auguri, gjq!";

        CDC dc;
        ASSERT_TRUE(dc.CreateMemoryDC(dib.Info(), dib.Bits()));
        CFont font;
        MakeFont(font, c.height, c.escapement);
        dc.SelectObject(&font);
        dc.SetBkMode(c.mode);
        dc.SetBkColor(RGB(20, 200, 90));
        dc.SetTextColor(RGB(250, 30, 120));
        ASSERT_TRUE(dc.TextOut(c.x, c.y, text));

        // This image wraps the memory of direct without copying it. Its first row is the DIB's
        // bottom row, and BGR888 matches the DIB's byte order.
        QImage rows(direct.Bits(), 420, 260, (420 * 3 + 3) / 4 * 4, QImage::Format_BGR888);
        {
            QPainter painter(&rows);
            // Maps y to 260 - y, so drawing code can count from the top although the rows are
            // stored bottom first.
            painter.setTransform(QTransform(1, 0, 0, -1, 0, 260));
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                   QPainter::SmoothPixmapTransform);
            painter.translate(c.x, c.y);
            // QPainter turns clockwise for positive angles and takes degrees, while escapement is
            // counter-clockwise in tenths: 300 becomes -30.
            painter.rotate(-c.escapement / 10.0);
            const QFontMetrics metrics(font.QtFont());
            const QString line = QString::fromStdString(text);
            if (c.mode == OPAQUE)
                painter.fillRect(
                    QRect(0, 0, metrics.horizontalAdvance(line), metrics.ascent() + metrics.descent()),
                    QColor(20, 200, 90));
            painter.setFont(font.QtFont());
            painter.setPen(QColor(250, 30, 120));
            // drawText takes the baseline, so the ascent moves the top of the cell onto the
            // reference point, as the default TA_TOP alignment does.
            painter.drawText(QPoint(0, metrics.ascent()), line);
        }
        int differing = 0;
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0; x < dib.Width(); ++x)
                differing += std::memcmp(dib.At(x, y), direct.At(x, y), 3) != 0;
        EXPECT_EQ(differing, 0) << "height " << c.height << " escapement " << c.escapement;
        // Two untouched pictures would also be equal. Counting pixels whose green no longer
        // matches the gradient proves that text was really drawn.
        int changed = 0;
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0; x < dib.Width(); ++x)
                changed += dib.At(x, y)[1] != BYTE(y);
        EXPECT_GT(changed, 200) << "height " << c.height;
    }
}

TEST(DCTest, ClipRegionLimitsDrawing)
{
    TestDib dib(30, 30, 24);
    CDC dc;
    ASSERT_TRUE(dc.CreateMemoryDC(dib.Info(), dib.Bits()));
    CRgn region;
    region.CreateRectRgn(10, 5, 20, 15);
    EXPECT_EQ(dc.SelectClipRgn(&region), SIMPLEREGION);
    region.DeleteObject(); // the context holds its own copy
    const RECT all{0, 0, 30, 30};
    dc.FillSolidRect(&all, RGB(0, 255, 0));
    int filled = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
            EXPECT_EQ(dib.At(x, y)[1], inside ? 255 : 0) << x << "," << y;
            filled += inside;
        }
    }
    EXPECT_EQ(filled, 100);
    // A null region removes the clip, so the corner that stayed black before can now be filled.
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(&all, RGB(0, 255, 0));
    EXPECT_EQ(dib.At(0, 0)[1], 255);
}

TEST(DCTest, SavedStatesComeBackByNumberOrFromTheLast)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateMemoryDC(nullptr, nullptr));
    CFont first;
    CFont second;
    MakeFont(first, -10);
    MakeFont(second, -20);
    EXPECT_EQ(dc.SelectObject(&first), nullptr);
    dc.SetTextColor(RGB(1, 2, 3));
    // Saved states are numbered from 1 by their depth. The first holds the first font and colour
    // (1, 2, 3), the second holds the second font, colour (4, 5, 6) and baseline alignment.
    EXPECT_EQ(dc.SaveDC(), 1);
    EXPECT_EQ(dc.SelectObject(&second), &first);
    dc.SetTextColor(RGB(4, 5, 6));
    dc.SetTextAlign(TA_BASELINE);
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextColor(RGB(7, 8, 9));
    // A negative number counts back from the latest save, so -1 returns to state 2 and drops it
    // from the stack.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), RGB(4, 5, 6));
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
    // The cell height shows that the first font came back along with the colour and the alignment.
    EXPECT_EQ(dc.GetTextExtent("x").cy, QFontMetrics(first.QtFont()).height());
    // Restoring state 1 emptied the stack, so the same number is now refused; 0 names no state at
    // all.
    EXPECT_FALSE(dc.RestoreDC(1));
    EXPECT_FALSE(dc.RestoreDC(0));
}

TEST(DCTest, MemoryContextReportsTheScreenCompatibleCaps)
{
    TestDib dib(64, 48, 24);
    CDC dc;
    ASSERT_TRUE(dc.CreateMemoryDC(dib.Info(), dib.Bits()));
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 64);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 48);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 24);
    EXPECT_EQ(dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_TRUE(dc.DeleteDC());
    // A deleted context answers 0 to capability queries and refuses to draw.
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), 0);
    EXPECT_FALSE(dc.TextOut(0, 0, "x"));
}

TEST(DCTest, ContextWithoutPixelsMeasuresButDrawsNothing)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateMemoryDC(nullptr, nullptr));
    EXPECT_GT(dc.GetTextExtent("abc").cx, 0);
    // Text output still reports success without pixels, whereas Paint returns false because there
    // is nothing to paint on.
    EXPECT_TRUE(dc.TextOut(0, 0, "abc"));
    EXPECT_FALSE(dc.Paint([](QPainter&) {}));
}

TEST(DCTest, TextDrawsOnAWorkerThread)
{
    TestDib dib(100, 40, 24);
    bool drawn = false;
    std::thread worker([&] {
        CDC dc;
        dc.CreateMemoryDC(dib.Info(), dib.Bits());
        CFont font;
        LOGFONT lf;
        lf.lfHeight = -24;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        // A failed font leaves drawn false, which the main thread reports after the join. Joining
        // first also keeps the two threads from touching drawn and the DIB together.
        if (!font.CreateFontIndirect(&lf)) return;
        dc.SelectObject(&font);
        dc.SetTextColor(RGB(255, 255, 255));
        drawn = dc.TextOut(4, 4, "Foto") != FALSE;
    });
    worker.join();
    ASSERT_TRUE(drawn);
    EXPECT_FALSE(InkOf(dib).Empty());
}

TEST(DCTest, PrinterContextReportsItsPageAndResolution)
{
    QImage page(2480, 3508, QImage::Format_RGB32); // A4 at 300 dots per inch
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    QPainter painter(&page);
    CDC dc;
    ASSERT_TRUE(dc.Attach(&painter, DT_RASPRINTER));
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2480);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 3508);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
    // The size is rounded to whole millimetres: 2480 pixels at 300 per inch are 209.97 mm, which
    // truncation would turn into 209.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 210);
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 297);
    EXPECT_FALSE(dc.Attach(nullptr, DT_RASPRINTER));
    EXPECT_FALSE(dc.Attach(&painter, 7));
}
