/*
 * Edits the archive's events from a form built out of a dialog template. The add, rename and
 * delete handlers first copy the name field and the selection into members, then run one CEventSet
 * operation and fill the list again from the table. What the list shows therefore comes from the
 * database and not from the handlers.
 */
#include "station/dialogs/EventEditorDlg.h"

#include "archive/EventSet.h"
#include "resources/templates/EventEditorIds.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/EventList.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The table's column holds no more.
constexpr int MaxEventLength = 255;

} // namespace

CEventEditorDlg::CEventEditorDlg(QWidget* parent) : CDialog(parent)
{
    // Build has to run before the lookups below, which find the controls it makes.
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(EventEditorIds::Template))
        DialogBuilder().Build(*form, *this);
    m_listEvents = GetDlgItem<QListWidget>(EventEditorIds::List);
    m_editEvent = GetDlgItem<QLineEdit>(EventEditorIds::Name);
    if (m_editEvent) m_editEvent->setMaxLength(MaxEventLength);

    const std::pair<int, void (CEventEditorDlg::*)()> actions[] = {
        {EventEditorIds::Add, &CEventEditorDlg::OnAddEvent},
        {EventEditorIds::Rename, &CEventEditorDlg::OnRenameEvent},
        {EventEditorIds::Delete, &CEventEditorDlg::OnDeleteEvent},
        {EventEditorIds::Read, &CEventEditorDlg::OnReadEvents},
    };
    for (auto [id, action] : actions) {
        if (auto* button = GetDlgItem<QPushButton>(id)) connect(button, &QPushButton::clicked, this, action);
    }
}

BOOL CEventEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The editor leaves the colours set when it closes.
    GetApp()->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    OnReadEvents();
    return TRUE;
}

void CEventEditorDlg::UpdateData()
{
    m_strEvent = m_editEvent ? m_editEvent->text().toStdString() : std::string();
    // The selected items are asked for because a QListWidget can have a current row that is not
    // selected. With no selection -1 remains, which rename and delete test for.
    m_nSelected = -1;
    if (m_listEvents && !m_listEvents->selectedItems().isEmpty())
        m_nSelected = m_listEvents->row(m_listEvents->selectedItems().first());
}

std::string CEventEditorDlg::SelectedEvent() const
{
    // Needs an index of 0 or more from an UpdateData just made, as item() gives null for -1.
    return m_listEvents->item(m_nSelected)->text().toStdString();
}

void CEventEditorDlg::OnAddEvent()
{
    UpdateData();
    if (m_strEvent.empty()) return;
    CEventSet().AddEvent(m_strEvent);
    OnReadEvents();
}

void CEventEditorDlg::OnRenameEvent()
{
    UpdateData();
    if (m_strEvent.empty() || m_nSelected < 0) return;
    CEventSet().RenameEvent(SelectedEvent(), m_strEvent);
    OnReadEvents();
}

void CEventEditorDlg::OnDeleteEvent()
{
    UpdateData();
    if (m_nSelected < 0) return;
    CEventSet().DeleteEvent(SelectedEvent());
    OnReadEvents();
}

void CEventEditorDlg::OnReadEvents()
{
    if (m_listEvents) FillEventList(*m_listEvents);
    // The rows have been made anew, so an earlier index no longer tells which event was meant.
    m_nSelected = -1;
}
