// The search page's selection, paging, current photo, tooltip, display cells and prefetch, on a page over a
// main sheet that is set up but not run, with records made by the test.
#include "imaging/JpegFile.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/MessageBox.h"
#include "platform/win/Files.h"
#include "station/MainSheet.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/StaticText.h"
#include "station/pages/SearchPage.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

namespace ids = SearchPageIds;

class SearchPageStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_test.QueueOnlyStation(m_archive.Archive().Connect());
        m_sheet.OnInitDialog();
        m_test.App().m_pMainSheet = &m_sheet;
    }
    void TearDown() override
    {
        m_test.App().m_threadGate.Stop();
        m_page.reset();
        m_sheet.OnDestroy();
        m_test.App().m_pMainSheet = nullptr;
    }

    // A page of `perPage` thumbnails over `photos` records numbered 1, 2, 3 ... of roll 7, and the blank one.
    CSearchPage& Page(int photos, int perPage = 9)
    {
        m_test.App().WriteProfileInt("Program Setting", "Num. Foto", perPage);
        m_page = std::make_unique<CSearchPage>();
        m_page->OnInitDialog();
        std::lock_guard lock(m_page->m_csSearch);
        m_page->m_photos.RemoveAll();
        for (int i = 0; i < photos; ++i) {
            CFotoInfo record;
            record.m_nId = 100 + i;
            record.m_nRoll = 7;
            record.m_nCounter = i + 1;
            record.m_strOperator = "MARIO";
            record.m_date = COleDateTime(2026, 12, 16, 0, 0, 0);
            m_page->m_photos.Add(record);
        }
        m_page->m_photos.Add(MakeBlankFotoInfo());
        return *m_page;
    }

    static std::string Label(CSearchPage& page, int id)
    {
        return page.GetDlgItem<CStaticText>(id)->GetCaption();
    }

    TestApp m_test;
    SheetArchive m_archive{m_test.App()};
    CMainSheet m_sheet;
    std::unique_ptr<CSearchPage> m_page;
};

TEST_F(SearchPageStateTest, TenPhotosAtNineAPageMakeTwoPagesTheSecondEndingWithTheBlankTile)
{
    CSearchPage& page = Page(10);
    page.ShowCounters();
    EXPECT_EQ(Label(page, ids::SelectedLabel), "0 su 11");
    EXPECT_EQ(Label(page, ids::PageLabel), "1 di 2");
    page.PageForward(Qt::NoModifier);
    EXPECT_EQ(page.m_nFirst, 9);
    EXPECT_EQ(Label(page, ids::PageLabel), "2 di 2");
    EXPECT_EQ(page.m_thumbs[0]->GetCaption(), "7/10");
    EXPECT_EQ(page.m_thumbs[1]->GetCaption(), "0/0");
    EXPECT_EQ(page.m_thumbs[2]->GetCaption(), "");
}

TEST_F(SearchPageStateTest, PagingMovesByPagesFiveAtATimeOrToTheEnds)
{
    struct Case
    {
        const char* name;
        int photos, first;
        bool forward;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {"eight photos: Ctrl forward stays on the page of the blank", 8, 0, true, Qt::ControlModifier, 0},
        {"forward one page", 20, 0, true, Qt::NoModifier, 9},
        {"no page after the last", 20, 18, true, Qt::NoModifier, 18},
        {"Shift forward five pages", 100, 0, true, Qt::ShiftModifier, 45},
        {"Shift forward near the end goes to the last page", 50, 0, true, Qt::ShiftModifier, 45},
        {"Ctrl forward to the last page", 100, 9, true, Qt::ControlModifier, 99},
        {"back one page", 20, 18, false, Qt::NoModifier, 9},
        {"no page before the first", 20, 0, false, Qt::NoModifier, 0},
        {"Shift back stops at the first", 100, 27, false, Qt::ShiftModifier, 0},
        {"Ctrl back to the first", 100, 72, false, Qt::ControlModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchPage& page = Page(c.photos);
        page.m_nFirst = c.first;
        if (c.forward)
            page.PageForward(c.modifiers);
        else
            page.PageBack(c.modifiers);
        EXPECT_EQ(page.m_nFirst, c.expected);
    }
}

TEST_F(SearchPageStateTest, SelectingKeepsTheFlagsAndTheSelectionInStep)
{
    CSearchPage& page = Page(10);
    // Clicks insert in list order.
    page.ToggleThumbnail(5, Qt::NoModifier);
    page.ToggleThumbnail(2, Qt::NoModifier);
    EXPECT_EQ(page.m_selection, (std::vector<int>{2, 5}));
    EXPECT_TRUE(page.m_thumbs[5]->GetSelected());
    // Ctrl + select all on the last, partly filled page: only what is there, moved to the end.
    page.m_nFirst = 9;
    page.SelectAll(Qt::ControlModifier);
    EXPECT_EQ(page.m_selection, (std::vector<int>{2, 5, 9, 10}));
    // Shift inverts: the selected leave, the others follow in list order.
    page.SelectAll(Qt::ShiftModifier);
    EXPECT_EQ(page.m_selection, (std::vector<int>{0, 1, 3, 4, 6, 7, 8}));
    for (int p = 0; p < page.m_photos.GetSize(); ++p) {
        const bool listed = std::count(page.m_selection.begin(), page.m_selection.end(), p) == 1;
        EXPECT_EQ(page.m_photos[p].m_bSelected != FALSE, listed) << p;
    }
    page.m_nFirst = 0;
    page.DeselectAll(Qt::ControlModifier);
    EXPECT_TRUE(page.m_selection.empty());
    page.SelectAll(Qt::NoModifier);
    EXPECT_EQ(page.m_selection.size(), 11u);
    EXPECT_EQ(Label(page, ids::SelectedLabel), "11 su 11");
    page.DeselectAll(Qt::NoModifier);
    EXPECT_TRUE(page.m_selection.empty());
    EXPECT_FALSE(page.m_photos[3].m_bSelected);
}

TEST_F(SearchPageStateTest, DeselectingWithTheStripAtOneOfFiveMovesItBackToTheStart)
{
    CSearchPage& page = Page(10);
    for (int k = 0; k < 5; ++k)
        page.ToggleThumbnail(k, Qt::NoModifier);
    page.StripForward();
    EXPECT_EQ(page.m_nStripFirst, 1);
    page.StripForward(); // the strip stays full
    EXPECT_EQ(page.m_nStripFirst, 1);
    EXPECT_EQ(page.m_strip[0]->GetCaption(), "7/2");
    page.ToggleThumbnail(2, Qt::NoModifier);
    EXPECT_EQ(page.m_nStripFirst, 0);
    EXPECT_EQ(page.m_strip[0]->GetCaption(), "7/1");
    EXPECT_EQ(page.m_strip[3]->GetCaption(), "7/5");
}

TEST_F(SearchPageStateTest, TheCurrentPhotoWalksTheSelectionAndRefusesWhatIsNotThere)
{
    CSearchPage& page = Page(10);
    CFotoInfo current;
    EXPECT_FALSE(page.GetCurrentPhoto(current));
    EXPECT_FALSE(page.PrevSelected()); // nothing selected: no position -1
    EXPECT_FALSE(page.SetCurrentFromSelection(-1));
    // The edit button with nothing selected takes the blank record.
    page.OnEdit();
    ASSERT_TRUE(page.GetCurrentPhoto(current));
    EXPECT_TRUE(current.IsBlank());
    EXPECT_EQ(page.m_selection, (std::vector<int>{10}));
    page.DeselectAll(Qt::NoModifier);

    for (int k : {1, 4, 6})
        page.ToggleThumbnail(k, Qt::NoModifier);
    ASSERT_TRUE(page.SetCurrentFromSelection(0));
    EXPECT_FALSE(page.SetCurrentFromSelection(3));
    ASSERT_TRUE(page.PrevSelected());
    ASSERT_TRUE(page.GetCurrentPhoto(current));
    EXPECT_EQ(current.m_nCounter, 7);
    ASSERT_TRUE(page.NextSelected());
    ASSERT_TRUE(page.GetCurrentPhoto(current));
    EXPECT_EQ(current.m_nCounter, 2);
    // The sheet's preview asks the page for the same photo.
    ASSERT_TRUE(static_cast<ICurrentPhotoSource&>(page).GetCurrentPhoto(current));
    EXPECT_EQ(current.m_nId, 101);

    // A keeping search moves the kept photos up: the current one is found again by its [ID].
    page.ToggleThumbnail(4, Qt::NoModifier);
    page.RunSearch("[ID] Like 0", TRUE);
    ASSERT_TRUE(page.GetCurrentPhoto(current));
    EXPECT_EQ(current.m_nId, 101);
    EXPECT_EQ(page.m_nCurrent, 0);
}

TEST_F(SearchPageStateTest, TheDisplayCellsOfBothLayoutsOn1024x768)
{
    const int left9[] = {68, 386, 704}, top9[] = {4, 258, 512};
    for (int k = 0; k < 9; ++k) {
        const RECT cell = CSearchPage::DisplayCell(1024, 768, 9, k);
        EXPECT_EQ(cell.left, left9[k % 3]) << k;
        EXPECT_EQ(cell.top, top9[k / 3]) << k;
        EXPECT_EQ(cell.right - cell.left, 250);
    }
    const int left4[] = {89, 556}, top4[] = {4, 386};
    for (int k = 0; k < 4; ++k) {
        const RECT cell = CSearchPage::DisplayCell(1024, 768, 4, k);
        EXPECT_EQ(cell.left, left4[k % 2]) << k;
        EXPECT_EQ(cell.top, top4[k / 2]) << k;
        EXPECT_EQ(cell.bottom - cell.top, 378);
    }
}

TEST_F(SearchPageStateTest, TheCustomerDisplayShowsThePageOfPhotosOverItsBackground)
{
    ASSERT_TRUE(m_sheet.m_displayCustomer.CreateStrip(0, 1));
    CImage photo;
    ASSERT_TRUE(photo.Create(60, 40));
    for (int y = 0; y < 40; ++y)
        std::fill(photo.GetRow(y), photo.GetRow(y) + 60 * 3, BYTE(0));
    const std::string path = m_test.Folder() + "nero.jpg";
    ASSERT_TRUE(SaveJpeg(photo, path, 95));
    CSearchPage& page = Page(2);
    page.m_photos[1].m_strPath = path;
    page.ShowThumbnails();
    const QImage& shown = m_sheet.m_displayCustomer.GetSurface();
    // The background changes from top to bottom only: beside the cells it shows what a cell without a photo
    // shows at the same height.
    const QColor background = shown.pixelColor(30, 4 + 125);
    EXPECT_GT(background.lightness(), 150);
    EXPECT_LT(shown.pixelColor(386 + 125, 4 + 125).lightness(), 40); // the black photo in slot 1
    EXPECT_EQ(shown.pixelColor(704 + 125, 4 + 125), background);     // the blank record is not drawn there
}

TEST_F(SearchPageStateTest, TheTooltipComesFromTheLayoutShownNeverFromAHiddenHolder)
{
    CSearchPage& page = Page(2, 4);
    page.m_photos[0].m_strEvent = "Nozze   ";
    page.m_photos[0].m_strOperator = "";
    // 1220 of the hidden set lies inside 1068; 1221 lies over the gap between 1068 and 1069.
    EXPECT_EQ(page.OnToolTipNeedText(QPoint(400, 100)),
              "Rullino: 7\nFoto: 1\nFotografo: \nEvento: Nozze\nData: mercoledì 16 dicembre 2026");
    EXPECT_EQ(page.OnToolTipNeedText(QPoint(664, 100)), "");
    EXPECT_EQ(page.OnToolTipNeedText(QPoint(700, 400)), ""); // slot 3: no such record
    // A long text is cut to 79 bytes, never inside a letter: here the 79th is the first of "ì".
    page.m_photos[1].m_strOperator = std::string(24, 'M');
    const std::string cut = page.OnToolTipNeedText(QPoint(700, 100));
    EXPECT_EQ(cut.size(), 78u);
    EXPECT_EQ(cut.substr(cut.size() - 14), "Data: mercoled");
}

TEST_F(SearchPageStateTest, ShiftClickCopiesTheFileUnderNewNamesNeverOverOne)
{
    TempFolder home;
    m_test.App().WriteProfileString("Drives", "C", home.Path());
    const std::string folder = home.Path() + "documenti/immagini/";
    ASSERT_TRUE(fp::MakeFolders(folder));
    ASSERT_TRUE(fp::WriteFileAtomic(folder + "x.jpg", "già qui"));
    ASSERT_TRUE(fp::WriteFileAtomic(home.Path() + "x.jpg", "la foto"));
    CSearchPage& page = Page(2);
    page.m_photos[0].m_strPath = home.Path() + "x.jpg";
    page.ToggleThumbnail(0, Qt::ShiftModifier);
    page.ToggleThumbnail(0, Qt::ShiftModifier);
    EXPECT_EQ(fp::ReadWholeFile(folder + "x.jpg"), "già qui");
    EXPECT_EQ(fp::ReadWholeFile(folder + "x1.jpg"), "la foto");
    EXPECT_EQ(fp::ReadWholeFile(folder + "x2.jpg"), "la foto");
    EXPECT_TRUE(page.m_selection.empty());
    EXPECT_EQ(fp::ListFolderSorted(folder).size(), 3u); // no temporary file left behind
}

TEST_F(SearchPageStateTest, FastPagingRunsOnePrefetchAtATime)
{
    CSearchPage& page = Page(60);
    std::atomic<int> inside = 0, most = 0, renders = 0;
    page.m_prefetchRender = [&](CFotoInfo&, int) {
        most = std::max(most.load(), ++inside);
        ++renders;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --inside;
    };
    for (int i = 0; i < 4; ++i)
        page.PageForward(Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders > 0 && renders % 9 == 0 && inside == 0; }, 5000));
    // The count is whole between two passes too, while the last pass's thread has not begun: it is read once
    // no render has come for a while.
    for (int seen = -1, i = 0; i < 20 && seen != renders; ++i) {
        seen = renders;
        QTest::qWait(250);
    }
    EXPECT_EQ(most, 1);
    EXPECT_GE(renders, 9);
    EXPECT_EQ(renders % 9, 0); // whole passes of one page each
}

TEST_F(SearchPageStateTest, SavingTheCurrentPhotoWaitsForThePrefetchPass)
{
    CSearchPage& page = Page(20);
    std::promise<void> started;
    std::atomic<int> rendered = 0;
    page.m_prefetchRender = [&](CFotoInfo&, int) {
        if (rendered++ == 0) started.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    page.ToggleThumbnail(0, Qt::NoModifier);
    ASSERT_TRUE(page.SetCurrentFromSelection(0));
    m_sheet.SetText("Auguri");
    page.ShowThumbnails();
    started.get_future().wait();
    page.SaveCurrentPhoto();
    EXPECT_EQ(rendered, 9); // the whole pass was done before the record changed
    EXPECT_EQ(page.m_photos[0].m_strText, "Auguri");
}

TEST_F(SearchPageStateTest, AnErrorBoxThatRefreshesTheThumbnailsDuringASearchDoesNotDeadlock)
{
    CSearchPage& page = Page(20);
    TempFolder nowhere;
    m_test.App().WriteProfileString("Program Setting", "ODBC Default Connection",
                                    "ODBC;DRIVER=SQLite3;Database=" + nowhere.Path() + "x.sqlite;NoCreat=1");
    int boxes = 0;
    fp::ui::SetMessageBoxHandler([&](const std::string&, const std::string&, UINT) {
        ++boxes;
        page.ShowThumbnails();
        return IDOK;
    });
    page.RunSearch("", FALSE);
    fp::ui::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(page.m_photos.GetSize(), 1);
}

} // namespace
