/*
 * Gives QDialog a fixed modal sequence: OnInitDialog, the loop, then a result passed to EndDialog.
 * Enter and accept lead to OnOK, Esc and reject to OnCancel, and unless overridden these end the
 * loop with 1 and 2.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/DialogColors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

CDialog::CDialog(QWidget* parent) : QDialog(parent) {}

int CDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

void CDialog::EndDialog(int result)
{
    // Uses done() because accept() and reject() are routed to OnOK and OnCancel, which would lead
    // back here.
    done(result);
}

QWidget* CDialog::GetDlgItem(int id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

void CDialog::AddDlgItem(int id, QWidget* control)
{
    // Adding an id again replaces its entry; the map does not own the controls.
    m_items[id] = control;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(1);
}

void CDialog::OnCancel()
{
    EndDialog(2);
}

void CDialog::CenterWindow()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // The active window can be this dialog itself, which cannot be its own owner.
    if (owner == this) owner = nullptr;
    winId(); // the window's frame is known once the window exists
    QRect area;
    if (owner) {
        area = owner->frameGeometry();
        if (!parentWidget() && owner->windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->geometry();
    }
    // Centres the framed size, since move() places the frame's corner: 400x300 with margins of 1
    // left, right and below and 30 above counts as 402x331.
    QRect box(QPoint(), size().grownBy(windowHandle()->frameMargins()));
    box.moveCenter(area.center());
    move(box.topLeft());
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Caught before QDialog, which would click its default button instead.
        OnOK();
        break;
    case Qt::Key_Escape:
        OnCancel();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CDialog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Read again at each paint, whereas the palette's colours are taken on show.
    painter.fillRect(event->rect(), ToQColor(fp::ui::DialogBackground()));
}

// The colours are taken when the dialog shows, so a dialog that sets them in OnInitDialog opens in them.
void CDialog::showEvent(QShowEvent* event)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(fp::ui::DialogBackground()));
    palette.setColor(QPalette::WindowText, ToQColor(fp::ui::DialogText()));
    setPalette(palette);
    QDialog::showEvent(event);
}
