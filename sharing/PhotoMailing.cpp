#include "sharing/PhotoMailing.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "sharing/MimeMailMsg.h"
#include "sharing/SmtpClient.h"

namespace {

// The error box's title.
const char kTitle[] = "FOTO PIAZZA";

} // namespace

BOOL SendPhotoMail(const std::vector<std::string>& paths, PhotoMail& mail, const PhotoMailForm& form,
                   int nPort)
{
    // The client lives for the whole mailing; it says QUIT to the server that took the mail when it goes.
    CSmtpClient client("", nPort);
    while (form(mail)) {
        // a. A new message each time, so that nothing of a failed attempt goes out with the next.
        CMimeMailMsg msg;
        for (const std::string& path : paths)
            msg.AddPart(path, MimeFile, "", 4, 1);
        msg.m_strSender = mail.strSender;
        msg.ParseRecipientList(mail.strRecipients);
        msg.m_strSubject = mail.strSubject;
        msg.m_strBody = mail.strBody;
        client.SetServer(mail.strServer.c_str(), nPort);

        // b.
        std::string error;
        {
            WaitCursor wait;
            if (client.Connect() && client.SendMail(msg)) return TRUE;
            error = client.GetLastErrorText();
            client.Disconnect();
        }
        // c. The form comes back as the operator left it.
        fp::ui::MessageBox(error, kTitle, MB_OK);
    }
    // 6.
    return FALSE;
}
