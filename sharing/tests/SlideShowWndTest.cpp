// The slide show over the first two offscreen screens (1024 x 768 each), its ticks driven directly, on an
// SQLite archive whose photo files are missing: each photo then renders as a white print of its layout.
#include "sharing/SlideShowWnd.h"
#include "archive/FotoSet.h"
#include "archive/tests/ArchiveFixture.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"
#include "sharing/DisplayDC.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kBorder(82, 154, 174);
// Painted by the tests themselves, so a pixel that still has this colour was not touched by the
// show.
const QColor kMarker(255, 0, 0);
const QColor kWhite(255, 255, 255);

class SlideShowWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestArchive>(TestEngine::SQLite);
        FP_REQUIRE_ARCHIVE(*m_db);
        m_archive.SetConnect(m_db->Connect());
        m_archive.App().m_strDatabasePath = m_archive.Folder();
        // The ratio is given in thousandths: 1500 is a print 1.5 times as wide as it is high.
        m_archive.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1500);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(m_panels[i].AttachDisplay(i));
            Mark(m_panels[i]);
        }
    }

    // Counters run from 1 in the order of insertion, so a photo's counter also tells its place by
    // id.
    void AddPhotos(int count, LONG nRoll = 1)
    {
        for (int i = 0; i < count; ++i)
            CFotoSet().AddFoto("ANNA", "", nRoll, i + 1, COleDateTime(2004, 5, 2, 0, 0, 0), "P.JPG");
    }

    static void Mark(CDisplayDC& panel)
    {
        const RECT whole = {0, 0, panel.GetWidth(), panel.GetHeight()};
        panel.FillSolidRect(&whole, RGB(255, 0, 0));
    }

    static QColor At(const CDisplayDC& panel, int x, int y) { return panel.GetSurface().pixelColor(x, y); }

    // The centre of cell (r, c) of the 2 x 3 grid.
    static QPoint Centre(int r, int c)
    {
        // Cell (0, 0) is 5..339 by 5..381, which gives the point (172, 193).
        const RECT cell = SlideShowCell(1024, 768, 2, 3, r, c);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }

    // The show as the walls make it: 2 x 3 on both panels.
    void CreateWall(int nPanels = 2)
    {
        ASSERT_TRUE(m_show.Create(nullptr, 2, 3, m_panels, nPanels, nullptr));
    }

    ArchiveFixture m_archive;
    std::unique_ptr<TestArchive> m_db;
    // Declared before m_show and so destroyed after it, because the show draws on these panels.
    CDisplayDC m_panels[2];
    CSlideShowWnd m_show;
};

TEST(SlideShowCellTest, ATwoByThreeGridOn1024x768)
{
    struct Case
    {
        int r, c;
        RECT cell;
    };
    // Margins of 5 pixels leave (1024 - 4 * 5) / 3 = 334 for a column and (768 - 3 * 5) / 2 = 376
    // for a row, both rounded down. The second column thus starts at 5 + 334 + 5 = 344. The pixels
    // lost in rounding stay at the right and bottom edges: the last column ends at 1017, not 1019.
    for (const Case& k : {Case{0, 0, {5, 5, 339, 381}}, Case{0, 1, {344, 5, 678, 381}},
                          Case{0, 2, {683, 5, 1017, 381}}, Case{1, 2, {683, 386, 1017, 762}}}) {
        const RECT cell = SlideShowCell(1024, 768, 2, 3, k.r, k.c);
        EXPECT_EQ(cell.left, k.cell.left);
        EXPECT_EQ(cell.top, k.cell.top);
        EXPECT_EQ(cell.right, k.cell.right);
        EXPECT_EQ(cell.bottom, k.cell.bottom);
    }
}

TEST_F(SlideShowWndTest, LoadPhotosTakesTheLastRowsByIdInAscendingOrder)
{
    AddPhotos(50);
    CreateWall();
    struct Case
    {
        int n, count, firstCounter;
    };
    // Asking for one photo yields two, counters 49 and 50, while 0 and -1 yield all 50. Whatever
    // the number, the newest photo comes last.
    for (const Case& k : {Case{100, 50, 1}, Case{1, 2, 49}, Case{0, 50, 1}, Case{-1, 50, 1}}) {
        SCOPED_TRACE(k.n);
        m_show.LoadPhotos("", k.n);
        ASSERT_EQ(m_show.GetPhotoCount(), k.count);
        EXPECT_EQ(m_show.GetPhoto(0).m_nCounter, k.firstCounter);
        EXPECT_EQ(m_show.GetPhoto(k.count - 1).m_nCounter, 50);
    }
    EXPECT_TRUE(m_archive.Boxes().empty());

    // An unknown column makes the query fail: the photos of the previous load are gone and a
    // single warning is shown.
    m_show.LoadPhotos("[NOPE] = 1", 100);
    EXPECT_EQ(m_show.GetPhotoCount(), 0);
    ASSERT_EQ(m_archive.Boxes().size(), 1u);
    EXPECT_EQ(m_archive.Boxes()[0].flags, MB_ICONWARNING);
}

TEST_F(SlideShowWndTest, SevenPhotosWalkTwoPanelsAndStartAgainOnTheFirst)
{
    AddPhotos(7);
    CreateWall();
    m_show.LoadPhotos("", 100);

    // A tick fills one panel with up to six photos, so the seven take two ticks: 0 to 5 on panel
    // 0, then 6 on panel 1. Calling OnTimer without Start leaves out the wait and its clearing,
    // which is why the markers survive.
    m_show.OnTimer(1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(At(m_panels[0], Centre(r, c).x(), Centre(r, c).y()), kWhite) << r << c;
    EXPECT_EQ(At(m_panels[1], Centre(0, 0).x(), Centre(0, 0).y()), kMarker);

    // Photo 6 alone on panel 1: its other cells keep what they showed.
    m_show.OnTimer(1);
    EXPECT_EQ(At(m_panels[1], Centre(0, 0).x(), Centre(0, 0).y()), kWhite);
    EXPECT_EQ(At(m_panels[1], Centre(0, 1).x(), Centre(0, 1).y()), kMarker);
    EXPECT_EQ(At(m_panels[1], Centre(1, 2).x(), Centre(1, 2).y()), kMarker);

    // A new pass: photo 0 on panel 0.
    Mark(m_panels[0]);
    m_show.OnTimer(1);
    EXPECT_EQ(At(m_panels[0], Centre(0, 0).x(), Centre(0, 0).y()), kWhite);
    // Still the marker from SetUp: starting a new pass does not clear the panels.
    EXPECT_EQ(At(m_panels[1], Centre(0, 1).x(), Centre(0, 1).y()), kMarker);
}

TEST_F(SlideShowWndTest, TheFirstTickAfterAWaitOnlyClearsThePanels)
{
    AddPhotos(7);
    CreateWall();
    m_show.LoadPhotos("", 100);
    m_show.Start(5000);
    EXPECT_EQ(m_show.GetState(), SlideShowWaiting);
    // This tick ends the wait and draws no photo yet. The corners (0, 0) and (1023, 767) lie
    // outside the cells, so finding the border colour there shows that whole panels are cleared.
    m_show.OnTimer(1);
    EXPECT_EQ(m_show.GetState(), SlideShowRunning);
    for (const CDisplayDC& panel : m_panels)
        for (QPoint p : {QPoint(0, 0), Centre(0, 0), Centre(1, 2), QPoint(1023, 767)})
            EXPECT_EQ(At(panel, p.x(), p.y()), kBorder);
    m_show.OnTimer(1);
    EXPECT_EQ(At(m_panels[0], Centre(0, 0).x(), Centre(0, 0).y()), kWhite);
    m_show.Stop();
    EXPECT_EQ(m_show.GetState(), SlideShowStopped);
}

TEST_F(SlideShowWndTest, ATitlePictureCostsOneTickAndIsClearedAtTheNext)
{
    AddPhotos(1);
    CreateWall(1);
    m_show.SetTitleImage(m_archive.Folder() + "title.jpg");
    m_show.LoadPhotos("", 100);

    // The title covers the panel, the margin between the rows too.
    m_show.OnTimer(1);
    // The row y = 384 lies between the first row of cells, which ends at 381, and the second,
    // which starts at 386. No photo could have painted this point.
    EXPECT_EQ(At(m_panels[0], 512, 384), kWhite);
    m_show.OnTimer(1);
    EXPECT_EQ(At(m_panels[0], 512, 384), kBorder);
    // The same tick clears the title and draws the photo, so no tick is spent on clearing alone.
    EXPECT_EQ(At(m_panels[0], Centre(0, 0).x(), Centre(0, 0).y()), kWhite);
    EXPECT_EQ(At(m_panels[0], Centre(0, 1).x(), Centre(0, 1).y()), kBorder);
}

TEST_F(SlideShowWndTest, TheCaptionIsWhiteOnTheBorderColourInTheCellsBottomRightCorner)
{
    CFotoSet().AddFoto("ANNA", "", 12, 7, COleDateTime(2004, 5, 2, 0, 0, 0), "P.JPG");
    for (BOOL caption : {TRUE, FALSE}) {
        SCOPED_TRACE(caption);
        CreateWall(1);
        m_show.ShowCaption(caption);
        m_show.LoadPhotos("", 100);
        m_show.OnTimer(1);
        // A 1.5 print takes the cell's width and leaves a band of 77 pixels below it.
        const RECT cell = SlideShowCell(1024, 768, 2, 3, 0, 0);
        // The corner pixel belongs to the caption's background, not to its letters.
        EXPECT_EQ(At(m_panels[0], cell.right - 1, cell.bottom - 1), kBorder);
        int white = 0;
        // The 30 rows searched lie well inside the band of 77, since (376 - 334 / 1.5) / 2 is
        // about 77. White found here can only come from the caption.
        for (int y = cell.bottom - 30; y < cell.bottom; ++y)
            for (int x = cell.right - 80; x < cell.right; ++x)
                white += At(m_panels[0], x, y) == kWhite;
        // Any white pixel will do, which keeps the check independent of the font.
        EXPECT_EQ(white > 0, caption != FALSE);
        // Left of the caption the band is plain.
        EXPECT_EQ(At(m_panels[0], cell.left + 10, cell.bottom - 10), kBorder);
        // Wipes the caption, so that the round without one cannot find what this round drew.
        Mark(m_panels[0]);
    }
}

TEST_F(SlideShowWndTest, ANearlySquarePortraitStaysInsideItsCell)
{
    // At 0.95 a print as high as the cell would be 376 * 0.95 = 357 wide, more than the 334
    // available. The width must therefore set the size, giving a height of about 351 and some 12
    // pixels of border above and below.
    m_archive.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 950);
    AddPhotos(2);
    CreateWall(1);
    m_show.ShowCaption(FALSE);
    m_show.LoadPhotos("", 100);
    m_show.OnTimer(1);
    const RECT cell = SlideShowCell(1024, 768, 2, 3, 0, 0);
    const int y = (cell.top + cell.bottom) / 2;
    EXPECT_EQ(At(m_panels[0], cell.left, y), kWhite);
    // The right edge of a RECT is exclusive, so the last column of the cell is right - 1.
    EXPECT_EQ(At(m_panels[0], cell.right - 1, y), kWhite);
    // The margins around and between the cells are not the picture's.
    EXPECT_EQ(At(m_panels[0], cell.left - 1, y), kMarker);
    // Two photos are loaded so that both neighbours of this gap, 339 to 344, are drawn.
    EXPECT_EQ(At(m_panels[0], cell.right + 2, y), kMarker);
    EXPECT_EQ(At(m_panels[0], Centre(0, 0).x(), cell.top + 3), kBorder);
}

TEST_F(SlideShowWndTest, AShowWithoutPanelsDoesNothingAndEightPanelsAreTheMost)
{
    AddPhotos(3);
    ASSERT_TRUE(m_show.Create(nullptr, 2, 3, m_panels, 0, nullptr));
    m_show.LoadPhotos("", 100);
    // The archive does hold three photos; none is loaded because there is no panel to show them.
    EXPECT_EQ(m_show.GetPhotoCount(), 0);
    m_show.Start(0);
    EXPECT_EQ(m_show.GetState(), SlideShowStopped);
    m_show.OnTimer(1);

    CDisplayDC nine[9];
    EXPECT_FALSE(m_show.Create(nullptr, 2, 3, nine, 9, nullptr));
}

TEST_F(SlideShowWndTest, TheTimerDrawsUntilStopped)
{
    AddPhotos(1);
    CreateWall(1);
    m_show.SetDelay(10);
    m_show.LoadPhotos("", 100);
    // A delay of zero skips the waiting state, so the first tick already draws.
    m_show.Start(0);
    EXPECT_EQ(m_show.GetState(), SlideShowRunning);
    // qWaitFor runs the event loop, without which the timer could not fire.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return At(m_panels[0], Centre(0, 0).x(), Centre(0, 0).y()) == kWhite; }, 2000));
    m_show.Stop();
    Mark(m_panels[0]);
    // About ten delays long. With a single photo each tick would repaint this cell, so a timer
    // still running would replace the marker.
    QTest::qWait(100);
    EXPECT_EQ(At(m_panels[0], Centre(0, 0).x(), Centre(0, 0).y()), kMarker);
}

} // namespace
