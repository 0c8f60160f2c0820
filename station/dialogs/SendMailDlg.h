#pragma once
// The picture mail: the server and the sender as the settings give them (read-only until double-clicked),
// the recipients, the subject and the text. "Invia" takes what the operator wrote into the fields and ends
// with IDOK; "Annulla" ends with IDCANCEL and leaves the fields as they were. Shown again, it shows the
// fields.
#include "platform/ui/Dialog.h"

#include <string>

class CReadOnlyEdit;
class QLineEdit;
class QPlainTextEdit;

class CSendMailDlg : public CDialog
{
    Q_OBJECT

public:
    CSendMailDlg();

    CReadOnlyEdit* m_editServer = nullptr;
    CReadOnlyEdit* m_editSender = nullptr;
    std::string m_strBody;
    std::string m_strRecipient;
    std::string m_strSender;
    std::string m_strServer;
    std::string m_strSubject;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // TRUE takes the controls' texts into the fields, FALSE shows the fields.
    void DoDataExchange(BOOL bSaveAndValidate);

    QLineEdit* m_editRecipient = nullptr;
    QLineEdit* m_editSubject = nullptr;
    QPlainTextEdit* m_editBody = nullptr;
};
