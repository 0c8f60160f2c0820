#include "imaging/Image.h"
#include "imaging/TextLines.h"
#include "platform/gdi/DC.h"
#include "platform/testing/InkBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Liberation Sans (the face Arial resolves to) in design units of its 2048-unit em.
constexpr double kAscent = 1854.0 / 2048;
constexpr double kCapHeight = 1409.0 / 2048;

// Ink of bright text on black within picture rows [rowFrom, rowTo) counted from the top, inclusive bounds.
InkBox InkOf(const CImage& image, int rowFrom = 0, int rowTo = -1)
{
    if (rowTo < 0) rowTo = image.GetHeight();
    InkBox ink;
    for (int y = rowFrom; y < rowTo; ++y) {
        const BYTE* row = image.GetRow(image.GetHeight() - 1 - y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (row[3 * x + 1] > 128) ink.Add(x, y);
        }
    }
    return ink;
}

void DrawWhite(CImage& image, const std::string& text, float x, float y, CFont& font, int alignment)
{
    CDC* dc = image.GetMemDC();
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    image.DrawTextLines(text, x, y, font, alignment);
    image.ReleaseMemDC();
}

} // namespace

TEST(ImageText, CreateTextFontMakesAPointFontFromImageHeightAngleAndStyle)
{
    struct Case
    {
        int height;
        float size;
        float angle;
        int style;
        LONG lfHeight; // trunc(height x size) tenths of a point at 96 dots per inch, as a character height
        LONG escapement;
        LONG weight;
        BYTE italic;
    };
    const Case cases[] = {
        {300, 0.75f, 0.0f, 0, -30, 0, FW_NORMAL, 0},   // 225 tenths
        {100, 0.125f, 3.14f, 1, -2, 1800, FW_BOLD, 0}, // 12 tenths: 1.6 pixels; 3.14 radians is 180 degrees
        {1000, 0.3f, -1.0f, 2, -40, -573, FW_NORMAL, 1},
        {480, 0.5f, 1.5708f, 3, -32, 900, FW_BOLD, 1},
    };
    for (const Case& c : cases) {
        CImage image;
        ASSERT_TRUE(image.Create(10, c.height));
        CFont font;
        ASSERT_TRUE(image.CreateTextFont("Arial", c.size, c.angle, c.style, font));
        LOGFONT lf;
        ASSERT_TRUE(font.GetLogFont(&lf));
        EXPECT_EQ(lf.lfHeight, c.lfHeight) << c.height;
        EXPECT_EQ(lf.lfEscapement, c.escapement) << c.angle;
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
}

TEST(ImageText, CreateTextFontReplacesTheFontAndRefusesUnusableSizes)
{
    CImage image;
    ASSERT_TRUE(image.Create(10, 200));
    CFont font;
    ASSERT_TRUE(image.CreateTextFont("Times New Roman", 0.5f, 0, 0, font));
    ASSERT_TRUE(image.CreateTextFont("Courier New", 0.25f, 0, 0, font));
    LOGFONT lf;
    font.GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    EXPECT_EQ(lf.lfHeight, -7); // 50 tenths
    EXPECT_FALSE(image.CreateTextFont("Arial", std::nanf(""), 0, 0, font));
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
    EXPECT_FALSE(image.CreateTextFont("Arial", 1, INFINITY, 0, font));
    // A long name is cut to the 31 bytes of the record, never inside a character.
    ASSERT_TRUE(image.CreateTextFont(std::string(30, 'x') + "\xC3\xA8"
                                                            "yyy",
                                     0.5f, 0, 0, font));
    font.GetLogFont(&lf);
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(30, 'x'));
}

TEST(ImageText, MeasureTextLinesSplitsAtEveryLineBreak)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"A\r\nBB\nCCC", {"A", "BB", "CCC"}},
        {"A\rB", {"A", "B"}},
        {"A\n\rB", {"A", "", "B"}},
        {"AB\r\n", {"AB", ""}},
        {"", {""}},
    };
    CImage image;
    ASSERT_TRUE(image.Create(100, 100));
    CFont font;
    ASSERT_TRUE(image.CreateTextFont("Arial", 1.5f, 0.5f, 0, font)); // 150 tenths: 20 pixels
    CDC* dc = image.GetMemDC();
    dc->SetTextAlign(TA_BASELINE);
    for (const Case& c : cases) {
        TextLinesMetrics m;
        CImage::MeasureTextLines(dc, c.text, font, m);
        std::vector<int> widths;
        int widest = 0;
        for (const std::string& line : c.lines) {
            widths.push_back(dc->GetTextExtent(line).cx);
            widest = std::max(widest, widths.back());
        }
        EXPECT_EQ(m.lineWidths, widths) << c.text;
        EXPECT_EQ(m.nWidest, widest) << c.text;
        EXPECT_EQ(m.nLineHeight, 20);
        EXPECT_EQ(m.nTotalHeight, 20 * static_cast<int>(c.lines.size())) << c.text;
        EXPECT_DOUBLE_EQ(m.angle, 286 * 0.0017444444444444445); // trunc(0.5 x 573.248...) = 286
    }
    EXPECT_EQ(dc->GetTextAlign(), TA_LEFT | TA_TOP);
    image.ReleaseMemDC();
}

TEST(ImageText, ThreeRightAlignedLinesEndAtTheWidestLinesRightEdge)
{
    constexpr int kEm = 30;
    CImage image;
    ASSERT_TRUE(image.Create(400, 300, FALSE, TRUE, 0));
    CFont font;
    ASSERT_TRUE(image.CreateTextFont("Arial", 0.75f, 0, 0, font)); // 225 tenths: 30 pixels
    // Every line ends in the same letter, so right-aligned lines end their ink at the same column.
    const std::string lines[3] = {"LH", "H", "LLLLH"};
    DrawWhite(image, lines[0] + "\r\n" + lines[1] + "\n" + lines[2], 0, 0, font, 2);

    CDC* dc = image.GetMemDC();
    dc->SelectObject(&font);
    const int widest = dc->GetTextExtent(lines[2]).cx;
    image.ReleaseMemDC();
    // The block (widest x 3 lines) is centred on the picture: its top is 150 - 45, line i starts 30 i lower.
    const double blockTop = 150 - 1.5 * kEm;
    int rightEdge = -1;
    for (int i = 0; i < 3; ++i) {
        const int cellTop = static_cast<int>(blockTop) + i * kEm;
        const InkBox ink = InkOf(image, cellTop, cellTop + kEm);
        ASSERT_FALSE(ink.Empty()) << "line " << i;
        EXPECT_NEAR(ink.bottom + 1, blockTop + i * kEm + kAscent * kEm, 1.5) << "line " << i;
        EXPECT_NEAR(ink.top, blockTop + i * kEm + (kAscent - kCapHeight) * kEm, 1.5) << "line " << i;
        if (rightEdge < 0) rightEdge = ink.right;
        EXPECT_NEAR(ink.right, rightEdge, 1) << "line " << i;
        EXPECT_LE(ink.right, 200 + widest / 2);
        EXPECT_GE(ink.right, 200 + widest / 2 - kEm / 5);
    }
    EXPECT_NEAR(InkOf(image, static_cast<int>(blockTop) + 2 * kEm, 300).left, 200 - widest / 2, kEm / 5);
    EXPECT_TRUE(InkOf(image, 0, static_cast<int>(blockTop)).Empty());
}

TEST(ImageText, OffsetsMoveTheBlockByImageHeightsRightAndUp)
{
    CImage centred;
    CImage moved;
    for (CImage* image : {&centred, &moved}) {
        ASSERT_TRUE(image->Create(400, 200, FALSE, TRUE, 0));
        CFont font;
        ASSERT_TRUE(image->CreateTextFont("Arial", 1.0f, 0, 1, font));
        DrawWhite(*image, "HH", image == &moved ? 0.25f : 0, image == &moved ? 0.1f : 0, font, 0);
    }
    const InkBox a = InkOf(centred);
    const InkBox b = InkOf(moved);
    EXPECT_EQ(b.left - a.left, 50); // 0.25 x 200
    EXPECT_EQ(b.top - a.top, -20);  // 0.1 x 200, upward
    EXPECT_EQ(b.right - b.left, a.right - a.left);
}

TEST(ImageText, TurnedTextRunsUpFromTheBottomOfItsBlock)
{
    constexpr int kEm = 40;
    CImage image;
    ASSERT_TRUE(image.Create(300, 320, FALSE, TRUE, 0));
    CFont font;
    ASSERT_TRUE(
        image.CreateTextFont("Arial", 0.9375f, 1.5708f, 0, font)); // 300 tenths: 40 pixels, 90 degrees
    const std::string text =
        "H    "; // the H first, then blanks: it must sit at the low end of the turned line
    DrawWhite(image, text, 0, 0, font, 0);

    CDC* dc = image.GetMemDC();
    dc->SelectObject(&font);
    const int width = dc->GetTextExtent(text).cx;
    const int hAdvance = dc->GetTextExtent("H").cx;
    image.ReleaseMemDC();
    // Turned (almost) a quarter counter-clockwise about the picture centre (150, 160): the block is kEm wide
    // and width high; the cell's top edge is its left side and the line's start its bottom. The angle is 900
    // x 3.14 / 1800.
    const double a = 900 * 0.0017444444444444445;
    const double cx = std::cos(a) * width / 2.0 + std::sin(a) * kEm / 2.0;
    const double cy = -std::sin(a) * width / 2.0 + std::cos(a) * kEm / 2.0;
    const int cellLeft = static_cast<int>(150 - cx);
    const int lineStart = static_cast<int>(160 - cy);
    const InkBox ink = InkOf(image);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.left, cellLeft + (kAscent - kCapHeight) * kEm, 1.5);
    EXPECT_NEAR(ink.right + 1, cellLeft + kAscent * kEm, 1.5);
    EXPECT_LE(ink.bottom, lineStart);
    EXPECT_GE(ink.bottom, lineStart - kEm / 5.0);
    EXPECT_NEAR(ink.top, lineStart - hAdvance, kEm / 5.0);
}

TEST(ImageText, TextBoundsTurnWithTheFont)
{
    CImage image;
    ASSERT_TRUE(image.Create(200, 200));
    CFont flat;
    CFont turned;
    ASSERT_TRUE(image.CreateTextFont("Arial", 0.6f, 0, 0, flat)); // 120 tenths: 16 pixels
    ASSERT_TRUE(image.CreateTextFont("Arial", 0.6f, 1.5708f, 0, turned));
    const std::string text = "Foto\nPiazza";
    CDC* dc = image.GetMemDC();
    dc->SelectObject(&flat);
    const double widest = std::max(dc->GetTextExtent("Foto").cx, dc->GetTextExtent("Piazza").cx);
    image.ReleaseMemDC();

    CFRect box;
    image.GetTextBounds(text, flat, box);
    EXPECT_FLOAT_EQ(box.left, 0);
    EXPECT_FLOAT_EQ(box.right, widest);
    EXPECT_FLOAT_EQ(box.bottom, 0);
    EXPECT_FLOAT_EQ(box.top, 32);

    // The angle is 900 x 3.14 / 1800 = 1.57 radians, a little short of a quarter turn.
    const double a = 900 * 0.0017444444444444445;
    image.GetTextBounds(text, turned, box);
    EXPECT_NEAR(box.left, 0, 1e-4);
    EXPECT_NEAR(box.right, std::cos(a) * widest + std::sin(a) * 32, 1e-3);
    EXPECT_NEAR(box.top, std::cos(a) * 32, 1e-3);
    EXPECT_NEAR(box.bottom, -std::sin(a) * widest, 1e-3);
}
