#include "station/dialogs/DatePickerDlg.h"

#include "resources/templates/DatePickerIds.h"
#include "station/dialogs/DialogBuilder.h"

#include <QCalendarWidget>
#include <QCursor>

using namespace DatePickerIds;

CDatePickerDlg::CDatePickerDlg(QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(TemplateId))
        DialogBuilder().Build(*form, *this);
    m_ctlCalendar = GetDlgItem<QCalendarWidget>(CalendarId);
    if (!m_ctlCalendar) return;
    // A click picks the day; keyboard moves only browse until Enter.
    connect(m_ctlCalendar, &QCalendarWidget::clicked, this, &CDatePickerDlg::OnSelect);
    connect(m_ctlCalendar, &QCalendarWidget::activated, this, &CDatePickerDlg::OnSelect);
}

BOOL CDatePickerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // 1. At the cursor as it is, even near a screen edge.
    if (m_ctlCalendar) m_ctlCalendar->setSelectedDate(QDate::currentDate());
    move(QCursor::pos());
    return TRUE;
}

// 2. The day chosen ends the dialog.
void CDatePickerDlg::OnSelect()
{
    const QDate day = m_ctlCalendar->selectedDate();
    m_date = {};
    m_date.wYear = static_cast<WORD>(day.year());
    m_date.wMonth = static_cast<WORD>(day.month());
    m_date.wDayOfWeek = static_cast<WORD>(day.dayOfWeek() % 7);
    m_date.wDay = static_cast<WORD>(day.day());
    EndDialog(1);
}

COleDateTime CDatePickerDlg::GetDate() const
{
    return COleDateTime(m_date.wYear, m_date.wMonth, m_date.wDay, 0, 0, 0);
}
