/*
 * Turns a request into a configured Qt file dialog, runs it and returns 1 with the chosen paths or
 * 2 with none. An installed handler is asked first, and then no window is made. CFileDialog builds
 * on this: its constructor fills the request, OnInitDialog can still change it, and DoModal runs
 * it and keeps the paths.
 */
#include "platform/ui/FileDialog.h"

#include "platform/ui/HandlerSlot.h"

#include <QFileDialog>

namespace fp::ui {
namespace {

HandlerSlot<FileDialogHandler> g_handler;

std::shared_ptr<FileDialogHandler> Handler()
{
    return g_handler.Get();
}

} // namespace

void SetFileDialogHandler(FileDialogHandler handler)
{
    g_handler.Set(std::move(handler));
}

QStringList QtNameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Walks caption and pattern pairs. "Jpeg|*.jpg;*.jpe|All|*.*||" splits into six parts: i = 0
    // gives "Jpeg (*.jpg *.jpe)", i = 2 gives "All (*)", and the empty caption at 4 ends the loop.
    // An empty filter is a single part, so the loop does not run.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        // "*.*" is every file on Windows, also those without a dot.
        for (QString& pattern : patterns)
            if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
        // Filling both places in one call keeps a "%2" inside a caption as plain text.
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return filters;
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString::fromStdString(request.title));
    // The native dialog would drop the captions and options below, and can differ from desktop to desktop;
    // read-only keeps the operator from renaming or deleting files from the dialog.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    // setOptions replaces the whole set of options, so the single options below have to come after
    // it.
    switch (request.kind) {
    case FileDialogRequest::Kind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    case FileDialogRequest::Kind::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the question is switched off unless the flag
        // requests it.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
        break;
    case FileDialogRequest::Kind::Open:
        dialog->setFileMode(request.flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles
                                                                 : QFileDialog::ExistingFile);
        break;
    }
    // A folder choice ignores the filter, extension and file name of the request.
    if (request.kind != FileDialogRequest::Kind::Folder) {
        const QStringList filters = QtNameFilters(request.filter);
        if (!filters.isEmpty()) dialog->setNameFilters(filters);
        // Qt takes the suffix without wildcard or dot: "*.jpg", ".jpg" and "jpg" all become "jpg".
        if (!request.defaultExtension.empty())
            dialog->setDefaultSuffix(
                QString::fromStdString(request.defaultExtension).remove("*.").remove('.'));
        if (!request.fileName.empty()) dialog->selectFile(QString::fromStdString(request.fileName));
    }
    if (!request.acceptLabel.empty())
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(request.acceptLabel));
    return dialog;
}

FileDialogAnswer RunFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    // The handler gets the request only; the parent is not passed on.
    if (const auto handler = Handler()) return (*handler)(request);
    std::unique_ptr<QFileDialog> dialog = MakeFileDialog(request, parent);
    FileDialogAnswer answer;
    // The untouched answer already means Cancel, with result 2 and no paths.
    if (dialog->exec() != QDialog::Accepted) return answer;
    answer.result = 1;
    for (const QString& path : dialog->selectedFiles())
        answer.paths.push_back(path.toStdString());
    return answer;
}

} // namespace fp::ui

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const std::string& defaultExtension,
                         const std::string& fileName, DWORD flags, const std::string& filter, QWidget* parent)
    : m_pParent(parent)
{
    // The title and accept label stay empty here; callers can set them in the public request
    // before DoModal.
    m_request.kind =
        bOpenFileDialog ? fp::ui::FileDialogRequest::Kind::Open : fp::ui::FileDialogRequest::Kind::Save;
    m_request.defaultExtension = defaultExtension;
    m_request.fileName = fileName;
    m_request.flags = flags;
    m_request.filter = filter;
}

int CFileDialog::DoModal()
{
    OnInitDialog();
    fp::ui::FileDialogAnswer answer = fp::ui::RunFileDialog(m_request, m_pParent);
    // A cancel also clears the paths of an earlier run, and paths a handler returns with another
    // result are dropped.
    m_paths = answer.result == 1 ? std::move(answer.paths) : std::vector<std::string>{};
    return answer.result;
}

std::string CFileDialog::GetPathName() const
{
    return m_paths.empty() ? std::string() : m_paths.front();
}
