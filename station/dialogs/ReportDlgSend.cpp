// The report's two ways out: a report file where the operator saves it, or the same file mailed.
#include "station/dialogs/ReportDlg.h"

#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/win/Files.h"
#include "resources/StringTable.h"
#include "sharing/MimeMailMsg.h"
#include "sharing/SmtpClient.h"
#include "station/App.h"
#include "station/controls/MyListCtrl.h"
#include "station/dialogs/DayRange.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void ShowError(const std::string& text)
{
    fp::ui::MessageBox(text, kMessageTitle, MB_OK);
}

} // namespace

bool CReportDlg::WriteReport(const std::string& path) const
{
    // Written whole under another name and renamed into place: a failed write leaves what was there.
    return fp::WriteFileAtomic(path, FormatReport(DayRows()));
}

void CReportDlg::SaveReport()
{
    // 1. Nothing to save before "Conferma".
    if (!m_listDay || m_listDay->topLevelItemCount() == 0) return;
    // 2. Where.
    CFileDialog dialog(FALSE, "txt", "Report " + YearMonthDayText(Now()),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Report file (txt)|*.txt|Tutti i file|*.*||",
                       this);
    if (dialog.DoModal() != IDOK) return;
    // 3. Errors end without a word.
    WriteReport(dialog.GetPathName());
}

void CReportDlg::MailReport()
{
    // 1. Nothing to mail before "Conferma".
    if (!m_listDay || m_listDay->topLevelItemCount() == 0) return;

    // 2. A folder of its own that no one else can have made or be writing into.
    std::string pattern = QDir::tempPath().toStdString() + "/reportXXXXXX";
    if (!mkdtemp(pattern.data())) return;
    const std::string folder = pattern + "/";

    // 3. The report file in it.
    const std::string path = folder + "Report " + YearMonthDayText(Now()) + ".txt";
    if (WriteReport(path)) {
        // 4. The mail.
        WaitCursor wait;
        CPhotoStationApp* app = GetApp();
        CSmtpClient client(app->GetSettingString(kProgramSetting, "SMTP Server", ""), m_nMailPort);
        CMimeMailMsg msg;
        msg.m_strSender = app->GetSettingString(kProgramSetting, "Sender", "");
        msg.ParseRecipientList(app->GetSettingString(kProgramSetting, "Recipient", ""));
        msg.m_strSubject = "Report Fotopiazza";
        msg.m_strBody = "Report Fotopiazza del " + DayMonthYearText(Now());
        msg.AddPart(path, MimeFile, "", 4, 1);
        if (client.Connect()) {
            if (!client.SendMail(msg)) ShowError(client.GetLastErrorText());
            client.Disconnect();
        } else {
            ShowError(client.GetLastErrorText());
        }
    }
    // 5. Nothing is left behind, whatever happened.
    std::remove(path.c_str());
    rmdir(pattern.c_str());
}
