/*
 * Lets the operator choose a range of days and fills the statistics tree for it. The two date
 * fields are the shared state: they start at the current day, are copied from the pickers on
 * confirmation, and later give the printout its title. The tree view is created when the dialog is
 * initialised and has no rows until the first confirmation.
 */
#include "station/dialogs/StatisticsDlg.h"

#include "resources/templates/StatisticsIds.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/DayRange.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/StatisticsView.h"

#include <QDateEdit>
#include <QPushButton>

CStatisticsDlg::CStatisticsDlg(QWidget* parent) : CDialog(parent), m_dateEnd(Now()), m_dateStart(Now())
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(StatisticsIds::Template))
        DialogBuilder().Build(*form, *this);
    m_frame = GetDlgItem(StatisticsIds::Frame);
    m_pickerStart = GetDlgItem<QDateEdit>(StatisticsIds::StartDate);
    m_pickerEnd = GetDlgItem<QDateEdit>(StatisticsIds::EndDate);
    if (auto* print = GetDlgItem<QPushButton>(StatisticsIds::Print))
        connect(print, &QPushButton::clicked, this, &CStatisticsDlg::OnPrintStatistics);
}

CStatisticsDlg::~CStatisticsDlg() = default;

BOOL CStatisticsDlg::OnInitDialog()
{
    // The options dialog puts the colours back when it closes.
    if (CPhotoStationApp* app = GetApp()) app->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    CDialog::OnInitDialog();
    // Tested so that a second initialisation keeps the existing view and its rows instead of
    // stacking another one on top.
    if (!m_pView) {
        m_pView = new CStatisticsView(this);
        AddDlgItem(StatisticsIds::View, m_pView);
        if (m_frame) m_pView->setGeometry(m_frame->geometry().adjusted(2, 2, -2, -2));
        m_pView->OnInitialUpdate();
        m_pView->show();
    }
    UpdateData(FALSE);
    return TRUE;
}

void CStatisticsDlg::OnOK()
{
    // The pickers are read before the refresh, so the tree and a later printout share one range.
    UpdateData(TRUE);
    m_pView->Refresh(m_dateStart, m_dateEnd);
}

void CStatisticsDlg::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_pickerStart || !m_pickerEnd) return;
    if (bSaveAndValidate) {
        m_dateStart = PickerDate(m_pickerStart);
        m_dateEnd = PickerDate(m_pickerEnd);
    } else {
        ShowPickerDate(m_pickerStart, m_dateStart);
        ShowPickerDate(m_pickerEnd, m_dateEnd);
    }
}
