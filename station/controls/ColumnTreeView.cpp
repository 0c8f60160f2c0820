/*
 * Shows a tree with several columns by painting them over a tree that has a single real one. An
 * item carries its values in one tab-separated text; the delegate splits it and draws the values
 * at the widths of a separate header. A width change runs through ReadColumnWidths, which stores
 * the widths, then sets the scroll range and places the children. Sideways scrolling moves header
 * and tree together as widgets, so they stay aligned. OnInitialUpdate creates both and must come
 * before InsertColumn, which does nothing without them.
 */
#include "station/controls/ColumnTreeView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The item text of a tree item, whole, beside what the tree shows of it.
constexpr int kItemTextRole = Qt::UserRole;
// An index into the tree's image list; one outside the list means no image.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kImageGap = 3;
constexpr int kLineStep = 15;

QString ToQt(const std::string& text)
{
    return QString::fromStdString(text);
}

// Draws over what the tree drew of an item: its label cleared, the first column's value in its place and the
// further values in their columns.
class ColumnItemDelegate : public QStyledItemDelegate
{
public:
    explicit ColumnItemDelegate(CColumnTreeView& view) : QStyledItemDelegate(&view), m_view(view) {}

    // Does not call the base class, so the item's text and image are drawn here alone. Coordinates
    // are the tree viewport's, where x = 0 is the left edge of the first column.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        if (r.isEmpty()) return;
        CColumnTreeCtrl& tree = *m_view.GetTreeCtrl();
        const std::vector<std::string> values =
            SplitItemText(index.data(kItemTextRole).toString().toStdString());
        painter->save();
        const QPixmap image = tree.Image(index.data(kImageRole).toInt());
        if (!image.isNull())
            painter->drawPixmap(r.left(), r.top() + (r.height() - image.height()) / 2, image);
        QRect label = tree.LabelRect(index);
        // Wipes the background to the row's end, so the highlight can be put behind the first
        // value alone.
        painter->fillRect(label, option.palette.base());

        // The column edges, then the row's bottom.
        const int columns = m_view.ColumnCount();
        painter->setPen(option.palette.color(QPalette::Mid));
        for (int i = 0, x = 0; i < columns; ++i) {
            x += m_view.ColumnWidth(i);
            // r begins at the item's indentation, so edges further left are skipped. Widths of 100
            // and 60 put lines at x 99 and 159.
            if (x - 1 >= r.left()) painter->drawLine(x - 1, r.top(), x - 1, r.bottom());
        }
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());

        // The first column: its text, as wide as it is but not past its column.
        const QFontMetrics metrics(option.font);
        const QString first = ToQt(values.empty() ? std::string() : values[0]);
        // The last -1 is there because QRect's right edge is inclusive. With the label at 40, a
        // text 50 wide and a column of 200 the right edge is 93; in a column of 80 it is 75, and
        // the text is elided.
        label.setRight(
            std::min(label.left() + metrics.horizontalAdvance(first) + 4, m_view.ColumnWidth(0) - 4) - 1);
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) painter->fillRect(label, option.palette.highlight());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(label.adjusted(0, 0, -1, -1));
        }
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect firstText = label.adjusted(2, 1, -2, -1);
        painter->drawText(firstText, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(first, Qt::ElideRight, firstText.width()));

        // The further columns, in the text colour whatever the selection.
        painter->setPen(option.palette.color(QPalette::Text));
        // x must grow by the width of column i before i is advanced; the order in the loop's last
        // part matters.
        for (int i = 1, x = m_view.ColumnWidth(0); i < columns; x += m_view.ColumnWidth(i), ++i) {
            // An item may have fewer values than there are columns; values beyond the last column
            // are not drawn.
            if (i >= int(values.size())) break;
            const QRect cell(QPoint(x + m_view.TextInset(), label.top() + 1),
                             QPoint(x + m_view.ColumnWidth(i) - 3, label.bottom() - 1));
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(ToQt(values[i]), Qt::ElideRight, cell.width()));
        }
        painter->restore();
    }

private:
    CColumnTreeView& m_view;
};

} // namespace

// Gives at least one value, even for an empty text. Empty values are kept, so later ones stay in
// their columns: "a", tab, tab, "b" gives "a", "" and "b".
std::vector<std::string> SplitItemText(const std::string& text)
{
    std::vector<std::string> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        values.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return values;
        start = tab + 1;
    }
}

std::string FirstColumnText(const std::string& text)
{
    // Without a tab find gives npos, and substr then takes the whole text.
    return text.substr(0, text.find('\t'));
}

CColumnTreeCtrl::CColumnTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // The single column fills the tree's width, so an item's rectangle reaches under the further
    // columns that the delegate paints.
    header()->setStretchLastSection(true);
    // CColumnTreeView scrolls by moving the whole tree; a bar in here would shift the rows against
    // the header.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformRowHeights(true);
    // Without a frame the rows start where the header does, so the header's widths place the columns.
    setFrameShape(QFrame::NoFrame);
}

// A null parent inserts at the top level. The tree owns the item returned.
QTreeWidgetItem* CColumnTreeCtrl::InsertItem(const std::string& text, int image, QTreeWidgetItem* parent,
                                             bool first)
{
    auto* item = new QTreeWidgetItem;
    SetItemText(item, text);
    item->setData(0, kImageRole, image);
    QTreeWidgetItem* under = parent ? parent : invisibleRootItem();
    if (first)
        under->insertChild(0, item);
    else
        under->addChild(item);
    return item;
}

std::string CColumnTreeCtrl::GetItemText(const QTreeWidgetItem* item)
{
    return item->data(0, kItemTextRole).toString().toStdString();
}

// Use this rather than the item's own setText: painting and hit testing read the whole text from
// kItemTextRole, and both texts must change together.
void CColumnTreeCtrl::SetItemText(QTreeWidgetItem* item, const std::string& text)
{
    item->setData(0, kItemTextRole, ToQt(text));
    // What the tree and its accessibility see of the item: the first column's value.
    item->setText(0, ToQt(FirstColumnText(text)));
}

void CColumnTreeCtrl::SetImageList(const std::vector<QPixmap>& images)
{
    m_images = images;
}

QPixmap CColumnTreeCtrl::Image(int index) const
{
    return index >= 0 && index < int(m_images.size()) ? m_images[std::size_t(index)] : QPixmap();
}

// Shared by the delegate and the hit test, so that clicks match what is painted. With the item at
// 20 and an image 16 wide the label starts at 39.
QRect CColumnTreeCtrl::LabelRect(const QModelIndex& index) const
{
    QRect label = visualRect(index);
    const QPixmap image = Image(index.data(kImageRole).toInt());
    if (!image.isNull()) label.setLeft(label.left() + image.width() + kImageGap);
    return label;
}

// True means that the tree is to handle the click, which includes clicks off any label. False
// means that the click fell beside the first column's text: it takes the focus but leaves the
// selection alone.
bool CColumnTreeCtrl::IsClickOnLabel(QPoint point)
{
    // 1. Buttons, lines and empty space get the normal handling.
    const QModelIndex index = indexAt(point);
    QRect label = index.isValid() ? LabelRect(index) : QRect();
    if (!label.contains(point)) return true;
    // 2. Within the first column.
    label.setRight(m_nFirstColumnWidth - 1);
    if (!label.contains(point)) {
        setFocus();
        return false;
    }
    // 3. On the first column's text.
    const std::string text = FirstColumnText(index.data(kItemTextRole).toString().toStdString());
    // Two pixels wider than the label that the delegate paints. A long text may reach past its
    // column here, but step 2 has already turned away points beyond it.
    label.setRight(label.left() + fontMetrics().horizontalAdvance(ToQt(text)) + 6 - 1);
    if (!label.contains(point)) {
        setFocus();
        return false;
    }
    return true;
}

void CColumnTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // The button is tested first because IsClickOnLabel can move the focus; other buttons go
    // straight to the tree.
    if (event->button() != Qt::LeftButton || IsClickOnLabel(event->position().toPoint()))
        QTreeWidget::mousePressEvent(event);
}

void CColumnTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The same test as for a press, so a double click beside the text does not open or close the
    // item.
    if (event->button() != Qt::LeftButton || IsClickOnLabel(event->position().toPoint()))
        QTreeWidget::mouseDoubleClickEvent(event);
}

CColumnTreeView::CColumnTreeView(QWidget* parent) : QWidget(parent)
{
    m_pScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_pScrollBar->setSingleStep(kLineStep);
    // actionTriggered comes from the operator's actions and not from setValue, so the code can set
    // the bar without calling Scroll again.
    connect(m_pScrollBar, &QScrollBar::actionTriggered, this, &CColumnTreeView::Scroll);
}

CColumnTreeView::~CColumnTreeView() = default;

void CColumnTreeView::OnInitialUpdate()
{
    // A second call keeps the existing tree and header.
    if (m_pTree) return;
    m_pTree = new CColumnTreeCtrl(this);
    m_pTree->setObjectName(QStringLiteral("tree"));
    // The tree does not take ownership of a delegate; this one belongs to the view, its parent.
    m_pTree->setItemDelegate(new ColumnItemDelegate(*this));
    m_pHeader = new QHeaderView(Qt::Horizontal, this);
    m_pColumns = new QStandardItemModel(0, 0, m_pHeader);
    m_pHeader->setModel(m_pColumns);
    m_pHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_pHeader->setStretchLastSection(false);
    // Lets a column be dragged down to nothing.
    m_pHeader->setMinimumSectionSize(0);
    m_pHeader->setFont(m_pTree->font());
    // The version of the common controls that the station is built for: the taller header and wider inset.
    m_cyHeader = QFontMetrics(m_pTree->font()).boundingRect(QStringLiteral("A")).height() + 4 + 3;
    m_xOffset = 0;
    m_xInset = 9;
    // Width changes by the operator's drag and by InsertColumn's resizeSection both arrive here.
    // The rows need a repaint because their column edges are painted from these widths.
    connect(m_pHeader, &QHeaderView::sectionResized, this, [this] {
        ReadColumnWidths();
        m_pTree->viewport()->update();
    });
    m_pTree->show();
    m_pHeader->show();
    ReadColumnWidths();
}

void CColumnTreeView::InsertColumn(int index, const std::string& text, int width)
{
    if (!m_pColumns) return;
    m_pColumns->insertColumn(index);
    m_pColumns->setHeaderData(index, Qt::Horizontal, ToQt(text));
    m_pColumns->setHeaderData(index, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter),
                              Qt::TextAlignmentRole);
    m_pHeader->resizeSection(index, width);
}

int CColumnTreeView::ColumnCount() const
{
    // Sections beyond kMaxColumns are neither measured nor painted. Before OnInitialUpdate the
    // count is 0.
    return m_pHeader ? std::min(m_pHeader->count(), kMaxColumns) : 0;
}

void CColumnTreeView::ReadColumnWidths()
{
    m_cxTotal = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        m_arrColWidths[i] = m_pHeader->sectionSize(i);
        m_cxTotal += m_arrColWidths[i];
        // The tree keeps its own copy for IsClickOnLabel.
        if (i == 0) m_pTree->m_nFirstColumnWidth = m_arrColWidths[0];
    }
    // The range comes first: it corrects the offset and the bar's value, which LayoutChildren then
    // reads.
    SetScrollRange();
    LayoutChildren();
}

// The area left for header and tree. The bar takes its height away once the columns are wider than
// the view.
QSize CColumnTreeView::ClientSize() const
{
    const bool bar = m_cxTotal > width();
    return {width(), height() - (bar ? m_pScrollBar->sizeHint().height() : 0)};
}

void CColumnTreeView::SetScrollRange()
{
    const QSize client = ClientSize();
    // Pulls the columns back when the view widens or a column shrinks: with a total of 500 and a
    // width of 400, an offset of 150 becomes 100. If everything fits it becomes 0.
    m_xOffset = std::max(0, std::min(m_xOffset, m_cxTotal - client.width()));
    // The bar's maximum is the last offset: the range less a page.
    m_pScrollBar->setRange(0, std::max(0, m_cxTotal - client.width()));
    m_pScrollBar->setPageStep(std::max(1, client.width()));
    m_pScrollBar->setValue(m_xOffset);
    m_pScrollBar->setGeometry(0, client.height(), width(), height() - client.height());
    m_pScrollBar->setVisible(client.height() < height());
}

void CColumnTreeView::LayoutChildren()
{
    // A resize can come before OnInitialUpdate, when the bar exists but the children do not.
    if (!m_pTree) return;
    const QSize client = ClientSize();
    int w = client.width(), s = 0;
    if (w < m_cxTotal) {
        s = m_pScrollBar->value();
        // The children start s pixels left of the view and must still reach its right edge: with a
        // width of 400 and s = 100 they lie at -100 and are 500 wide.
        w += s;
    }
    m_pHeader->setGeometry(-s, 0, w, m_cyHeader);
    m_pTree->setGeometry(-s, m_cyHeader, w, std::max(0, client.height() - m_cyHeader));
}

void CColumnTreeView::Scroll(int action)
{
    const int client = ClientSize().width();
    // Starts from the stored offset, because the bar has already moved its slider position by its
    // own step when this is called.
    int offset = m_xOffset;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        offset -= kLineStep;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        offset += kLineStep;
        break;
    case QAbstractSlider::SliderPageStepSub:
        offset -= client;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        offset += client;
        break;
    case QAbstractSlider::SliderMove:
        offset = m_pScrollBar->sliderPosition();
        break;
    case QAbstractSlider::SliderToMinimum:
        offset = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        offset = m_cxTotal - client;
        break;
    default:
        return;
    }
    // The outer max wins, so the offset is 0 when the columns are narrower than the view.
    offset = std::max(0, std::min(offset, m_cxTotal - client));
    // Qt takes the slider position as the bar's new value after this slot returns, so it is
    // corrected even when the offset does not change.
    m_pScrollBar->setSliderPosition(offset);
    if (offset == m_xOffset) return;
    m_xOffset = offset;
    m_pScrollBar->setValue(offset);
    LayoutChildren();
}

void CColumnTreeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetScrollRange();
    LayoutChildren();
}
