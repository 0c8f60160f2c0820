/*
 * Connects the buttons of the options template to their handlers. Most handlers run another dialog
 * modally and ignore its result, so control simply comes back here when it closes. The counter
 * reset is the exception: it asks first and then acts on the application directly.
 */
#include "station/dialogs/OptionsDlg.h"

#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/templates/OptionsIds.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/BackupDlg.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/EventEditorDlg.h"
#include "station/dialogs/RecoverRollDlg.h"
#include "station/dialogs/ReportDlg.h"
#include "station/dialogs/RollSettingsDlg.h"
#include "station/dialogs/StatisticsDlg.h"

#include <QPushButton>

namespace ids = OptionsIds;

namespace {

constexpr UINT kConfirmResetString = 119;

} // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(ids::Template))
        DialogBuilder().Build(*form, *this);
    // Ties one button to one member function; an id without a push button in the template is
    // skipped.
    auto onClick = [this](int id, void (COptionsDlg::*handler)()) {
        if (auto* button = GetDlgItem<QPushButton>(id)) connect(button, &QPushButton::clicked, this, handler);
    };
    onClick(ids::RollSettings, &COptionsDlg::OnRollSettings);
    onClick(ids::ResetCounter, &COptionsDlg::OnResetCounter);
    onClick(ids::Report, &COptionsDlg::OnReport);
    onClick(ids::Statistics, &COptionsDlg::OnStatistics);
    onClick(ids::RecoverRoll, &COptionsDlg::OnRecoverRoll);
    onClick(ids::EventEditor, &COptionsDlg::OnEventEditor);
    onClick(ids::Backup, &COptionsDlg::OnBackup);
}

BOOL COptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetApp()->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    CenterWindow();
    return TRUE;
}

void COptionsDlg::done(int result)
{
    // Sets a fixed colour pair rather than one remembered from OnInitDialog.
    GetApp()->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    CDialog::done(result);
}

// Each task's dialog stacks over this one; it takes no other part of the options dialog.
void COptionsDlg::OnRollSettings()
{
    // The dialog is a temporary that lives until DoModal has returned, so nothing may keep a
    // pointer to it afterwards.
    CRollSettingsDlg(nullptr, this).DoModal();
}

void COptionsDlg::OnResetCounter()
{
    // Any answer but Yes leaves the counter untouched.
    if (fp::ui::MessageBox(LoadStringResource(kConfirmResetString), kMessageTitle,
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    GetApp()->SetNextFilmNumber(1);
}

void COptionsDlg::OnReport()
{
    CReportDlg(this).DoModal();
}

void COptionsDlg::OnStatistics()
{
    CStatisticsDlg(this).DoModal();
}

void COptionsDlg::OnRecoverRoll()
{
    CRecoverRollDlg(this).DoModal();
}

void COptionsDlg::OnEventEditor()
{
    CEventEditorDlg(this).DoModal();
}

void COptionsDlg::OnBackup()
{
    CBackupDlg(nullptr, this).DoModal();
}
