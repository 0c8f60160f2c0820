/*
 * Takes a roll and an operator from the controls, has CDatabaseUtil register that roll's folder,
 * and reports the outcome in a message built from the string table. OnOK does not pass on to the
 * base class, so the dialog stays open after success and failure alike. The dialog colours are set
 * on opening and set to a fixed pair in done.
 */
#include "station/dialogs/RecoverRollDlg.h"

#include "archive/DatabaseUtil.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/templates/RecoverRollIds.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/DialogBuilder.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cstdio>

namespace {

// The first entry is filled with roll, operator and count, the second with roll and operator;
// their conversions must match these arguments in order and type.
constexpr UINT kRecoveredString = 115;
constexpr UINT kNotRecoveredString = 116;

// An entry of the string table filled as printf fills it; the entries' conversions are the table's own.
template <typename... Args> std::string FormatString(UINT id, Args... args)
{
    const std::string format = LoadStringResource(id);
    // A first pass without a buffer only measures; the result leaves out the terminating zero.
    const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (size < 0) return format;
    // One more byte for the terminator, cut off again below: a text of 12 characters is written
    // into 13 bytes and resized to 12.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), args...);
    text.resize(static_cast<size_t>(size));
    return text;
}

} // namespace

CRecoverRollDlg::CRecoverRollDlg(QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(RecoverRollIds::Template))
        DialogBuilder().Build(*form, *this);
    m_editRoll = GetDlgItem<QLineEdit>(RecoverRollIds::Roll);
    m_editOperator = GetDlgItem<QLineEdit>(RecoverRollIds::Operator);
    m_checkToday = GetDlgItem<QCheckBox>(RecoverRollIds::TodayOnly);
}

BOOL CRecoverRollDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetApp()->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    return TRUE;
}

void CRecoverRollDlg::done(int result)
{
    GetApp()->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    CDialog::done(result);
}

void CRecoverRollDlg::UpdateData(BOOL bSaveAndValidate)
{
    if (bSaveAndValidate) {
        if (m_editRoll) m_strRoll = m_editRoll->text().toStdString();
        if (m_editOperator) m_strOperator = m_editOperator->text().toStdString();
        if (m_checkToday) m_bTodayOnly = m_checkToday->isChecked();
        return;
    }
    if (m_editRoll) m_editRoll->setText(QString::fromStdString(m_strRoll));
    if (m_editOperator) m_editOperator->setText(QString::fromStdString(m_strOperator));
    if (m_checkToday) m_checkToday->setChecked(m_bTodayOnly);
}

void CRecoverRollDlg::OnOK()
{
    // 1.
    UpdateData(TRUE);
    // Both are required; if either is empty, the click ends here without a message and the typed
    // text stays.
    if (m_strOperator.empty() || m_strRoll.empty()) return;
    // 2.
    int nCount = 0;
    const BOOL bDone = CDatabaseUtil().RegisterRollFolder(m_strOperator, m_strRoll, m_bTodayOnly, nCount);
    // 3.
    const std::string message =
        bDone ? FormatString(kRecoveredString, m_strRoll.c_str(), m_strOperator.c_str(), nCount)
              : FormatString(kNotRecoveredString, m_strRoll.c_str(), m_strOperator.c_str());
    fp::ui::MessageBox(message, kMessageTitle, MB_OK);
    // 4. The dialog stays open for the next roll.
    m_strOperator.clear();
    m_strRoll.clear();
    UpdateData(FALSE);
}
