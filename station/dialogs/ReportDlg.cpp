/*
 * Shows the report of a date range in three lists and four totals. The constructor builds the
 * controls and sets both dates to the current time; OnInitDialog adds the columns and shows the
 * fields. OK refills the lists instead of closing the dialog. DayRows reads the day list back as
 * text, so it returns what is on display at that moment.
 */
#include "station/dialogs/ReportDlg.h"

#include "resources/templates/ReportIds.h"
#include "station/PhotoStationApp.h"
#include "station/controls/MyListCtrl.h"
#include "station/dialogs/DayRange.h"
#include "station/dialogs/DialogBuilder.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace {

struct Column
{
    const char* title;
    int width;
};

// Gives a list its headings and widths in the order passed; a list missing from the template is
// skipped.
void InsertColumns(CMyListCtrl* list, std::initializer_list<Column> columns)
{
    if (!list) return;
    list->setColumnCount(int(columns.size()));
    // A stretched last section would take up the spare width and override the width given for the
    // last column.
    list->header()->setStretchLastSection(false);
    int i = 0;
    for (const Column& column : columns) {
        list->headerItem()->setText(i, QString::fromUtf8(column.title));
        list->headerItem()->setTextAlignment(i, Qt::AlignCenter);
        list->setColumnWidth(i, column.width);
        ++i;
    }
}

} // namespace

CReportDlg::CReportDlg(QWidget* parent) : CDialog(parent), m_dateEnd(Now()), m_dateStart(Now())
{
    DialogBuilder builder;
    // Registered before Build, because Build creates the controls: list views have to come out as
    // CMyListCtrl for the lookups below. The owner passed in becomes the Qt parent, which deletes
    // the list.
    builder.Substitute(fp::res::ControlKind::ListView, [](const fp::res::ControlTemplate&, QWidget* owner) {
        auto* list = new CMyListCtrl(owner);
        list->SetOwnerDraw(true);
        return list;
    });
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(ReportIds::Template))
        builder.Build(*form, *this);
    m_listPaper = GetDlgItem<CMyListCtrl>(ReportIds::PaperList);
    m_listOperatorPaper = GetDlgItem<CMyListCtrl>(ReportIds::OperatorPaperList);
    m_listDay = GetDlgItem<CMyListCtrl>(ReportIds::DayList);
    m_textImported = GetDlgItem<QLabel>(ReportIds::ImportedTotal);
    m_textPrinted = GetDlgItem<QLabel>(ReportIds::PrintTotal);
    m_textMailed = GetDlgItem<QLabel>(ReportIds::MailTotal);
    m_textExported = GetDlgItem<QLabel>(ReportIds::ExportTotal);
    m_pickerStart = GetDlgItem<QDateEdit>(ReportIds::StartDate);
    m_pickerEnd = GetDlgItem<QDateEdit>(ReportIds::EndDate);
    if (auto* save = GetDlgItem<QPushButton>(ReportIds::SaveReport))
        connect(save, &QPushButton::clicked, this, &CReportDlg::SaveReport);
    if (auto* mail = GetDlgItem<QPushButton>(ReportIds::MailReport))
        connect(mail, &QPushButton::clicked, this, &CReportDlg::MailReport);
}

CReportDlg::~CReportDlg() = default;

BOOL CReportDlg::OnInitDialog()
{
    if (CPhotoStationApp* app = GetApp()) app->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    CDialog::OnInitDialog();
    // The column order matters beyond the display: DayRows copies cells by position, so date,
    // operator, shots, prints and paper come out in this order.
    InsertColumns(m_listDay, {{"Data", 90}, {"Op.", 60}, {"Scatti", 70}, {"Stampe", 60}, {"Carta", 120}});
    InsertColumns(m_listOperatorPaper, {{"Op.", 60}, {"Carta", 120}, {"Stampe", 60}});
    InsertColumns(m_listPaper, {{"Carta", 120}, {"Stampe", 60}});
    UpdateData(FALSE);
    return TRUE;
}

// Does not call the base OnOK, so the dialog stays open and can be run again for other dates.
void CReportDlg::OnOK()
{
    FillDayList();
    FillOperatorPaperList();
    FillPaperList();
}

void CReportDlg::done(int result)
{
    if (CPhotoStationApp* app = GetApp()) app->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    CDialog::done(result);
}

void CReportDlg::UpdateData(BOOL bSaveAndValidate)
{
    if (bSaveAndValidate) {
        // A missing picker leaves its date as it was, at first the time of construction.
        if (m_pickerStart) m_dateStart = PickerDate(m_pickerStart);
        if (m_pickerEnd) m_dateEnd = PickerDate(m_pickerEnd);
        return;
    }
    if (m_pickerStart) ShowPickerDate(m_pickerStart, m_dateStart);
    if (m_pickerEnd) ShowPickerDate(m_pickerEnd, m_dateEnd);
    // The totals go one way, from the strings to the labels, as the branch above reads only the
    // dates. The table holds pointers, so no string is copied.
    const std::pair<QLabel*, const std::string*> totals[] = {{m_textImported, &m_strImported},
                                                             {m_textPrinted, &m_strPrinted},
                                                             {m_textMailed, &m_strMailed},
                                                             {m_textExported, &m_strExported}};
    for (const auto& [label, text] : totals)
        if (label) label->setText(QString::fromStdString(*text));
}

std::vector<ReportCells> CReportDlg::DayRows() const
{
    std::vector<ReportCells> rows;
    // The null test is part of the loop condition, so a missing list gives an empty result.
    for (int i = 0; m_listDay && i < m_listDay->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_listDay->topLevelItem(i);
        ReportCells cells;
        // The size of ReportCells sets how many columns are read; a column without text gives an
        // empty string.
        for (std::size_t c = 0; c < cells.size(); ++c)
            cells[c] = item->text(int(c)).toStdString();
        rows.push_back(cells);
    }
    return rows;
}
