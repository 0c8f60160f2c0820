/*
 * Tests the property page alone, then inside a main sheet. RecordingPage notes background draws
 * and activations, so the tests can check their order and number. The tests with a sheet point the
 * application's m_pMainSheet at a local sheet, through which pages reach the paging, the composed
 * picture and the customer display, and set it back to null before that sheet goes. The preview
 * tests follow the picture from the sheet's m_imgComposed to the holder control and the display's
 * surface, where they read single pixels.
 */
#include "station/pages/MyPropertyPage.h"
#include "archive/FotoInfo.h"
#include "platform/testing/TestArchive.h"
#include "station/MainSheet.h"
#include "station/controls/ImageHolder.h"
#include "station/tests/ShownWidget.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {

// A page that records where its background goes.
class RecordingPage : public CMyPropertyPage
{
public:
    using CMyPropertyPage::CMyPropertyPage;
    // Target and source rectangle of each draw, in drawing order.
    std::vector<std::pair<QRect, QRect>> drawn;
    int activations = 0;
    int deactivations = 0;
    // The answer to the sheet when it wants to leave this page; FALSE keeps the page active.
    BOOL allowLeaving = TRUE;

    // Calls the erase handler directly on a throwaway image, so no window has to be shown and the
    // clip box is exactly the one given.
    void Erase(const QRect& clip)
    {
        QImage target(1024, 768, QImage::Format_RGB32);
        QPainter painter(&target);
        OnEraseBkgnd(painter, clip);
    }
    BOOL OnSetActive() override
    {
        ++activations;
        return CMyPropertyPage::OnSetActive();
    }
    // Unlike OnSetActive, this does not call the base class: the test alone decides whether the
    // page may be left.
    BOOL OnKillActive() override
    {
        ++deactivations;
        return allowLeaving;
    }

protected:
    void StretchBackground(QPainter& painter, const QRect& target, const QRect& source) override
    {
        drawn.emplace_back(target, source);
        CMyPropertyPage::StretchBackground(painter, target, source);
    }
};

QImage Background()
{
    QImage bitmap(1024, 768, QImage::Format_RGB32);
    bitmap.fill(Qt::darkCyan);
    return bitmap;
}

} // namespace

TEST(MyPropertyPageTest, ZoomsInOncePerActivationThenCopiesTheClipBox)
{
    const QImage bitmap = Background();
    RecordingPage page(138);
    // The page gets the bitmap's address, so the bitmap is declared first and outlives the page.
    page.SetBackground(&bitmap);
    EXPECT_EQ(page.GetBackgroundSize().cx, 1024);

    page.OnSetActive();
    page.Erase(QRect(0, 0, 1024, 768));
    const QRect whole(0, 0, 1024, 768);
    ASSERT_EQ(page.drawn.size(), 3u);
    // The first erase after an activation draws the whole bitmap at 80 percent, 90 percent and
    // full size, with fractions dropped: 1024 * 0.8 = 819.2 gives 819 and 768 * 0.9 = 691.2 gives
    // 691.
    EXPECT_EQ(page.drawn[0], std::pair(QRect(0, 0, 819, 614), whole));
    EXPECT_EQ(page.drawn[1], std::pair(QRect(0, 0, 921, 691), whole));
    EXPECT_EQ(page.drawn[2], std::pair(whole, whole));

    page.drawn.clear();
    page.Erase(QRect(1000, 700, 100, 100)); // clamped to the bitmap
    page.Erase(QRect(1100, 10, 20, 20));    // outside it: nothing
    ASSERT_EQ(page.drawn.size(), 1u);
    // From (1000, 700) the bitmap has only 24 columns and 68 rows left. Source and target are
    // equal, so this is a plain copy without scaling.
    EXPECT_EQ(page.drawn[0], std::pair(QRect(1000, 700, 24, 68), QRect(1000, 700, 24, 68)));

    // Activating again brings the zoom back, and it ignores the clip box: 10 by 10 pixels still
    // cause three draws.
    page.OnSetActive();
    page.drawn.clear();
    page.Erase(QRect(0, 0, 10, 10));
    EXPECT_EQ(page.drawn.size(), 3u);
}

TEST(MyPropertyPageTest, WithoutABitmapNothingIsPaintedAndTheWindowGivesTheSize)
{
    RecordingPage page(109, 9999);
    page.resize(300, 200);
    page.OnSetActive();
    page.Erase(QRect(0, 0, 300, 200));
    EXPECT_TRUE(page.drawn.empty());
    EXPECT_EQ(page.GetBackgroundSize().cx, 300);
    EXPECT_EQ(page.GetBackgroundSize().cy, 200);
}

TEST(MyPropertyPageTest, EatsNavigationKeysAndEveryTypedCharacter)
{
    RecordingPage page;
    struct Case
    {
        int key;
        const char* text;
        bool eaten;
    };
    // Page Up and Page Down carry no text, so they are eaten for their key; A and Backspace are
    // eaten for their text. Left and F1 are neither and pass through.
    const Case cases[] = {
        {Qt::Key_Tab, "\t", true},      {Qt::Key_Return, "\r", true}, {Qt::Key_Enter, "\r", true},
        {Qt::Key_Escape, "\x1b", true}, {Qt::Key_Space, " ", true},   {Qt::Key_PageUp, "", true},
        {Qt::Key_PageDown, "", true},   {Qt::Key_A, "a", true},       {Qt::Key_Backspace, "\b", true},
        {Qt::Key_Left, "", false},      {Qt::Key_F1, "", false},
    };
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        EXPECT_EQ(page.PreTranslateMessage(&page, &press), c.eaten ? TRUE : FALSE) << c.key;
    }
    // Events other than key presses are let through.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_FALSE(page.PreTranslateMessage(&page, &click));
}

TEST(MyPropertyPageTest, LetterboxFitsThePictureWholeOnTheDisplay)
{
    struct Case
    {
        const char* name;
        int w, h;
        RECT expected;
    };
    // The side that fits first fills the display, and the other is scaled, cut to whole pixels and
    // centred. For 1500 by 1000 the height is 1024 * 1000 / 1500 = 682 and the top (768 - 682) / 2
    // = 43; for 1200 by 1000 the width is 921 and the left edge 51.
    const Case cases[] = {
        {"3:2 by width", 1500, 1000, {0, 43, 1024, 43 + 682}},
        {"square by height", 500, 500, {128, 0, 128 + 768, 768}},
        {"1.2 by height, inside", 1200, 1000, {51, 0, 51 + 921, 768}},
        {"4:3 exactly", 800, 600, {0, 0, 1024, 768}},
        {"wider than the display", 4096, 1024, {0, 256, 1024, 512}},
        {"portrait", 600, 900, {256, 0, 256 + 512, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT r = LetterboxRect(1024, 768, c.w, c.h);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, 1024);
        EXPECT_LE(r.bottom, 768);
    }
    // A display size of -1 by -1 must give an empty width, not a negative one.
    const RECT none = LetterboxRect(-1, -1, 100, 100);
    EXPECT_EQ(none.right - none.left, 0);
}

class MainSheetPagesTest : public ::testing::Test
{
protected:
    // The members below are already built when this body runs. The connection is queued here,
    // before a test makes its sheet.
    MainSheetPagesTest() { m_test.QueueOnlyStation(m_archive.Archive().Connect()); }

    TestApp m_test;
    SheetArchive m_archive{m_test.App()};
};

// The recording pages follow the sheet's own pages.
TEST_F(MainSheetPagesTest, PressNextAndBackMoveThroughThePagesWithTheirConsent)
{
    CMainSheet sheet;
    m_test.App().m_pMainSheet = &sheet;
    // The sheet brings pages of its own, so the added ones get the indexes base, base + 1 and base
    // + 2.
    const int base = sheet.GetPageCount();
    auto* search = new RecordingPage(138);
    auto* edit = new RecordingPage(131);
    auto* print = new RecordingPage(109);
    for (RecordingPage* page : {search, edit, print})
        sheet.AddPage(page);
    EXPECT_EQ(sheet.GetActiveIndex(), -1);
    ASSERT_TRUE(sheet.SetActivePage(base));
    EXPECT_EQ(search->activations, 1);

    search->PressNext();
    EXPECT_EQ(sheet.GetActiveIndex(), base + 1);
    EXPECT_EQ(search->deactivations, 1);
    EXPECT_EQ(edit->activations, 1);
    // On to the third page and back, which activates the middle page a second time.
    edit->PressNext();
    print->PressBack();
    EXPECT_EQ(sheet.GetActiveIndex(), base + 1);
    EXPECT_EQ(edit->activations, 2);
    EXPECT_EQ(print->deactivations, 1);

    // The page being left is asked first. When it refuses, the index stays and the page before it
    // is not activated.
    edit->allowLeaving = FALSE;
    edit->PressBack();
    EXPECT_EQ(sheet.GetActiveIndex(), base + 1);
    EXPECT_EQ(search->activations, 1);
    edit->allowLeaving = TRUE;
    edit->PressBack();
    EXPECT_EQ(sheet.GetActiveIndex(), base);
    ASSERT_TRUE(sheet.SetActivePage(0));
    EXPECT_FALSE(sheet.PressButton(PSBTN_BACK)); // there is nothing before the first page
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    m_test.App().m_pMainSheet = nullptr;
}

TEST_F(MainSheetPagesTest, ThePageSeesItsKeysBeforeTheSheetAndTheyReachNoControl)
{
    CMainSheet sheet;
    m_test.App().m_pMainSheet = &sheet;
    const int base = sheet.GetPageCount();
    auto* page = new RecordingPage(138);
    auto* field = new QLineEdit(page);
    sheet.AddPage(page);
    // A timer of 0 ms fires once DoModal runs its event loop, so these steps find the sheet up;
    // EndDialog then lets DoModal return.
    QTimer::singleShot(0, &sheet, [&] {
        EXPECT_EQ(sheet.GetActiveIndex(), 0); // the first page comes up with the sheet
        ASSERT_TRUE(sheet.SetActivePage(base));
        EXPECT_EQ(page->activations, 1);
        for (int key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return}) {
            // A and Space carry text that the field would insert if they reached it, so an empty
            // field afterwards shows they were stopped on the way.
            QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_A ? "a" : " ");
            QApplication::sendEvent(field, &typed);
        }
        sheet.EndDialog(1);
    });
    sheet.DoModal();
    EXPECT_TRUE(field->text().isEmpty());
    m_test.App().m_pMainSheet = nullptr;
}

TEST_F(MainSheetPagesTest, DrawPreviewShowsTheComposedPictureInControl1010AndOnTheCustomerDisplay)
{
    CMainSheet sheet;
    m_test.App().m_pMainSheet = &sheet;
    ASSERT_TRUE(sheet.m_displayCustomer.CreateStrip(0, 1));
    ASSERT_TRUE(sheet.m_imgComposed.Create(300, 300, FALSE, TRUE, 255));
    RecordingPage page(131);
    auto* holder = new CImageHolder(&page);
    page.AddDlgItem(1010, holder);
    page.DrawPreview();
    EXPECT_EQ(holder->GetPicture().size(), QSize(300, 300));
    const QImage& shown = sheet.m_displayCustomer.GetSurface();
    // The square picture is scaled to 768 by 768 and covers columns 128 to 895. Columns 100 and
    // 1000 lie in the black bars, 512 in the white picture.
    EXPECT_EQ(shown.pixelColor(100, 384), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(512, 384), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(1000, 384), QColor(Qt::black));

    // Another kind of control 1010 is left alone; an empty picture empties the holder and draws nothing.
    RecordingPage search(138);
    search.AddDlgItem(1010, new QLineEdit(&search));
    search.DrawPreview();
    sheet.m_imgComposed.Destroy();
    page.DrawPreview();
    EXPECT_TRUE(holder->GetPicture().isNull());
    m_test.App().m_pMainSheet = nullptr;
}

TEST_F(MainSheetPagesTest, TheCounterOfTheCurrentPhotoGoesInTheBottomRightCorner)
{
    struct Current : ICurrentPhotoSource
    {
        BOOL GetCurrentPhoto(CFotoInfo& record) override
        {
            record.m_nRoll = 12;
            record.m_nCounter = 34;
            return TRUE;
        }
    } current;
    CMainSheet sheet;
    m_test.App().m_pMainSheet = &sheet;
    sheet.m_pCurrentPhoto = &current;
    ASSERT_TRUE(sheet.m_displayCustomer.CreateStrip(0, 1));
    // A 4:3 picture fills the display without bars, so black in the bottom right corner can come
    // only from the counter's box.
    ASSERT_TRUE(sheet.m_imgComposed.Create(400, 300, FALSE, TRUE, 255));
    RecordingPage page(131, -1, TRUE);
    page.DrawPreview();
    // A reference to the display's surface, so the later redraw is seen through it as well.
    const QImage& shown = sheet.m_displayCustomer.GetSurface();
    EXPECT_EQ(shown.pixelColor(1023, 767), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(10, 767), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(1023, 10), QColor(Qt::white));
    // The box is as high as the text, which is drawn white on it.
    int left = 1023;
    // Walks from the corner along the bottom row to the box's left edge, then up that column to
    // its top. The tests against 0 keep the walk inside the image.
    while (left > 0 && shown.pixelColor(left - 1, 767) == QColor(Qt::black))
        --left;
    int top = 767;
    while (top > 0 && shown.pixelColor(left, top - 1) == QColor(Qt::black))
        --top;
    // Wide limits, so that the check does not depend on the exact size of the font.
    EXPECT_GT(1024 - left, 40);
    EXPECT_GT(767 - top, 20);
    EXPECT_LT(767 - top, 100);
    int white = 0;
    for (int y = top; y < 768; ++y)
        for (int x = left; x < 1024; ++x)
            if (shown.pixelColor(x, y) == QColor(Qt::white)) ++white;
    EXPECT_GT(white, 0);

    // Drawing again without the counter must also cover the old box with the picture.
    page.m_bShowCounter = FALSE;
    page.DrawPreview();
    EXPECT_EQ(shown.pixelColor(1023, 767), QColor(Qt::white));
    // The photo source and the sheet are locals, so both pointers are cleared before they go.
    sheet.m_pCurrentPhoto = nullptr;
    m_test.App().m_pMainSheet = nullptr;
}
