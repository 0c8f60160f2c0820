/*
 * Feeds small bitmaps to an image display widget and checks what comes back: the stored picture,
 * the drawn pixels, or the signals that mouse input sends out. Most tests build their own holder,
 * while the mouse tests share a fixture whose picture is drawn at exactly twice its size, so
 * widget coordinates halve into picture pixels. Tests that grab the widget or send it mouse events
 * first show it with ShowAndWait.
 */
#include "station/controls/BaseImageHolder.h"
#include "station/tests/ShownWidget.h"

#include <QSignalSpy>

#include <vector>

namespace {

// A 2x2 bitmap, rows bottom-up: the bottom row blue, green; the top row red, white.
struct Bitmap
{
    // The buffer has room for two rows whatever the height says, so only 2 and -2 describe it
    // truthfully.
    Bitmap(WORD bits, LONG height = 2)
    {
        header = {40, 2, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
        const BYTE bottom[2][3] = {{255, 0, 0}, {0, 255, 0}};
        const BYTE top[2][3] = {{0, 0, 255}, {255, 255, 255}};
        int bytes = bits / 8;
        // Bitmap rows are padded to a multiple of four bytes. At 24 bits a row has 6 bytes of
        // colour and takes (48 + 31) / 32 * 4 = 8; at 32 bits it is 8 with no padding.
        int stride = (2 * bits + 31) / 32 * 4;
        pixels.assign(static_cast<size_t>(stride) * 2, 0xAB); // padding and the fourth byte are not shown
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) {
                // A negative height means that the rows are stored from the top down. Swapping
                // them here keeps the visible picture the same for both signs, so one set of
                // expected colours serves both.
                pixels[x * bytes + c] = height > 0 ? bottom[x][c] : top[x][c];
                pixels[stride + x * bytes + c] = height > 0 ? top[x][c] : bottom[x][c];
            }
    }
    BITMAPINFOHEADER header;
    std::vector<BYTE> pixels;
};

TEST(BaseImageHolderTest, PictureIsCopiedTheRightWayUp)
{
    for (WORD bits : {WORD(24), WORD(32)})
        for (LONG height : {LONG(2), LONG(-2)}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, height " << height);
            CBaseImageHolder holder;
            Bitmap bitmap(bits, height);
            holder.SetImage(&bitmap.header, bitmap.pixels.data());
            std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0); // the holder keeps its own copy
            const QImage& shown = holder.GetPicture();
            ASSERT_EQ(shown.size(), QSize(2, 2));
            // The source bytes are in the order blue, green, red, so {0, 0, 255} has to come out
            // as red. Reversed channels or rows would each put a wrong colour in one of the four
            // corners.
            EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
            EXPECT_EQ(shown.pixelColor(1, 0), QColor(255, 255, 255));
            EXPECT_EQ(shown.pixelColor(0, 1), QColor(0, 0, 255));
            EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 255, 0));
        }
}

TEST(BaseImageHolderTest, NullPointersAndUnsupportedBitmapsEmptyTheDisplay)
{
    CBaseImageHolder holder;
    Bitmap bitmap(24);
    // Puts a good picture back before each bad one, so that an empty result comes from the call
    // under test and not from an earlier one.
    auto refill = [&] {
        holder.SetImage(&bitmap.header, bitmap.pixels.data());
        ASSERT_FALSE(holder.GetPicture().isNull());
    };
    refill();
    holder.SetImage(nullptr, nullptr);
    EXPECT_TRUE(holder.GetPicture().isNull());

    BITMAPINFOHEADER odd = bitmap.header;
    // Each change spoils an otherwise good header. The last makes both sides 32768, which is 2^30
    // pixels or 3 GiB at 24 bits, more than a signed 32-bit size can hold, while the buffer has
    // only 16 bytes.
    for (auto change : std::vector<std::function<void(BITMAPINFOHEADER&)>>{
             [](BITMAPINFOHEADER& h) { h.biBitCount = 16; },
             [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; },
             [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, [](BITMAPINFOHEADER& h) { h.biHeight = 0; },
             [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 1 << 15; }}) {
        refill();
        odd = bitmap.header;
        change(odd);
        holder.SetImage(&odd, bitmap.pixels.data());
        EXPECT_TRUE(holder.GetPicture().isNull());
    }
}

TEST(BaseImageHolderTest, ShownPictureFillsTheFitAndTheRestIsBlack)
{
    CBaseImageHolder holder;
    holder.resize(100, 50);
    Bitmap bitmap(24);
    holder.SetImage(&bitmap.header, bitmap.pixels.data());
    ShowAndWait(holder);
    // The scale is the smaller of 100 / 2 and 50 / 2, so 25. The picture becomes 50 x 50 and is
    // centred with (100 - 50) / 2 = 25 free columns on each side.
    EXPECT_EQ(holder.PictureRect(), QRect(25, 0, 50, 50));
    QImage shot = holder.grab().toImage();
    // Each source pixel covers 25 x 25 here. The points lie in the top left and bottom right ones,
    // and the third falls in the bar left of column 25.
    EXPECT_EQ(shot.pixelColor(30, 5), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(70, 45), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(10, 25), QColor(0, 0, 0));
}

class HolderMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 100x50 picture in a 200x100 holder is drawn at twice its size from the corner.
        std::vector<BYTE> pixels(100 * 3 * 50, 128);
        // A row is 300 bytes, already a multiple of four, so the buffer needs no padding.
        BITMAPINFOHEADER header{40, 100, 50, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        m_holder.resize(200, 100);
        m_holder.SetImage(&header, pixels.data());
        ShowAndWait(m_holder);
    }

    CBaseImageHolder m_holder;
};

TEST_F(HolderMouseTest, WithoutCropAClickCarriesTheModifiers)
{
    QSignalSpy clicks(&m_holder, &CBaseImageHolder::Click);
    QSignalSpy chosen(&m_holder, &CBaseImageHolder::SelectionChosen);
    // Without a position the click lands in the middle of the widget, which is inside the picture.
    QTest::mouseClick(&m_holder, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(HolderMouseTest, WithCropADragChoosesARectangleInPicturePixels)
{
    m_holder.SetCrop(TRUE);
    QSignalSpy clicks(&m_holder, &CBaseImageHolder::Click);
    std::vector<RECT> chosen;
    QObject::connect(&m_holder, &CBaseImageHolder::SelectionChosen, [&](LONG l, LONG t, LONG r, LONG b) {
        chosen.push_back({l, t, r, b});
    });

    // Dragged up and to the left, and past the picture's edge: normalised and kept within the picture.
    QTest::mousePress(&m_holder, Qt::LeftButton, {}, QPoint(120, 60));
    QTest::mouseMove(&m_holder, QPoint(40, 20));
    // Halved, the press is at (60, 30) and the release at (-15, 10). The left edge is raised to 0
    // and the corners are put in order, giving 0, 10, 60, 30.
    QTest::mouseRelease(&m_holder, Qt::LeftButton, {}, QPoint(-30, 20));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].left, 0);
    EXPECT_EQ(chosen[0].top, 10);
    EXPECT_EQ(chosen[0].right, 60);
    EXPECT_EQ(chosen[0].bottom, 30);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(BaseImageHolderTest, MarksAndCaptionShowAsSet)
{
    CBaseImageHolder holder;
    holder.resize(120, 120);
    ShowAndWait(holder);
    // The bare widget is the reference for all later shots. Each mark is switched off before the
    // next goes on, so a difference belongs to one setting alone.
    QImage plain = holder.grab().toImage();
    holder.SetSelected(TRUE);
    QImage selected = holder.grab().toImage();
    holder.SetSelected(FALSE);
    holder.SetPrinted(TRUE);
    QImage printed = holder.grab().toImage();
    holder.SetPrinted(FALSE);
    holder.SetCaption("12/345");
    holder.SetAlignment(2);
    QImage captioned = holder.grab().toImage();

    // True at the first pixel in the area that differs from the bare widget. QRect's bottom and
    // right are inside the rectangle, hence the inclusive loops.
    auto differs = [&](const QImage& shot, QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shot.pixel(x, y) != plain.pixel(x, y)) return true;
        return false;
    };
    const QRect topLeft(0, 0, 30, 30), topRight(90, 0, 30, 30), bottom(0, 100, 120, 20);
    EXPECT_TRUE(differs(selected, topRight));
    EXPECT_FALSE(differs(selected, topLeft));
    EXPECT_TRUE(differs(printed, topLeft));
    EXPECT_FALSE(differs(printed, topRight));
    EXPECT_TRUE(differs(captioned, bottom));
    EXPECT_EQ(holder.GetCaption(), "12/345");
    EXPECT_EQ(holder.GetAlignment(), 2);
}

} // namespace
