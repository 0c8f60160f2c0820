#pragma once
// CMyListCtrl: a report list. Owner-drawn, it draws each row itself, shortening with "..." the texts that do
// not fit their cells; otherwise the toolkit draws it. With a key set, its column widths are kept in the
// settings under that key.
#include "platform/win/WinTypes.h"

#include <QTreeWidget>

#include <functional>
#include <string>

// What the row drawing needs of one row.
struct ListDrawItem
{
    QPainter* painter = nullptr;
    QRect row;
    int item = -1;
    bool selected = false;
    bool focused = false;
};

// The text as it fits a cell w pixels wide: whole when narrower than w - 4, else cut from the end, leaving at
// least one character, until it fits with "..." appended.
QString ShortenCellText(const QString& text, int cellWidth,
                        const std::function<int(const QString&)>& measure);

class CMyListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CMyListCtrl(QWidget* parent = nullptr);
    ~CMyListCtrl() override;

    void SetOwnerDraw(bool ownerDraw);
    virtual void DrawItem(const ListDrawItem& item) const;

    void LoadColumnWidths(const std::string& key);

    void SelectItem(int n);
    BOOL SelectAll();
    // -1 when no item after `after` is selected.
    int GetNextSelectedItem(int after) const;
    bool IsValidIndex(int n) const;

    std::string m_strRegistryKey;
    bool m_bHorizontalGrid = false;
    bool m_bVerticalGrid = false;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void SaveColumnWidths();

    bool m_bOwnerDraw = false;
};
