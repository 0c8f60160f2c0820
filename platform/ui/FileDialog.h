#pragma once
// CFileDialog: the open and save dialogs and the folder chooser. The window is Qt's own file dialog, never
// the desktop's native one, so that it behaves alike everywhere and keeps the captions and limits given here.
// Tests install a handler that answers in place of the operator.
#include "platform/win/WinTypes.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;

namespace fp::ui {

struct FileDialogRequest
{
    enum class Kind
    {
        Open,
        Save,
        Folder,
    };
    Kind kind = Kind::Open;
    std::string title;
    // In the form "Name|*.a;*.b|Name|*.c||"; empty: every file.
    std::string filter;
    std::string defaultExtension;
    std::string fileName;
    DWORD flags = 0;
    std::string acceptLabel; // empty: the dialog's own
};

struct FileDialogAnswer
{
    int result = 2;                 // 1 OK, 2 Cancel
    std::vector<std::string> paths; // full paths, as many as the dialog allows
};

using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest& request)>;
// Answers every file dialog in place of the operator until reset with an empty handler.
void SetFileDialogHandler(FileDialogHandler handler);

FileDialogAnswer RunFileDialog(const FileDialogRequest& request, QWidget* parent);
// The dialog RunFileDialog runs, set up but not shown.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogRequest& request, QWidget* parent);
// "Jpeg|*.jpg;*.jpe||" as Qt writes it: "Jpeg (*.jpg *.jpe)".
QStringList QtNameFilters(const std::string& filter);

} // namespace fp::ui

class CFileDialog
{
public:
    CFileDialog(BOOL bOpenFileDialog, const std::string& defaultExtension, const std::string& fileName,
                DWORD flags, const std::string& filter, QWidget* parent = nullptr);
    virtual ~CFileDialog() = default;

    // Runs OnInitDialog, then the dialog; 1 for OK, 2 for Cancel.
    virtual int DoModal();
    // The first chosen path; empty before an OK.
    std::string GetPathName() const;
    const std::vector<std::string>& GetPathNames() const { return m_paths; }

    fp::ui::FileDialogRequest m_request;

protected:
    virtual BOOL OnInitDialog() { return TRUE; }

private:
    QWidget* m_pParent;
    std::vector<std::string> m_paths;
};
