// The index print: which records land in which cell of which page, the texts, the settings around the
// dialog, and whole printouts on the spooler's fake, read back as the pages it received.
#include "station/IndexPrint.h"
#include "imaging/JpegFile.h"
#include "imaging/tests/TestPictures.h"
#include "platform/spool/FakePrintSpool.h"
#include "platform/spool/SystemSpool.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/MessageBox.h"
#include "station/tests/IndexPrintOperator.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Cell = CIndexPrint::Cell;
using Choice = CIndexPrint::Choice;
using Range = IndexPrintOperator::Range;

// The records of each page, in cell order.
std::vector<std::vector<int>> Records(const std::vector<std::vector<Cell>>& pages)
{
    std::vector<std::vector<int>> records;
    for (const auto& page : pages) {
        // A page without cells still adds an empty list, so an unwanted blank page would show up
        // in the comparison.
        auto& list = records.emplace_back();
        for (const Cell& cell : page)
            list.push_back(cell.record);
    }
    return records;
}

// nPhotos records, those of `selected` selected, then the blank record.
CPhotoList& ListOf(CPhotoList& list, int nPhotos, const std::vector<int>& selected = {})
{
    // Ids start at 1 while `selected` and the expected pages use list positions from 0. The list
    // is returned so that the call can stand inside an expression.
    for (int i = 0; i < nPhotos; ++i) {
        CFotoInfo record;
        record.m_nId = i + 1;
        list.Add(record);
    }
    for (int i : selected)
        list[i].m_bSelected = TRUE;
    list.Add(MakeBlankFotoInfo());
    return list;
}

// Each case gives a photo count, a grid and a choice, and the list positions expected on each
// page. Positions run on across pages, so with a 2 x 2 grid page 3 starts at position 8.
TEST(IndexPrintLayoutTest, RecordsFillTheGridPageByPageWithinTheChosenPages)
{
    TestApp app;
    struct Case
    {
        const char* what;
        int photos, columns, rows;
        bool range;
        int from, to;
        std::vector<int> selected; // non-empty: print the selection
        std::vector<std::vector<int>> pages;
    };
    const Case cases[] = {
        {"all", 10, 2, 2, false, 0, 0, {}, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}}},
        {"pages 1 to 3 are all", 10, 2, 2, true, 1, 3, {}, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}}},
        {"page 2", 10, 2, 2, true, 2, 2, {}, {{4, 5, 6, 7}}},
        {"a range past the end stops at the last photo", 10, 2, 2, true, 3, 9, {}, {{8, 9}}},
        {"a full last page is the last", 6, 3, 2, false, 0, 0, {}, {{0, 1, 2, 3, 4, 5}}},
        {"one over", 7, 3, 2, false, 0, 0, {}, {{0, 1, 2, 3, 4, 5}, {6}}},
        {"no photos", 0, 2, 2, false, 0, 0, {}, {}},
        {"the selected fill the grid in order", 10, 2, 2, false, 0, 0, {1, 4, 5, 9}, {{1, 4, 5, 9}}},
        {"five selected", 10, 2, 2, false, 0, 0, {0, 2, 3, 6, 8}, {{0, 2, 3, 6}, {8}}},
        {"the last selected alone", 10, 2, 2, false, 0, 0, {9}, {{9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPhotoList list;
        ListOf(list, c.photos, c.selected);
        Choice choice;
        choice.columns = c.columns;
        choice.rows = c.rows;
        choice.bRange = c.range;
        choice.nFrom = c.from;
        choice.nTo = c.to;
        choice.bSelection = !c.selected.empty();
        // The list has one record more than c.photos, the blank one at the end. Passing the count
        // separately keeps it out of the layout, so 10 photos end at position 9.
        EXPECT_EQ(Records(CIndexPrint::Layout(list, c.photos, choice)), c.pages);
    }

    // Selected nowhere: no page at all, not a blank one.
    Choice selection;
    selection.bSelection = TRUE;
    CPhotoList five;
    EXPECT_TRUE(CIndexPrint::Layout(ListOf(five, 5), 5, selection).empty());

    // Rows first, each row left to right.
    Choice grid;
    grid.columns = 3;
    grid.rows = 2;
    CPhotoList seven;
    // A cell is written as row, column, record. With 3 columns, record 4 lands in row 4 / 3 = 1
    // and column 4 % 3 = 1.
    EXPECT_EQ(CIndexPrint::Layout(ListOf(seven, 7), 7, grid)[0],
              (std::vector<Cell>{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 3}, {1, 1, 4}, {1, 2, 5}}));
}

TEST(IndexPrintLayoutTest, CaptionIsTheDayRollAndCounter)
{
    TestApp app;
    struct Case
    {
        int year, month, day, roll, counter;
        const char* text;
    };
    // The day has two digits and the month its short Italian name. Roll and counter are written
    // without padding, and zeros are still printed.
    const Case cases[] = {
        {2026, 12, 5, 3, 17, "05 dic 2026 3/17"},
        {2027, 1, 1, 0, 0, "01 gen 2027 0/0"},
        {2026, 8, 31, 1234, 36, "31 ago 2026 1234/36"},
    };
    for (const Case& c : cases) {
        CFotoInfo record;
        record.m_date = COleDateTime(c.year, c.month, c.day, 0, 0, 0);
        record.m_nRoll = c.roll;
        record.m_nCounter = c.counter;
        EXPECT_EQ(CIndexPrint::Caption(record), c.text);
    }
}

TEST(IndexPrintLayoutTest, PageRangeIsThePhotoCountOverTheGridReadBeforeTheDialog)
{
    TestApp app;
    struct Case
    {
        int photos, columns, rows;
        int first, last; // min = from, max = to
    };
    // The last page is the count divided by the cells, rounded up: 5 photos on 2 x 2 make 2 pages.
    // Without photos, or with a grid out of range such as 21 columns or 0 rows, both ends are 0. A
    // side of 20 is still accepted.
    const Case cases[] = {
        {10, 2, 2, 1, 3},    {4, 2, 2, 1, 1}, {5, 2, 2, 1, 2},   {10, 1, 1, 1, 10},
        {400, 20, 20, 1, 1}, {0, 2, 2, 0, 0}, {10, 21, 2, 0, 0}, {10, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.photos) + " " + std::to_string(c.columns) + "x" +
                     std::to_string(c.rows));
        CIndexPrintDlg dlg;
        // The members are filled by hand before SetPageRange, which works from them; the dialog is
        // never shown.
        dlg.m_nPhotos = c.photos;
        dlg.m_nColumns = c.columns;
        dlg.m_nRows = c.rows;
        dlg.SetPageRange();
        EXPECT_EQ(dlg.m_pd.nMinPage, c.first);
        EXPECT_EQ(dlg.m_pd.nFromPage, c.first);
        EXPECT_EQ(dlg.m_pd.nMaxPage, c.last);
        EXPECT_EQ(dlg.m_pd.nToPage, c.last);
    }
}

// A printer of 200 x 150 mm at 5 pixels a millimetre, and photos whose grey tells their counter apart.
class IndexPrintTest : public ::testing::Test
{
protected:
    static constexpr int kPxPerMm = 5;

    // The fake is kept as a plain pointer for the tests while m_installed takes ownership. This
    // relies on m_spool being declared, and so initialised, before m_installed.
    IndexPrintTest() : m_spool(new FakePrintSpool), m_installed(std::unique_ptr<IPrintSpool>(m_spool))
    {
        m_spool->AddPrinter("INDEX_A", SpoolPage{200, 150, 200 * kPxPerMm, 150 * kPxPerMm, 127});
        m_spool->AddPrinter("INDEX_B", SpoolPage{200, 150, 200 * kPxPerMm, 150 * kPxPerMm, 127});
        // The default is the printer added second, so taking the first in the list by mistake
        // would be noticed.
        m_spool->SetDefaultPrinter("INDEX_B");
        // Records the text and answers OK at once, so no message box blocks a test.
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    // The handler captures `this` and must not outlive the fixture.
    ~IndexPrintTest() override { fp::ui::SetMessageBoxHandler(nullptr); }

    // Photo 1 is 20 and photo 10 is 200. Counters above 12 do not fit a BYTE: 13 would give 260.
    // Neighbours are 20 apart, so a tolerance of 12 still separates a photo from the next but one.
    static int Grey(int counter) { return 20 * counter; }

    // Photos 1 to n, counters 1 to n, of 20 December 2026, roll 7; then the blank record.
    void Photos(CPhotoList& list, int n)
    {
        // Writes a real JPEG for each record, because the print loads the pictures from their
        // paths.
        for (int counter = 1; counter <= n; ++counter) {
            CFotoInfo record;
            record.m_nId = counter;
            record.m_nRoll = 7;
            record.m_nCounter = counter;
            record.m_date = COleDateTime(2026, 12, 20, 0, 0, 0);
            record.m_strPath = m_folder.Path() + "P" + std::to_string(counter) + ".JPG";
            CImage photo;
            EXPECT_TRUE(photo.Create(48, 32));
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 48; ++x) {
                    BYTE* p = PixelAt(photo, x, y);
                    // Equal channels make a flat grey, so it matters little which pixel of the
                    // printed picture is sampled.
                    p[0] = p[1] = p[2] = BYTE(Grey(counter));
                }
            EXPECT_TRUE(SaveJpeg(photo, record.m_strPath, 95));
            list.Add(record);
        }
        list.Add(MakeBlankFotoInfo());
    }

    BOOL Print(CPhotoList& list, IndexPrintOperator::Answer answer)
    {
        // The operator must exist, with its timer running, before Print opens the modal dialog and
        // blocks. It is kept as a member so that what it saw can be read afterwards, and each call
        // replaces the one before.
        m_operator = std::make_unique<IndexPrintOperator>(std::move(answer));
        return CIndexPrint().Print(list);
    }
    // Valid only after the helper Print has been called, which creates the operator.
    const IndexPrintOperator::Seen& Seen() const { return m_operator->seen; }

    // Every page printed, document by document.
    struct Page
    {
        std::string printer;
        int job;
        std::string title;
        QImage page;
        int pageNumber; // within its document, from 1
        int copies;
    };
    std::vector<Page> Pages() const
    {
        // Flattens the documents into one list. Job, title and copies belong to the document and
        // are repeated on each of its pages.
        std::vector<Page> pages;
        for (const FakePrintSpool::Document& d : m_spool->Documents())
            for (std::size_t p = 0; p < d.pages.size(); ++p)
                pages.push_back({d.printer, d.job, d.title, d.pages[p], int(p) + 1, d.copies});
        return pages;
    }
    // A missing key gives -1, which none of the expected settings has.
    int Setting(const std::string& key) { return int(m_app.App().GetProfileInt("Program Setting", key, -1)); }

    // A cell of the grid in page pixels: cells of whole millimetres, 1 mm from the corner.
    struct Box
    {
        int left, top, right, bottom;
    };
    static Box CellBox(int widthMm, int heightMm, int row, int column)
    {
        // For cells of 49 x 65 mm, row 0, column 3 starts at (3 * 49 + 1) * 5 = 740 pixels. Right
        // and bottom are exclusive, so neighbouring boxes share no pixel.
        const int left = (column * widthMm + 1) * kPxPerMm, top = (row * heightMm + 1) * kPxPerMm;
        return {left, top, left + widthMm * kPxPerMm, top + heightMm * kPxPerMm};
    }
    // Photos 1 and 2, of grey 20 and 40, also count as dark. The checks for frame and caption
    // therefore need the picture to stay clear of the pixels they look at.
    static bool Dark(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 60; }
    // The one-pixel frame just inside the box, on all four sides.
    static bool Framed(const QImage& page, const Box& b)
    {
        // Probes the middle of each side. The last column and row are right - 1 and bottom - 1,
        // and the pixels next to the left and top lines must be light, which limits the frame to
        // one pixel there.
        const int mx = (b.left + b.right) / 2, my = (b.top + b.bottom) / 2;
        return Dark(page, b.left, my) && Dark(page, b.right - 1, my) && Dark(page, mx, b.top) &&
               Dark(page, mx, b.bottom - 1) && !Dark(page, b.left + 1, my) && !Dark(page, mx, b.top + 1);
    }
    // Ink in the caption's band below the picture, inside the frame.
    static bool Captioned(const QImage& page, const Box& b)
    {
        // The lowest 8 percent of the cell: in a cell 325 pixels high the band starts about 299
        // pixels down. The loops leave out the frame, which would otherwise count as ink.
        const int bandTop = b.top + int(0.92 * (b.bottom - b.top));
        for (int y = bandTop; y < b.bottom - 1; ++y)
            for (int x = b.left + 1; x < b.right - 1; ++x)
                if (Dark(page, x, y)) return true;
        return false;
    }
    // The grey in the middle of the cell's picture.
    static int PictureGrey(const QImage& page, const Box& b)
    {
        // Slightly above the middle of the cell, as the caption takes up the bottom.
        return qGray(page.pixel((b.left + b.right) / 2, b.top + int(0.47 * (b.bottom - b.top))));
    }
    static bool Blank(const QImage& page, const Box& b)
    {
        // Every third pixel is enough to find a picture, and starting at the left and top edges
        // also catches a frame.
        for (int y = b.top; y < b.bottom; y += 3)
            for (int x = b.left; x < b.right; x += 3)
                if (qGray(page.pixel(x, y)) < 250) return false;
        return true;
    }

    FakePrintSpool* const m_spool; // owned by m_installed
    // Declared before m_app, so the fake spool is in place before the application is constructed
    // and is removed after it is gone.
    SystemSpool m_installed;
    TestApp m_app;
    TempFolder m_folder;
    std::unique_ptr<IndexPrintOperator> m_operator;
    std::vector<std::string> boxes;
};

// Follows a full print from the dialog to the spooler: what was offered, how the photos were
// spread over two pages, and which settings were stored afterwards.
TEST_F(IndexPrintTest, TenPhotosOnAFourByTwoGridFillOnePageAndTwoCellsOfTheNext)
{
    CPhotoList list;
    Photos(list, 10);
    EXPECT_TRUE(Print(list, {.columns = "4", .rows = "2"}));
    // The settings' grid and the system's default printer were offered.
    EXPECT_EQ(Seen().printer, "INDEX_B");
    EXPECT_EQ(Seen().columns, "2");
    EXPECT_EQ(Seen().rows, "2");
    EXPECT_EQ(Seen().quality, 4);
    // The dialog still had the 2 x 2 grid when this was read, so it counted 10 / 4 = 3 pages; the
    // 4 x 2 grid typed later needs only 2.
    EXPECT_EQ(Seen().to, "3"); // 10 photos at the grid read before the dialog

    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(pages[p].printer, "INDEX_B");
        EXPECT_EQ(pages[p].title, "Fotopiazza Index Print");
        // Both pages belong to one job, so they cannot be separated in the queue.
        EXPECT_EQ(pages[p].job, pages[0].job);
        EXPECT_EQ(pages[p].pageNumber, p + 1);
        EXPECT_EQ(pages[p].copies, 1);
    }
    // (200 - 3) / 4 = 49 mm across, (150 - 20) / 2 = 65 mm down: cells at 1, 50, 99 and 148 mm.
    EXPECT_EQ(CellBox(49, 65, 0, 3).left, 148 * kPxPerMm);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // k / 4 is the row and k % 4 the column. Page 1 holds photos 1 to 8, and page 2 photos 9
        // and 10 in its first two cells.
        const Box cell = CellBox(49, 65, k / 4, k % 4);
        EXPECT_TRUE(Framed(pages[0].page, cell));
        EXPECT_TRUE(Captioned(pages[0].page, cell));
        EXPECT_NEAR(PictureGrey(pages[0].page, cell), Grey(k + 1), 12);
        if (k < 2) {
            EXPECT_TRUE(Framed(pages[1].page, cell));
            EXPECT_NEAR(PictureGrey(pages[1].page, cell), Grey(k + 9), 12);
        } else {
            EXPECT_TRUE(Blank(pages[1].page, cell));
        }
    }
    // The grid chosen is kept for the next time.
    EXPECT_EQ(Setting("Index Clms"), 4);
    EXPECT_EQ(Setting("Index Rows"), 2);
    EXPECT_EQ(Setting("Index Quality"), 4);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(IndexPrintTest, PageTwoOfAGridOfFourIsPhotosFiveToEightInAsManyCopiesAsAsked)
{
    CPhotoList list;
    Photos(list, 10);
    EXPECT_TRUE(Print(list, {.printer = "INDEX_A", .range = Range::Pages, .from = 2, .to = 2, .copies = 3}));
    const auto pages = Pages();
    // The copies are asked of the spooler as a number, so the page itself arrives once.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].printer, "INDEX_A");
    EXPECT_EQ(pages[0].copies, 3);
    // (200 - 3) / 2 = 98 mm, (150 - 20) / 2 = 65 mm.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(PictureGrey(pages[0].page, CellBox(98, 65, k / 2, k % 2)), Grey(k + 5), 12) << k;
}

TEST_F(IndexPrintTest, TheSelectionFillsTheGridAndAPhotoWithoutPictureLeavesItsCellBlank)
{
    CPhotoList list;
    Photos(list, 10);
    // List positions, one below the photo numbers.
    for (int i : {1, 4, 6, 8})
        list[i].m_bSelected = TRUE;
    list[4].m_fAspectRatio = 0;  // a damaged row: no print can be made of it
    list[10].m_bSelected = TRUE; // the blank record is never printed
    EXPECT_TRUE(Print(list, {.range = Range::Selection}));
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0].page;
    // Photos 2, 5 (no print), 7 and 9.
    EXPECT_NEAR(PictureGrey(page, CellBox(98, 65, 0, 0)), Grey(2), 12);
    // The cell of photo 5 stays empty and is not closed up: photo 7 keeps the third place.
    EXPECT_TRUE(Blank(page, CellBox(98, 65, 0, 1)));
    EXPECT_TRUE(Framed(page, CellBox(98, 65, 1, 0)));
    EXPECT_NEAR(PictureGrey(page, CellBox(98, 65, 1, 0)), Grey(7), 12);
    EXPECT_NEAR(PictureGrey(page, CellBox(98, 65, 1, 1)), Grey(9), 12);
}

TEST_F(IndexPrintTest, CancelAndARefusedGridLeaveTheSettingsAsTheyWereAndPrintNothing)
{
    // All three values differ from the defaults of 2, 2 and 4, so writing either the defaults or
    // the refused input would show.
    m_app.App().WriteProfileInt("Program Setting", "Index Clms", 3);
    m_app.App().WriteProfileInt("Program Setting", "Index Rows", 4);
    m_app.App().WriteProfileInt("Program Setting", "Index Quality", 1);
    CPhotoList list;
    Photos(list, 3);
    // Columns of 1 are refused; the operator then cancels.
    EXPECT_FALSE(Print(list, {.columns = "1", .rows = "5", .quality = 5}));
    EXPECT_EQ(Seen().columns, "3");
    EXPECT_EQ(Seen().quality, 1);
    // One message only: the 5 rows are within the range, and the refusal names the accepted
    // limits.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Inserire un numero intero da 2 a 20."}));
    // The input is valid this time and only the cancel keeps it from being stored.
    EXPECT_FALSE(Print(list, {.columns = "5", .quality = 0, .ok = false}));
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(Setting("Index Clms"), 3);
    EXPECT_EQ(Setting("Index Rows"), 4);
    EXPECT_EQ(Setting("Index Quality"), 1);
}

TEST_F(IndexPrintTest, AnEmptyResultOffersNoPagesAndPrintsNoSheet)
{
    CPhotoList none;
    // Called directly and without an operator, since a list with no record at all must return
    // before any dialog.
    EXPECT_FALSE(CIndexPrint().Print(none)); // no dialog without a record

    CPhotoList onlyBlank;
    Photos(onlyBlank, 0);
    // A list with just the blank record does open the dialog, and OK counts as success although
    // there is nothing to print.
    EXPECT_TRUE(Print(onlyBlank, {}));
    EXPECT_TRUE(Seen().shown);
    EXPECT_FALSE(Seen().pagesEnabled);
    EXPECT_EQ(Seen().from, "0");
    EXPECT_EQ(Seen().to, "0");
    EXPECT_TRUE(Pages().empty());
    // No job was begun and then withdrawn either.
    EXPECT_TRUE(m_spool->Cancelled().empty());
}

TEST_F(IndexPrintTest, APrinterGoneGivesFalseAndNoPages)
{
    CPhotoList list;
    Photos(list, 5);
    // Gone while the dialog is up.
    EXPECT_FALSE(Print(list, {.printer = "INDEX_A",
                              .before = [this](CIndexPrintDlg&) { m_spool->RemovePrinter("INDEX_A"); }}));
    EXPECT_TRUE(Pages().empty());

    // No printer at all: OK is refused, and the operator can only cancel.
    m_spool->RemovePrinter("INDEX_B");
    EXPECT_FALSE(Print(list, {}));
    // `boxes` covers both calls, so the single entry also shows that the first failure raised no
    // message.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Nessuna stampante disponibile."}));
}

} // namespace
