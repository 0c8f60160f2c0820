#include "station/controls/MyListCtrl.h"
#include "station/tests/ShownWidget.h"

#include <QHeaderView>

namespace {

// One pixel per character, as the tests measure.
int CharsWide(const QString& s)
{
    return static_cast<int>(s.size());
}

} // namespace

TEST(MyListCtrlTest, ShortensTextsThatReachTheCellsInnerWidth)
{
    struct Case
    {
        const char* text;
        int cellWidth;
        const char* shown;
    };
    // "..." is 3 pixels wide: a cell w wide holds w - 4.
    const Case cases[] = {
        {"abcde", 10, "abcde"},   // 5 < 6: whole
        {"abcdef", 10, "abc..."}, // exactly w - 4 is shortened
        {"abcdefghij", 10, "abc..."},
        {"abcdef", 5, "a..."}, // too narrow even for one character and "...": one is left
        {"", 2, "..."},
        {"a", 100, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortenCellText(c.text, c.cellWidth, CharsWide), QString(c.shown));
    }
}

TEST(MyListCtrlTest, OwnerDrawnRowsShowTheShortenedTextsCellByCell)
{
    CMyListCtrl list;
    list.SetOwnerDraw(true);
    list.setHeaderLabels({"A", "B"});
    list.setColumnWidth(0, 40);
    list.setColumnWidth(1, 200);
    auto* row = new QTreeWidgetItem(&list, {QString(60, 'W'), "short"});
    list.resize(300, 120);
    ShowAndWait(list);

    // The first cell's text is drawn, and stops short of the cell's edge where the whole text would run on.
    const QImage shot = list.viewport()->grab().toImage();
    const QRect first = list.visualItemRect(row);
    const QColor base = list.palette().color(QPalette::Base);
    bool drawn = false;
    for (int x = 2; x < 30; ++x)
        drawn = drawn || shot.pixelColor(x, first.center().y()) != base;
    EXPECT_TRUE(drawn);
    for (int x = 37; x < 40; ++x)
        EXPECT_EQ(shot.pixelColor(x, first.center().y()), base) << x;
}

TEST(MyListCtrlTest, SelectionHelpers)
{
    CMyListCtrl list;
    list.setHeaderLabels({"A"});
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const char* text : {"0", "1", "2", "3"})
        new QTreeWidgetItem(&list, {text});
    list.SelectItem(1);
    list.SelectItem(3);
    EXPECT_EQ(list.GetNextSelectedItem(-1), 1);
    EXPECT_EQ(list.GetNextSelectedItem(1), 3);
    EXPECT_EQ(list.GetNextSelectedItem(3), -1);
    EXPECT_TRUE(list.SelectAll());
    EXPECT_EQ(list.GetNextSelectedItem(1), 2);
    EXPECT_TRUE(list.IsValidIndex(3));
    EXPECT_FALSE(list.IsValidIndex(4));
    EXPECT_FALSE(list.IsValidIndex(-1));
}
