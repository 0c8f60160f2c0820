#pragma once
// A tree whose rows have columns: a header stacked over a tree, the header's column widths deciding where
// each column of every row is drawn, both scrolled sideways together. Each item keeps all its column values
// in its one item text, separated by tabs; the tree draws the buttons and lines, the view the columns.
#include <QTreeWidget>
#include <QWidget>

#include <string>
#include <vector>

class QHeaderView;
class QScrollBar;
class QStandardItemModel;

// The column values of an item text, split at its tabs; a missing value is an empty one.
std::vector<std::string> SplitItemText(const std::string& text);
// The item text's first column: the text up to its first tab.
std::string FirstColumnText(const std::string& text);

class CColumnTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CColumnTreeCtrl(QWidget* parent = nullptr);

    // The item at the end of the parent's children (the roots for null), or first of them; its whole text is
    // its item text, the image an index into the tree's image list (-1 for none).
    QTreeWidgetItem* InsertItem(const std::string& text, int image, QTreeWidgetItem* parent = nullptr,
                                bool first = false);
    static std::string GetItemText(const QTreeWidgetItem* item);
    static void SetItemText(QTreeWidgetItem* item, const std::string& text);
    void SetImageList(const std::vector<QPixmap>& images);
    QPixmap Image(int index) const;

    // Where the item's label lies: its row without the buttons, lines and image.
    QRect LabelRect(const QModelIndex& index) const;
    // TRUE when a click at the point gets the tree's normal handling: buttons, lines, empty space and the
    // first column's text; any other part of a row only takes the focus.
    bool IsClickOnLabel(QPoint point);

    int m_nFirstColumnWidth = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::vector<QPixmap> m_images;
};

class CColumnTreeView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxColumns = 16;
    static constexpr int kTreeId = 2;
    static constexpr int kHeaderId = 1;

    explicit CColumnTreeView(QWidget* parent = nullptr);
    ~CColumnTreeView() override;

    // Makes the tree and the header once.
    virtual void OnInitialUpdate();
    // The header's column at that index, left-aligned text.
    void InsertColumn(int index, const std::string& text, int width);
    void ReadColumnWidths();
    void SetScrollRange();
    void LayoutChildren();
    // The sideways scroll of the scroll bar's actions: by 15 pixels a line, by the client width a page.
    void Scroll(int action);

    CColumnTreeCtrl* GetTreeCtrl() const { return m_pTree; }
    QHeaderView* GetHeaderCtrl() const { return m_pHeader; }
    QScrollBar* GetScrollBar() const { return m_pScrollBar; }
    int ColumnWidth(int column) const { return m_arrColWidths[column]; }
    int TotalWidth() const { return m_cxTotal; }
    int ScrollOffset() const { return m_xOffset; }
    int HeaderHeight() const { return m_cyHeader; }
    int TextInset() const { return m_xInset; }
    int ColumnCount() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The area the children share: the view without its scroll bar.
    QSize ClientSize() const;

    CColumnTreeCtrl* m_pTree = nullptr;
    QHeaderView* m_pHeader = nullptr;
    QStandardItemModel* m_pColumns = nullptr;
    QScrollBar* m_pScrollBar = nullptr;
    int m_cyHeader = 0;
    int m_cxTotal = 0;
    int m_xOffset = 0;
    int m_arrColWidths[kMaxColumns] = {};
    int m_xInset = 0;
};
