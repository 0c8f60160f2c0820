/*
 * Builds the mail form and carries five texts between its controls and the public fields; it sends
 * nothing itself. The caller sets the fields, runs the dialog and reads them back after IDOK.
 * OnInitDialog copies the fields into the controls and OnOK copies them back, both through
 * DoDataExchange.
 */
#include "station/dialogs/SendMailDlg.h"

#include "resources/templates/DialogTemplate.h"
#include "resources/templates/SendMailIds.h"
#include "station/PhotoStationApp.h"
#include "station/controls/ReadOnlyEdit.h"
#include "station/dialogs/DialogBuilder.h"

#include <QPlainTextEdit>

namespace ids = SendMailIds;

CSendMailDlg::CSendMailDlg() : CDialog(nullptr)
{
    DialogBuilder builder;
    const auto readOnly = [](const fp::res::ControlTemplate&, QWidget* parent) -> QWidget* {
        auto* edit = new CReadOnlyEdit(parent);
        edit->setReadOnly(true);
        return edit;
    };
    // Substitutions must be registered before Build creates the controls, since the lookups below
    // ask for CReadOnlyEdit.
    builder.Substitute(ids::Server, readOnly);
    builder.Substitute(ids::Sender, readOnly);
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(ids::Template))
        builder.Build(*form, *this);
    m_editServer = GetDlgItem<CReadOnlyEdit>(ids::Server);
    m_editSender = GetDlgItem<CReadOnlyEdit>(ids::Sender);
    m_editRecipient = GetDlgItem<QLineEdit>(ids::Recipients);
    m_editSubject = GetDlgItem<QLineEdit>(ids::Subject);
    m_editBody = GetDlgItem<QPlainTextEdit>(ids::Body);
}

BOOL CSendMailDlg::OnInitDialog()
{
    // The colours stay when the dialog closes.
    GetApp()->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    CDialog::OnInitDialog();
    DoDataExchange(FALSE);
    CenterWindow();
    return TRUE;
}

void CSendMailDlg::OnOK()
{
    // The fields must be filled before the base ends the dialog, because the caller reads them as
    // soon as the modal loop returns.
    DoDataExchange(TRUE);
    CDialog::OnOK();
}

void CSendMailDlg::DoDataExchange(BOOL bSaveAndValidate)
{
    // A control that was not found is passed over in both directions, so its field keeps the
    // caller's value.
    const auto exchange = [bSaveAndValidate](QLineEdit* edit, std::string& field) {
        if (!edit) return;
        if (bSaveAndValidate)
            field = edit->text().toStdString();
        else
            edit->setText(QString::fromStdString(field));
    };
    exchange(m_editServer, m_strServer);
    exchange(m_editSender, m_strSender);
    exchange(m_editRecipient, m_strRecipient);
    exchange(m_editSubject, m_strSubject);
    // The body is a multi-line control and not a QLineEdit, so the shared lambda cannot take it.
    if (!m_editBody) return;
    if (bSaveAndValidate)
        m_strBody = m_editBody->toPlainText().toStdString();
    else
        m_editBody->setPlainText(QString::fromStdString(m_strBody));
}
