/*
 * Shows a message box for a caller on whichever thread and returns the id of the button pressed.
 * With a user-interface thread bound, the box is sent there and the caller waits; without one, it
 * needs a handler or the application's own thread. A result of 0 means that no answer was
 * obtained.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/CrossThreadSend.h"
#include "platform/ui/HandlerSlot.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace fp::ui {
namespace {

HandlerSlot<MessageBoxHandler> g_handler;

std::shared_ptr<MessageBoxHandler> Handler()
{
    return g_handler.Get();
}

int ShowBox(const std::string& text, const std::string& caption, UINT flags)
{
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    // Icon and buttons are codes within four bits each, not single flags, so they are masked and
    // compared whole: 0x24 is icon 0x20, a question, with buttons 0x04, Yes and No.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
    }
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
    }
    // The second button is Cancel beside OK, but No after Yes; a box with only OK has no second
    // one.
    if (flags & MB_DEFBUTTON2 && (flags & 0x0F) != MB_OK)
        box.setDefaultButton((flags & 0x0F) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    g_handler.Set(std::move(handler));
}

int MessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    const auto handler = Handler();
    int result = 0;
    // Capturing locals by reference works because Send returns only after this has run or can no
    // longer run.
    auto show = [&] { result = handler ? (*handler)(text, caption, flags) : ShowBox(text, caption, flags); };

    CrossThreadSend* ui = UiThread();
    if (!ui) {
        // With no user-interface thread bound, a box can only be shown on the application's own thread, or
        // answered by a test.
        const bool onGuiThread = qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                                 QCoreApplication::instance()->thread() == QThread::currentThread();
        // The handler runs on the calling thread here; with a bound thread it runs there.
        if (handler || onGuiThread) show();
        return result;
    }
    // Send fails when the sender is closed or the work throws.
    if (!ui->Send(show)) return 0;
    return result;
}

} // namespace fp::ui
