/*
 * Draws the rows of a tree widget used as a flat list and keeps its column widths between runs.
 * The toolkit's row drawing is intercepted in drawRow, which either hands the row back to the base
 * or packs its state for DrawItem, where the cells are painted. Loading the widths also records
 * the key, and the destructor saves under that same key, so a list that was never given one saves
 * nothing.
 */
#include "station/controls/MyListCtrl.h"

#include "station/PhotoStationApp.h"

#include <QHeaderView>
#include <QPainter>

#include <optional>

namespace {

constexpr int kMaxCellText = 255;
constexpr char kEllipsis[] = "...";

} // namespace

QString ShortenCellText(const QString& text, int cellWidth, const std::function<int(const QString&)>& measure)
{
    const int room = cellWidth - 4;
    if (measure(text) < room) return text;
    const QString ellipsis = QString::fromLatin1(kEllipsis);
    const int ellipsisWidth = measure(ellipsis);
    QString shortened = text;
    // Each pass measures the text again with one character less. With a cell of 54, room is 50; at
    // 10 pixels a character and 12 for the ellipsis, four characters need 52 and three need 42, so
    // three remain.
    while (shortened.size() > 1 && measure(shortened) + ellipsisWidth > room)
        shortened.chop(1);
    return shortened + ellipsis;
}

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
}

CMyListCtrl::~CMyListCtrl()
{
    // The base class still exists while this body runs, so the columns can still be read.
    SaveColumnWidths();
}

void CMyListCtrl::SetOwnerDraw(bool ownerDraw)
{
    m_bOwnerDraw = ownerDraw;
    viewport()->update();
}

void CMyListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    if (!m_bOwnerDraw) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    ListDrawItem item;
    item.painter = painter;
    item.row = option.rect;
    // DrawItem looks the row up among the top-level items by this number, which therefore suits a
    // list without child rows.
    item.item = index.row();
    item.selected = selectionModel() && selectionModel()->isSelected(index);
    item.focused = currentIndex().row() == index.row() && hasFocus();
    DrawItem(item);
}

void CMyListCtrl::DrawItem(const ListDrawItem& item) const
{
    QPainter& p = *item.painter;
    p.save();

    // 1. The colours of the row, selected or not.
    const QPalette& colors = palette();
    const QColor text = colors.color(item.selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor background = colors.color(item.selected ? QPalette::Highlight : QPalette::Base);
    const QPen gridPen(colors.color(QPalette::Text), 0);

    // 2. The cells follow each other from the row's left edge, as wide as their columns.
    const QTreeWidgetItem* row = topLevelItem(item.item);
    const QFontMetrics metrics(font());
    int left = item.row.left();
    for (int column = 0; row && column < columnCount(); ++column) {
        const QRect cell(left, item.row.top(), columnWidth(column), item.row.height());
        // QRect::right() is the last pixel inside the cell: a cell at 0, 50 wide, ends at 49 and
        // the next starts at 50.
        left = cell.right() + 1;
        // The cap also bounds the measuring passes spent on shortening a long text.
        const QString full = row->text(column).left(kMaxCellText);

        // 3. Shorten the text to the cell.
        const QString shown = ShortenCellText(full, cell.width(),
                                              [&](const QString& s) { return metrics.horizontalAdvance(s); });

        // 4. Fill the cell and draw its text.
        p.fillRect(cell, background);
        p.setPen(text);
        // In a very narrow column even one character and the ellipsis can be too wide; the clip
        // keeps them out of the next cell.
        p.setClipRect(cell);
        p.drawText(cell.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        p.setClipping(false);

        // 5. The grid lines.
        p.setPen(gridPen);
        if (m_bHorizontalGrid) p.drawLine(cell.left() + 1, cell.bottom(), cell.right(), cell.bottom());
        if (m_bVerticalGrid) p.drawLine(cell.right(), cell.bottom(), cell.right(), cell.top());
    }

    // 6. The focus frame.
    if (item.focused) {
        p.setPen(QPen(colors.color(QPalette::Text), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
        // -1.
        p.drawRect(item.row.adjusted(0, 0, -1, -1));
    }
    p.restore();
}

void CMyListCtrl::LoadColumnWidths(const std::string& key)
{
    // Kept before the early return and even when nothing is stored yet, so that the first widths
    // get saved.
    m_strRegistryKey = key;
    if (key.empty() || !GetApp()) return;
    for (int column = 0;; ++column) {
        const std::optional<std::string> value =
            GetApp()->Profile().Read(key, "Column" + std::to_string(column));
        // The first missing column ends the loading, even if later ones are stored.
        if (!value) break;
        try {
            // Only the low 16 bits count: a stored 65636 gives 100. Text that is no number throws
            // and ends the loading, leaving the widths set so far.
            setColumnWidth(column, static_cast<int>(std::stoul(*value) & 0xFFFF));
        } catch (const std::exception&) {
            break;
        }
    }
}

void CMyListCtrl::SaveColumnWidths()
{
    if (m_strRegistryKey.empty() || !GetApp()) return;
    for (int column = 0; column < columnCount(); ++column)
        GetApp()->Profile().Write(m_strRegistryKey, "Column" + std::to_string(column),
                                  std::to_string(columnWidth(column)));
}

void CMyListCtrl::SelectItem(int n)
{
    if (QTreeWidgetItem* row = topLevelItem(n)) row->setSelected(true);
}

BOOL CMyListCtrl::SelectAll()
{
    for (int n = 0; n < topLevelItemCount(); ++n) {
        QTreeWidgetItem* row = topLevelItem(n);
        if (!row) return FALSE;
        row->setSelected(true);
    }
    return TRUE;
}

int CMyListCtrl::GetNextSelectedItem(int after) const
{
    // Start with -1 and pass each result back in: with rows 1 and 4 selected this gives 1, 4, then
    // -1.
    for (int n = after + 1; n < topLevelItemCount(); ++n)
        if (topLevelItem(n)->isSelected()) return n;
    return -1;
}

bool CMyListCtrl::IsValidIndex(int n) const
{
    return n >= 0 && n < topLevelItemCount();
}
