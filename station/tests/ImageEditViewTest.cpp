/*
 * Checks the zoom, the retouching, the undo and the saving of the picture view by calling its
 * methods directly and reading its members. A zoom value is an exponent of 1.01, so the expected
 * numbers follow from client size and picture size. Each retouch that changes something adds an
 * entry to the undo list, and Undo takes the last one back. Whether the view counts as modified,
 * and so whether SaveImage writes, is followed through that cycle. The picture is compared byte by
 * byte.
 */
#include "station/controls/ImageEditView.h"
#include "imaging/JpegFile.h"
#include "station/tests/ShownWidget.h"
#include "testing/TestApp.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Rows from the picture's top.
BYTE* Pixel(const CImage& image, int x, int y)
{
    // Rows are stored from the bottom up, so y is turned round: in a picture 120 high, y = 0 is
    // row 119. Nothing checks the range; x and y must lie inside the picture.
    return image.GetRow(image.GetHeight() - 1 - y) + x * image.GetChannels();
}

std::vector<BYTE> Bytes(const CImage& image)
{
    // Copies the full buffer, including any padding at the row ends. The cast makes the product a
    // size_t before it can overflow an int.
    return {image.GetBits(), image.GetBits() + static_cast<size_t>(image.GetRowBytes()) * image.GetHeight()};
}

std::string FileText(const std::string& path)
{
    // Binary mode keeps the bytes unchanged, which comparing JPEG files needs.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ImageEditViewTest : public ::testing::Test
{
protected:
    // The view with a client of w x h and a picture of pw x ph in grey `grey`, fitted.
    void Show(int w, int h, int pw, int ph, BYTE grey = 200)
    {
        // The size is set and the view shown before the fit, because the fit is computed from the
        // client area.
        m_view.resize(w, h);
        ShowAndWait(m_view);
        ASSERT_TRUE(m_view.m_image.Create(pw, ph));
        // One value for every byte gives an even grey in all channels.
        std::memset(m_view.m_image.GetBits(), grey, static_cast<size_t>(m_view.m_image.GetRowBytes()) * ph);
        m_view.ZoomToFit();
    }

    TestApp m_test;
    CImageEditView m_view;
};

TEST_F(ImageEditViewTest, FitClickAndBandZoom)
{
    Show(1000, 700, 4000, 3000);
    EXPECT_EQ(m_view.viewport()->size(), QSize(1000, 700));
    // The height decides: 700 / 3000 = 0.2333, and log(0.2333) / log(1.01) = -146.3, cut towards
    // zero to -146.
    EXPECT_EQ(m_view.m_nZoom, -146);
    EXPECT_EQ(m_view.m_nMinZoom, -146);

    // A click zooms in by ten steps on the clicked point; Shift-clicks zoom out down to the fit.
    const CFPoint before = m_view.ClientToPicture({500, 350});
    m_view.ZoomByBand({500, 350}, {500, 350, 500, 350}, FALSE);
    EXPECT_EQ(m_view.m_nZoom, -136);
    const CFPoint after = m_view.ClientToPicture({500, 350});
    // At zoom -136 the scale is about 0.258, so one client pixel covers nearly 4 picture pixels.
    // The tolerance of 5 leaves room for about one pixel of rounding.
    EXPECT_NEAR(after.x, before.x, 5.0f);
    EXPECT_NEAR(after.y, before.y, 5.0f);
    // The first click goes from -136 back to -146; the second is stopped by the minimum.
    for (int expected : {-146, -146}) {
        m_view.ZoomByBand({500, 350}, {500, 350, 500, 350}, TRUE);
        EXPECT_EQ(m_view.m_nZoom, expected);
    }

    // A band of 20 x 100 is a click; 21 x 21 fills the view.
    m_view.ZoomByBand({100, 100}, {100, 100, 120, 200}, FALSE);
    EXPECT_EQ(m_view.m_nZoom, -136);
    const double s = m_view.GetScale();
    m_view.ZoomByBand({100, 100}, {100, 100, 121, 121}, FALSE);
    // At a scale of 0.258 the band covers 81.3 picture pixels each way. The height allows the
    // smaller factor, 700 / 81.3 = 8.6, which gives zoom 216.
    const double fill = std::min(1000 / (21 / s), 700 / (21 / s));
    EXPECT_EQ(m_view.m_nZoom, static_cast<int>(std::log(fill) / std::log(1.01)));

    // Clicks without end stop where the scaled picture would leave the int range.
    for (int i = 0; i < 300; ++i)
        m_view.ZoomByBand({500, 350}, {500, 350, 500, 350}, FALSE);
    EXPECT_LT(4000 * m_view.GetScale(), double(INT_MAX));
    EXPECT_GT(m_view.m_nZoom, 1000);
}

TEST_F(ImageEditViewTest, AClientWithoutAreaFitsOnceItHasOne)
{
    m_view.resize(0, 0);
    m_view.show();
    ASSERT_TRUE(m_view.m_image.Create(400, 300));
    m_view.ZoomToFit();
    // With no area there is no scale to compute: the zoom stays 0 and the minimum is a placeholder
    // until the first real size arrives.
    EXPECT_EQ(m_view.m_nZoom, 0);
    EXPECT_EQ(m_view.m_nMinZoom, -10000);
    m_view.resize(200, 150);
    QCoreApplication::processEvents();
    // Half size: log(0.5) / log(1.01) = -69.7, cut to -69.
    EXPECT_EQ(m_view.m_nZoom, -69);
    EXPECT_EQ(m_view.m_nMinZoom, -69);
    m_view.ZoomByBand({10, 10}, {10, 10, 10, 10}, FALSE);
    m_view.resize(300, 150);
    QCoreApplication::processEvents();
    // The click had raised the zoom to -59. A later resize keeps it, as only a view still waiting
    // for its first size is fitted.
    EXPECT_EQ(m_view.m_nZoom, -59);
}

TEST_F(ImageEditViewTest, RetouchDarkensAndGreysTheEllipseWithASoftEdge)
{
    Show(100, 100, 100, 100);
    // Scale 1, so client and picture coordinates are the same in this test.
    ASSERT_EQ(m_view.m_nZoom, 0);
    // A coloured gradient across the picture's middle rows.
    for (int y = 45; y < 55; ++y)
        for (int x = 0; x < 100; ++x) {
            BYTE* p = Pixel(m_view.m_image, x, y);
            p[0] = 40, p[1] = 120, p[2] = static_cast<BYTE>(100 + x);
        }
    m_view.RetouchRect({20, 20, 80, 80});
    ASSERT_EQ(m_view.m_undo.size(), 1u);

    const BYTE* grey = Pixel(m_view.m_image, 50, 30);
    // A grey pixel has no colour to lose, so only the darkening shows: 200 becomes about 178, with
    // one step left for rounding.
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(grey[c] == 178 || grey[c] == 179) << int(grey[c]);
    const BYTE* colour = Pixel(m_view.m_image, 50, 50);
    // Red and blue were 110 apart; a smaller gap means the colour moved towards grey.
    EXPECT_LT(colour[2] - colour[0], 150 - 40);
    auto luma = [](const BYTE* p) { return 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]; };
    const BYTE was[3] = {40, 120, 150};
    // The luma was 119.85, so it must fall below about 110.
    EXPECT_LT(luma(colour), 0.92 * luma(was));
    // R's corners and everything outside keep their values.
    for (auto [x, y] : {std::pair{20, 20}, {79, 20}, {20, 79}, {79, 79}, {10, 50}, {50, 85}})
        EXPECT_EQ(Pixel(m_view.m_image, x, y)[1], y >= 45 && y < 55 ? 120 : 200) << x << "," << y;
    // The edge is soft: values between the inside and the outside.
    const BYTE edge = Pixel(m_view.m_image, 21, 50)[1];
    EXPECT_GT(edge, 96);
    EXPECT_LE(edge, 120);
}

TEST_F(ImageEditViewTest, AnEllipseHalfOutsideChangesOnlyTheInsideAndKeepsTheClippedRect)
{
    Show(100, 100, 100, 100);
    const std::vector<BYTE> before = Bytes(m_view.m_image);
    m_view.RetouchRect({50, 20, 150, 80});
    ASSERT_EQ(m_view.m_undo.size(), 1u);
    // The undo entry holds the part inside the picture: the right side is cut from 150 to 100.
    const RECT& r = m_view.m_undo[0]->m_rect;
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 80);
    EXPECT_EQ(Pixel(m_view.m_image, 49, 50)[0], 200);
    EXPECT_LT(Pixel(m_view.m_image, 99, 50)[0], 190);
    m_view.Undo();
    EXPECT_EQ(Bytes(m_view.m_image), before);

    // Wholly outside, or 1 pixel wide: nothing.
    m_view.RetouchRect({120, 20, 180, 80});
    m_view.RetouchRect({10, 10, 11, 80});
    EXPECT_TRUE(m_view.m_undo.empty());
    // With an empty list, Undo has to return without doing anything.
    m_view.Undo();
}

TEST_F(ImageEditViewTest, RetouchesUndoneGiveTheLoadedBytesAndSaveWritesOnlyWhenChanged)
{
    m_view.resize(200, 200);
    ShowAndWait(m_view);
    CImage photo;
    ASSERT_TRUE(photo.Create(160, 120));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            BYTE* p = Pixel(photo, x, y);
            p[0] = static_cast<BYTE>(x), p[1] = static_cast<BYTE>(y * 2), p[2] = 180;
        }
    const std::string path = m_test.Folder() + "foto.jpg";
    ASSERT_TRUE(SaveJpeg(photo, path, 90));
    const std::string file = FileText(path);

    ASSERT_TRUE(m_view.LoadImage(path.c_str()));
    // JPEG is lossy, so the reference is the picture as loaded and not `photo`.
    const std::vector<BYTE> loaded = Bytes(m_view.m_image);
    EXPECT_FALSE(m_view.IsModified());
    // The rectangles overlap, so the undo steps give the original only when taken in reverse
    // order.
    for (RECT r : {RECT{30, 30, 120, 120}, RECT{60, 40, 150, 100}, RECT{10, 50, 90, 140}})
        m_view.RetouchRect(r);
    EXPECT_TRUE(m_view.IsModified());
    for (int i = 0; i < 3; ++i)
        m_view.Undo();
    EXPECT_FALSE(m_view.IsModified());
    EXPECT_EQ(Bytes(m_view.m_image), loaded);
    EXPECT_FALSE(m_view.SaveImage());
    // Saving an unchanged picture must not encode it again, since that could alter the file.
    EXPECT_EQ(FileText(path), file);

    m_view.RetouchRect({30, 30, 120, 120});
    EXPECT_TRUE(m_view.SaveImage());
    EXPECT_NE(FileText(path), file);
    // Saving does not clear the modified state.
    EXPECT_TRUE(m_view.IsModified());

    m_view.LoadImage(nullptr);
    EXPECT_FALSE(m_view.m_image.IsValid());
    EXPECT_TRUE(m_view.m_undo.empty());
    EXPECT_TRUE(m_view.m_strPath.empty());
}

} // namespace
