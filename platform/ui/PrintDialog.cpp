/*
 * Lets the operator pick one printer from the list given to the constructor, or lets an installed
 * handler pick it. Both ways fill the same PrintDialogAnswer, which DoModal checks against the
 * list before it keeps the name for GetDeviceName.
 */
#include "platform/ui/PrintDialog.h"

#include "platform/ui/HandlerSlot.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace fp::ui {
namespace {

HandlerSlot<PrintDialogHandler> g_handler;

} // namespace

void SetPrintDialogHandler(PrintDialogHandler handler)
{
    g_handler.Set(std::move(handler));
}

} // namespace fp::ui

CPrintDialog::CPrintDialog(std::vector<std::string> printers, QWidget* parent)
    : m_printers(std::move(printers)), m_pParent(parent)
{
}

int CPrintDialog::DoModal()
{
    // A cancelled run must not leave the name chosen in an earlier one.
    m_strPrinter.clear();
    // Starts out as a cancel (result 2), so an empty list or a dismissed dialog falls through to
    // the return of 2.
    fp::ui::PrintDialogAnswer answer;
    // The handler is asked even when the list is empty; the check at the end then turns its answer
    // into a cancel.
    if (const auto handler = fp::ui::g_handler.Get()) {
        answer = (*handler)(m_printers);
    } else if (!m_printers.empty()) {
        QDialog dialog(m_pParent);
        dialog.setWindowTitle(QStringLiteral("Stampa"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Stampante:"), &dialog));
        auto* list = new QListWidget(&dialog);
        for (const std::string& name : m_printers)
            list->addItem(QString::fromStdString(name));
        // With a row chosen from the start, OK without a click takes the first printer.
        list->setCurrentRow(0);
        layout->addWidget(list);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        layout->addWidget(buttons);
        if (dialog.exec() == QDialog::Accepted && list->currentItem()) {
            answer.result = 1;
            answer.printer = list->currentItem()->text().toStdString();
        }
    }
    // Only a printer of the list is printed on.
    if (answer.result != 1 ||
        std::find(m_printers.begin(), m_printers.end(), answer.printer) == m_printers.end())
        return 2;
    m_strPrinter = answer.printer;
    return 1;
}
