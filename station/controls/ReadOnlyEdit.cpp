/*
 * Unlocks the field before the base handles a double-click; locks it after focus loss.
 */
#include "station/controls/ReadOnlyEdit.h"

void CReadOnlyEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    setReadOnly(false);
    QLineEdit::mouseDoubleClickEvent(event);
}

void CReadOnlyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    setReadOnly(true);
}
