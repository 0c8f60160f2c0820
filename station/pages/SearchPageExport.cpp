// The search page's export button: the selected photos as JPEG files into the export folder or the CD
// staging folder, or, with Ctrl, as the attachments of a mail.
#include "platform/share/DrivePaths.h"
#include "platform/shell/ShellOpen.h"
#include "platform/ui/MessageBox.h"
#include "sharing/AttachmentFolder.h"
#include "sharing/PhotoExport.h"
#include "sharing/PhotoMailing.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/DirectoryPicker.h"
#include "station/dialogs/SendMailDlg.h"
#include "station/pages/SearchPage.h"

#include <QGuiApplication>

namespace {

// Where the desktop keeps the files it is to burn on a CD; the installation may name a folder there.
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

} // namespace

BOOL CSearchPage::ExportPhoto(int index, const std::string& strFolder, int nMode, std::string& strPath)
{
    // A copy taken under the search lock, so the prefetch never sees the record while it is copied.
    const CFotoInfo record = [&] {
        std::lock_guard lock(m_csSearch);
        return CFotoInfo(m_photos[index]);
    }();
    return ::ExportPhoto(record, strFolder, nMode, strPath);
}

void CSearchPage::OnExport(Qt::KeyboardModifiers modifiers)
{
    // 1.
    if (m_selection.empty()) return;
    // 2. Ctrl counts as it was at the click.
    const bool bMail = modifiers & Qt::ControlModifier;
    if (!Ask("Esportare le fotografie selezionate?")) return;
    // 3.
    if (bMail) {
        SendSelectedByMail();
        return;
    }

    // 4.
    CPhotoStationApp* app = GetApp();
    std::string folder = WithFolderSeparator(app->GetSettingString(kProgramSetting, "Export Path", ""));

    // 5. Shift counts as it is now, after the question.
    if (folder.empty() || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)) {
        folder = WithFolderSeparator(app->GetProfileString(kShellFolders, "CD Burning", ""));
        if (folder.empty()) {
            CDirectoryPicker picker(this);
            if (picker.DoModal() == IDOK) folder = picker.GetFolder();
        }
        app->WriteProfileString(kProgramSetting, "Export Path", folder);
    }
    // With no folder (the picker cancelled, or a drive that names no folder here) nothing is exported.
    const std::string target = fp::MapDrivePath(folder);
    if (target.empty()) return;

    // 6. A photo that cannot be exported is left out.
    std::string path;
    for (int p : m_selection)
        ExportPhoto(p, target, ExportToFolder, path);

    // 7. The CD writer's drive opens in the file browser.
    const std::string drive = fp::MapDrivePath(app->GetSettingString(kProgramSetting, "CDR Label", "E:\\"));
    if (!drive.empty()) fp::shell::ShellOpen(drive);
}

void CSearchPage::SendSelectedByMail()
{
    // 1.-2. The folder goes, with the photos written into it, when the mailing ends, sent or not.
    AttachmentFolder folder;

    // 3. The totals count each photo written, whether the mail goes or not.
    std::vector<std::string> paths;
    std::string path;
    for (int p : m_selection)
        if (ExportPhoto(p, folder.Path(), ExportForMail, path)) paths.push_back(path);
    // 4.
    if (paths.empty()) return;

    // 5.-6.
    CPhotoStationApp* app = GetApp();
    CSendMailDlg dialog;
    PhotoMail mail;
    mail.strServer = app->GetSettingString(kProgramSetting, "SMTP Server", "");
    mail.strSender = app->GetSettingString(kProgramSetting, "Sender", "");
    SendPhotoMail(
        paths, mail,
        [&dialog](PhotoMail& form) {
            dialog.m_strServer = form.strServer;
            dialog.m_strSender = form.strSender;
            dialog.m_strRecipient = form.strRecipients;
            dialog.m_strSubject = form.strSubject;
            dialog.m_strBody = form.strBody;
            if (dialog.DoModal() != IDOK) return false;
            form = {dialog.m_strServer, dialog.m_strSender, dialog.m_strRecipient, dialog.m_strSubject,
                    dialog.m_strBody};
            return true;
        },
        m_nMailPort);
    // 7. The folder and the client go here.
}
