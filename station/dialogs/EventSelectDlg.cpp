#include "station/dialogs/EventSelectDlg.h"

#include "resources/templates/EventSelectorIds.h"
#include "station/PhotoStationApp.h"
#include "station/controls/Anibutton.h"
#include "station/dialogs/EventList.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The table's column holds no more.
constexpr int MaxOperatorLength = 255;

} // namespace

CEventSelectDlg::CEventSelectDlg(QWidget* parent) : KioskBoxDlg(EventSelectorIds::Template, parent)
{
    m_comboEvent = GetDlgItem<QComboBox>(EventSelectorIds::Event);
    m_editOperator = GetDlgItem<QLineEdit>(EventSelectorIds::Operator);
    if (m_editOperator) m_editOperator->setMaxLength(MaxOperatorLength);
    if (auto* ok = GetDlgItem<CAnibutton>(EventSelectorIds::Ok))
        connect(ok, &CAnibutton::Click, this, [this] { OnOK(); });
}

BOOL CEventSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetApp()->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    InitLabels();
    if (m_comboEvent) m_comboEvent->setEnabled(m_nFlags & EventField);
    if (m_editOperator) {
        m_editOperator->setEnabled(m_nFlags & OperatorField);
        m_editOperator->setText(QString::fromStdString(m_strOperator));
    }
    CenterWindow();
    if (m_comboEvent) {
        FillEventCombo(*m_comboEvent);
        SelectEventByPrefix(*m_comboEvent, m_strEvent);
    }
    return TRUE;
}

// A field the operator could not change keeps the value given: a disabled combo box would otherwise give the
// entry it happened to select, or no event at all.
void CEventSelectDlg::OnOK()
{
    if (m_comboEvent && (m_nFlags & EventField))
        m_strEvent =
            m_comboEvent->currentIndex() < 0 ? std::string() : m_comboEvent->currentText().toStdString();
    if (m_editOperator && (m_nFlags & OperatorField)) m_strOperator = m_editOperator->text().toStdString();
    CDialog::OnOK();
}

void CEventSelectDlg::done(int result)
{
    GetApp()->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    CDialog::done(result);
}
