#include "imaging/CaptionFormat.h"
#include "imaging/LayoutPhoto.h"
#include "imaging/tests/TestPictures.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Ink of a caption on a white print, in the caption block's own frame: u along the lines from the block's
// centre, v down the block. A two-line block has its first line at v < 0 and its second at v > 0.
struct LineInk
{
    double uMin = 1e9, uMax = -1e9;
    int count = 0;
    double Middle() const { return (uMin + uMax) / 2; }
};

struct CaptionInk
{
    LineInk lines[2];
    bool colourRight = false; // the darkest ink pixel is the caption's colour
};

CaptionInk InkOf(const CImage& print, double x, double y, double angle, COLORREF colour)
{
    const double W = print.GetWidth(), H = print.GetHeight();
    const double cx = W / 2 + x * H, cy = H / 2 - y * H; // device pixels, y down
    CaptionInk ink;
    int darkest = 3 * 255;
    for (int row = 0; row < H; ++row)
        for (int col = 0; col < W; ++col) {
            const BYTE* p = PixelAt(print, col, row);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) continue;
            const double dx = col + 0.5 - cx, dy = (H - 1 - row) + 0.5 - cy;
            const double u = dx * std::cos(angle) - dy * std::sin(angle);
            const double v = dx * std::sin(angle) + dy * std::cos(angle);
            LineInk& line = ink.lines[v < 0 ? 0 : 1];
            line.uMin = std::min(line.uMin, u);
            line.uMax = std::max(line.uMax, u);
            ++line.count;
            // Antialiased edges blend into white; the stems of the letters cover whole pixels in the colour
            // itself.
            if (p[0] + p[1] + p[2] < darkest) {
                darkest = p[0] + p[1] + p[2];
                ink.colourRight =
                    p[0] == GetBValue(colour) && p[1] == GetGValue(colour) && p[2] == GetRValue(colour);
            }
        }
    return ink;
}

class CaptionRenderTest : public ::testing::Test
{
protected:
    void SetUp() override { m_test.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1500); }

    // A white print with only the caption: no photo file, a size of about 40 pixels a line.
    CLayoutPhoto Caption(const std::string& text)
    {
        CLayoutPhoto photo;
        photo.m_strPath = "/nonexistent/photo.jpg";
        photo.m_strText = text;
        photo.m_nTextZoom = -15;
        photo.m_strFontName = "Liberation Sans";
        photo.m_crTextColor = RGB(10, 20, 30);
        return photo;
    }

    TestApp m_test;
};

TEST_F(CaptionRenderTest, CaptionAtAnAngleLinesUpByItsAlignment)
{
    for (int rotation : {0, 50, 300}) {
        for (int align : {0, 1, 2}) {
            CLayoutPhoto photo = Caption("HHHHHH\r\nH");
            photo.m_nTextAlign = align;
            photo.m_nTextRotation = rotation;
            photo.m_nTextX = 100;
            photo.m_nTextY = -50;
            CImage print;
            photo.Render(600, print, 0);
            ASSERT_EQ(print.GetHeight(), 400);
            // The font turns by whole tenths of a degree of 3.14-based radians, as the station's fonts do.
            const double angle = std::trunc(rotation / 100.0 * 573.2484076433121) * 0.0017444444444444445;
            const CaptionInk ink = InkOf(print, 0.1, -0.05, angle, photo.m_crTextColor);
            const LineInk& first = ink.lines[0];
            const LineInk& second = ink.lines[1];
            SCOPED_TRACE("rotation " + std::to_string(rotation) + " align " + std::to_string(align));
            ASSERT_GT(first.count, 100);
            ASSERT_GT(second.count, 20);
            EXPECT_TRUE(ink.colourRight);
            // The block is centred at the caption position; the long line spans it.
            EXPECT_NEAR(first.Middle(), 0, 3);
            EXPECT_GT(first.uMax - first.uMin, 4 * (second.uMax - second.uMin));
            constexpr double kPixel = 2.5;
            if (align == 0)
                EXPECT_NEAR(second.uMin, first.uMin, kPixel);
            else if (align == 1)
                EXPECT_NEAR(second.Middle(), first.Middle(), kPixel);
            else
                EXPECT_NEAR(second.uMax, first.uMax, kPixel);
        }
    }
}

TEST_F(CaptionRenderTest, DateCodesArePrintedFormattedAndATrailingPercentSignDropped)
{
    CLayoutPhoto coded = Caption("%d/%m/%Y%");
    CLayoutPhoto literal = Caption(FormatCaptionText("%d/%m/%Y", CurrentLocalTime()));
    ASSERT_EQ(literal.m_strText.find('%'), std::string::npos);
    CImage a, b;
    coded.Render(600, a, 0);
    literal.Render(600, b, 0);
    ASSERT_EQ(a.GetRowBytes() * a.GetHeight(), b.GetRowBytes() * b.GetHeight());
    EXPECT_EQ(std::memcmp(a.GetBits(), b.GetBits(), size_t(a.GetRowBytes()) * a.GetHeight()), 0);
    EXPECT_GT(InkOf(a, 0, 0, 0, coded.m_crTextColor).lines[0].count, 50);
}

TEST_F(CaptionRenderTest, CaptionTooSmallForAFontIsLeftOut)
{
    CLayoutPhoto photo = Caption("Ciao");
    photo.m_nTextZoom = -400; // well under a tenth of a point on this print
    CImage print;
    photo.Render(600, print, 0);
    const CaptionInk ink = InkOf(print, 0, 0, 0, photo.m_crTextColor);
    EXPECT_EQ(ink.lines[0].count + ink.lines[1].count, 0);
}

} // namespace
