// The column tree: clicks that select only on the first column's text, the header's widths deciding the
// columns (the first 16 of them), and the sideways scroll shared by header and tree.
#include "station/controls/ColumnTreeView.h"

#include "station/tests/ShownWidget.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

class ColumnTreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view.resize(300, 200);
        m_view.OnInitialUpdate();
        m_view.InsertColumn(0, "Nome", 120);
        m_view.InsertColumn(1, "Scatti", 80);
        m_view.InsertColumn(2, "%", 60);
        m_view.ReadColumnWidths();
    }
    CColumnTreeCtrl& Tree() { return *m_view.GetTreeCtrl(); }
    QPoint RowPoint(QTreeWidgetItem* item, int x) { return {x, Tree().visualItemRect(item).center().y()}; }
    void Click(QPoint point) { QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, point); }

    CColumnTreeView m_view;
};

TEST(ColumnTreeItemTextTest, ValuesAreSplitAtTabsAndAMissingOneIsEmpty)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"GARA\t3\t1\t 33.33", {"GARA", "3", "1", " 33.33"}},
        {"TUTTI GLI EVENTI\t0/0\t0", {"TUTTI GLI EVENTI", "0/0", "0"}},
        {"A\t\tC", {"A", "", "C"}},
        {"", {""}},
    };
    for (const auto& [text, values] : cases) {
        EXPECT_EQ(SplitItemText(text), values) << text;
        EXPECT_EQ(FirstColumnText(text), values[0]);
    }
}

TEST_F(ColumnTreeViewTest, OnlyAClickOnTheFirstColumnsTextSelectsAndTheButtonExpands)
{
    QTreeWidgetItem* event = Tree().InsertItem("GARA\t3\t1\t 33.33", 0);
    Tree().InsertItem("OP1\t3\t1\t 33.33", 1, event);
    QTreeWidgetItem* other = Tree().InsertItem("SPOSI\t1\t0\t  0.00", 0);
    ShowAndWait(m_view);
    const QRect label = Tree().LabelRect(Tree().indexFromItem(event));

    // On the other columns of the row: the focus only.
    Tree().clearFocus();
    Click(RowPoint(event, 150));
    EXPECT_TRUE(Tree().selectedItems().isEmpty());
    EXPECT_TRUE(Tree().hasFocus());
    // In the first column but past its text.
    Click(RowPoint(event, 115));
    EXPECT_TRUE(Tree().selectedItems().isEmpty());
    // On the text.
    Click(RowPoint(other, label.left() + 3));
    EXPECT_EQ(Tree().selectedItems(), QList<QTreeWidgetItem*>{other});
    // The button before the label opens the event.
    EXPECT_FALSE(event->isExpanded());
    Click(RowPoint(event, Tree().visualItemRect(event).left() - Tree().indentation() / 2));
    EXPECT_TRUE(event->isExpanded());
}

TEST_F(ColumnTreeViewTest, TheHeaderDecidesTheColumnsOnlyItsFirstSixteenCountAndDraggingRereadsThem)
{
    EXPECT_EQ(m_view.TotalWidth(), 260);
    EXPECT_EQ(Tree().m_nFirstColumnWidth, 120);
    m_view.GetHeaderCtrl()->resizeSection(0, 150); // the operator drags the first divider
    EXPECT_EQ(m_view.ColumnWidth(0), 150);
    EXPECT_EQ(Tree().m_nFirstColumnWidth, 150);
    EXPECT_EQ(m_view.TotalWidth(), 290);

    for (int i = 3; i < 18; ++i)
        m_view.InsertColumn(i, "C" + std::to_string(i), 10);
    m_view.ReadColumnWidths();
    EXPECT_EQ(m_view.ColumnCount(), CColumnTreeView::kMaxColumns);
    EXPECT_EQ(m_view.TotalWidth(), 290 + 13 * 10); // the 17th and 18th are left out
    EXPECT_EQ(m_view.HeaderHeight(), QFontMetrics(Tree().font()).boundingRect("A").height() + 7);
    EXPECT_EQ(m_view.TextInset(), 9);
}

TEST_F(ColumnTreeViewTest, HeaderAndTreeScrollSidewaysTogetherWithinTheColumns)
{
    // Narrower than the view: nothing to scroll.
    m_view.Scroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_view.ScrollOffset(), 0);
    EXPECT_FALSE(m_view.GetScrollBar()->isVisibleTo(&m_view));

    m_view.GetHeaderCtrl()->resizeSection(2, 400); // total 600 in a view 300 wide
    EXPECT_TRUE(m_view.GetScrollBar()->isVisibleTo(&m_view));
    const std::vector<std::pair<int, int>> steps = {
        {QAbstractSlider::SliderSingleStepAdd, 15}, {QAbstractSlider::SliderSingleStepAdd, 30},
        {QAbstractSlider::SliderPageStepAdd, 300},  {QAbstractSlider::SliderPageStepSub, 0},
        {QAbstractSlider::SliderSingleStepSub, 0},  {QAbstractSlider::SliderToMaximum, 300},
        {QAbstractSlider::SliderPageStepAdd, 300},  {QAbstractSlider::SliderSingleStepSub, 285},
        {QAbstractSlider::SliderToMinimum, 0},
    };
    for (const auto& [action, offset] : steps) {
        m_view.Scroll(action);
        EXPECT_EQ(m_view.ScrollOffset(), offset) << action;
        EXPECT_EQ(m_view.GetHeaderCtrl()->x(), -offset);
        EXPECT_EQ(Tree().x(), -offset);
        EXPECT_EQ(Tree().y(), m_view.HeaderHeight());
    }
    // The view grows wider than the columns: the offset goes back to 0.
    m_view.Scroll(QAbstractSlider::SliderToMaximum);
    ShowAndWait(m_view);
    m_view.resize(700, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view.ScrollOffset(), 0);
    EXPECT_EQ(Tree().x(), 0);
}

} // namespace
