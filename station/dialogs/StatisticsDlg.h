#pragma once
// The statistics dialog: for the range of days chosen, the photos archived and prints queued per event and
// operator ("Conferma"), and the same table on a system printer ("STAMPA STATISTICA").
#include "platform/gdi/Font.h"
#include "platform/ui/Dialog.h"
#include "platform/win/OleDateTime.h"

class CStatisticsView;
class QDateEdit;
class QWidget;

class CStatisticsDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CStatisticsDlg(QWidget* parent = nullptr);
    ~CStatisticsDlg() override;

    void OnPrintStatistics();

    QWidget* m_frame = nullptr;
    COleDateTime m_dateEnd;
    COleDateTime m_dateStart;
    CStatisticsView* m_pView = nullptr;
    CFont m_printFont;
    int m_nLineHeight = 0;
    int m_nItems = 0;
    int m_nLinesPerPage = 0;
    int m_nPages = 0;
    int m_nLeftMargin = 0;
    int m_nLineWidth = 0;

protected:
    BOOL OnInitDialog() override;
    // "Conferma": the tree for the pickers' range; the dialog stays open.
    void OnOK() override;

private:
    // TRUE takes the pickers' dates into the fields, FALSE shows the fields.
    void UpdateData(BOOL bSaveAndValidate);

    QDateEdit* m_pickerStart = nullptr;
    QDateEdit* m_pickerEnd = nullptr;
};
