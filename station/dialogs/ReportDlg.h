#pragma once
// The report dialog: the activity totals of a range of days, per stored row, per operator and paper and per
// paper, with four grand totals ("Conferma"); the per-day list saved as a report file ("ESPORTA REPORT") or
// mailed as one ("INVIA REPORT").
#include "platform/ui/Dialog.h"
#include "platform/win/OleDateTime.h"
#include "station/dialogs/ReportFile.h"

#include <string>

class CMyListCtrl;
class QDateEdit;
class QLabel;

class CReportDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CReportDlg(QWidget* parent = nullptr);
    ~CReportDlg() override;

    void FillDayList();
    void FillOperatorPaperList();
    void FillPaperList();
    void SaveReport();
    void MailReport();

    CMyListCtrl* m_listPaper = nullptr;
    CMyListCtrl* m_listOperatorPaper = nullptr;
    CMyListCtrl* m_listDay = nullptr;
    std::string m_strImported;
    std::string m_strPrinted;
    COleDateTime m_dateEnd;
    COleDateTime m_dateStart;
    std::string m_strMailed;
    std::string m_strExported;
    // The SMTP server's port.
    int m_nMailPort = 25;

protected:
    BOOL OnInitDialog() override;
    // "Conferma": the three lists for the pickers' range; the dialog stays open.
    void OnOK() override;
    // The dialog colours go back as the window goes.
    void done(int result) override;

private:
    // TRUE takes the pickers' dates into the fields, FALSE shows the fields.
    void UpdateData(BOOL bSaveAndValidate);
    // The rows of the day list, as the report file writes them.
    std::vector<ReportCells> DayRows() const;
    // Writes the report of the day list to the file; FALSE when it could not be written whole.
    bool WriteReport(const std::string& path) const;

    QDateEdit* m_pickerStart = nullptr;
    QDateEdit* m_pickerEnd = nullptr;
    QLabel* m_textImported = nullptr;
    QLabel* m_textPrinted = nullptr;
    QLabel* m_textMailed = nullptr;
    QLabel* m_textExported = nullptr;
};
