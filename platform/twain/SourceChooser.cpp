/*
 * Runs a modal list dialog and turns its outcome into an index into `names`: rows are added in the
 * same order, so row and index agree.
 */
#include "platform/twain/SourceChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

int ChooseTwainSource(const std::vector<std::string>& names, int current, TW_HWND parent)
{
    QDialog dialog(static_cast<QWidget*>(parent));
    dialog.setObjectName(kTwainChooserName);
    dialog.setWindowTitle("Select Source");
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
    // With `current` at -1 or past the end, no row is preselected here.
    if (current >= 0 && current < list->count()) list->setCurrentRow(current);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return -1;
    // When no row is current this is -1 as well, so the caller sees the same result as for Cancel.
    return list->currentRow();
}
