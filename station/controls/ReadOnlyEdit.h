#pragma once
// CReadOnlyEdit: an edit field that stays read-only until the operator double-clicks it, and becomes
// read-only again when it loses the focus. Its template makes it read-only to begin with.
#include <QLineEdit>

class CReadOnlyEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
