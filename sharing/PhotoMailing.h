#pragma once
// Sends photos already written to files as the attachments of one mail. The operator fills the mail in a form
// and sends it; when the server cannot be reached or refuses it, the operator is told why and may correct the
// form and send again, or give up.
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

// What the form holds.
struct PhotoMail
{
    std::string strServer;
    std::string strSender;
    std::string strRecipients; // ';'-separated
    std::string strSubject;
    std::string strBody;
};

// Shows the form with the mail as it stands; true when the operator sends it, having changed it in place.
using PhotoMailForm = std::function<bool(PhotoMail& mail)>;

// TRUE once the mail has gone; FALSE when the operator gave up. Every attempt is a new message of the form as
// it then stands, sent to the form's server at nPort.
BOOL SendPhotoMail(const std::vector<std::string>& paths, PhotoMail& mail, const PhotoMailForm& form,
                   int nPort);
