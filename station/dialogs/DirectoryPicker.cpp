#include "station/dialogs/DirectoryPicker.h"

CDirectoryPicker::CDirectoryPicker(QWidget* parent)
    : CFileDialog(FALSE, "*.caz", "pickme.caz", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Pick files|*.xyz||",
                  parent)
{
    m_request.title = "Select directory";
}

// The file type and file name have no place in a folder chooser: the dialog shows folders only, and its OK
// button selects the folder.
BOOL CDirectoryPicker::OnInitDialog()
{
    m_request.kind = fp::ui::FileDialogRequest::Kind::Folder;
    m_request.acceptLabel = "Select";
    return CFileDialog::OnInitDialog();
}

std::string CDirectoryPicker::GetFolder() const
{
    std::string folder = GetPathName();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}
