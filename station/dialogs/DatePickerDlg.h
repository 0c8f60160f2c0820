#pragma once
// CDatePickerDlg: a month calendar that opens at the mouse cursor with today chosen; picking a day ends it
// with OK, Esc with Cancel.
#include "platform/ui/Dialog.h"
#include "platform/win/OleDateTime.h"

class QCalendarWidget;

class CDatePickerDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CDatePickerDlg(QWidget* parent = nullptr);

    // Midnight of the chosen day; meaningful after OK only.
    COleDateTime GetDate() const;

protected:
    BOOL OnInitDialog() override;

private:
    void OnSelect();

    QCalendarWidget* m_ctlCalendar = nullptr;
    SYSTEMTIME m_date = {};
};
