/*
 * Checks how a LOGFONT record becomes a Qt font: the height conversions, the choice of family, the
 * style and the release of the object. Each test fills a record through Record, creates a CFont
 * from it and looks at either the record read back with GetLogFont or the resulting QFont.
 */
#include "platform/gdi/Font.h"
#include "platform/gdi/DC.h"

#include <QFontInfo>
#include <cstring>
#include <gtest/gtest.h>

namespace {

LOGFONT Record(const char* face, LONG height)
{
    LOGFONT lf;
    lf.lfHeight = height;
    // The record starts zeroed and at most 31 bytes are copied, so the name stays NUL-terminated.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

} // namespace

TEST(FontTest, PointFontBecomesCharacterHeightAtNinetySixDotsPerInch)
{
    struct Case
    {
        LONG tenthsOfPoint;
        LONG expectedHeight;
    };
    // height x 96 / 720, rounded half away from zero
    for (const Case c : {Case{240, -32}, Case{100, -13}, Case{105, -14}, Case{-240, -32}, Case{3, 0}}) {
        // 240 gives 240 * 96 / 720 = 32, and 100 gives 13.33, so 13. The result is negative
        // whatever the sign of the input, because it means character height.
        const LOGFONT lf = Record("Arial", c.tenthsOfPoint);
        CFont font;
        ASSERT_TRUE(font.CreatePointFontIndirect(&lf));
        LOGFONT out;
        ASSERT_TRUE(font.GetLogFont(&out));
        EXPECT_EQ(out.lfHeight, c.expectedHeight) << c.tenthsOfPoint;
        // A height of 3 gives 0.4 and rounds to 0, yet the Qt font still gets a size of at least 1
        // pixel.
        EXPECT_EQ(font.QtFont().pixelSize(), std::max(1L, static_cast<long>(-c.expectedHeight)));
    }
}

TEST(FontTest, PointFontOnPrinterUsesThePrinterResolution)
{
    QImage page(100, 100, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811); // 300 dots per inch
    page.setDotsPerMeterY(11811);
    QPainter painter(&page);
    CDC dc;
    ASSERT_TRUE(dc.Attach(&painter, DT_RASPRINTER));
    const LOGFONT lf = Record("Courier New", 100);
    CFont font;
    ASSERT_TRUE(font.CreatePointFontIndirect(&lf, &dc));
    LOGFONT out;
    font.GetLogFont(&out);
    EXPECT_EQ(out.lfHeight, -42); // 100 x 300 / 720 = 41.67
}

TEST(FontTest, WindowsCoreFamiliesResolveToTheirMetricTwins)
{
    struct Case
    {
        const char* face;
        const char* family;
    };
    // The lower-case name shows that case does not matter in the match, and the last case that a
    // family outside the Windows names is kept.
    for (const Case c :
         {Case{"Arial", "Liberation Sans"}, Case{"times new roman", "Liberation Serif"},
          Case{"Courier New", "Liberation Mono"}, Case{"Liberation Serif", "Liberation Serif"}}) {
        const LOGFONT lf = Record(c.face, -20);
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        EXPECT_EQ(QFontInfo(font.QtFont()).family().toStdString(), c.family) << c.face;
    }
}

TEST(FontTest, WeightAndItalicSelectTheStyle)
{
    LOGFONT lf = Record("Arial", -20);
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    const QFontInfo info(font.QtFont());
    EXPECT_TRUE(info.bold());
    EXPECT_TRUE(info.italic());
    // Kerning stays off, so the width of a text is the plain sum of its advances.
    EXPECT_FALSE(font.QtFont().kerning());
}

TEST(FontTest, PositiveHeightIsTheCellHeight)
{
    const LOGFONT lf = Record("Arial", 50);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    const QFontMetrics metrics(font.QtFont());
    // A positive height covers ascent plus descent, so the em size is smaller than 50; whole-pixel
    // sizes allow an error of 1.
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 50, 1);
}

TEST(FontTest, FaceNameIsCutToThirtyOneCharactersAndDeleteReleases)
{
    LOGFONT lf = Record("Arial", -20);
    // All 32 bytes are filled, leaving no terminator, so the name must be cut to 31 characters to
    // make room for one.
    std::memset(lf.lfFaceName, 'x', LF_FACESIZE);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    LOGFONT out;
    font.GetLogFont(&out);
    EXPECT_EQ(std::strlen(out.lfFaceName), 31u);
    EXPECT_TRUE(font.DeleteObject());
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
    // Only the first delete finds something to release; afterwards the record can no longer be
    // read either.
    EXPECT_FALSE(font.DeleteObject());
    EXPECT_FALSE(font.GetLogFont(&out));
}
