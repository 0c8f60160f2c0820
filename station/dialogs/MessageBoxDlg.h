#pragma once
// The kiosk message box: a title line and a message over a panel, with one OK picture button (type 0) or a
// Yes and a No picture button (type 4), over its own background bitmap. A box with a timeout closes itself as
// confirmed, whatever its type. DoModal returns 1 for OK, Yes, Enter or the timeout and 2 for No or Esc.
#include "station/dialogs/KioskBoxDlg.h"

class CMessageBoxDlg : public KioskBoxDlg
{
    Q_OBJECT

public:
    static constexpr DWORD TypeOk = 0;
    static constexpr DWORD TypeYesNo = 4;

    explicit CMessageBoxDlg(QWidget* parent = nullptr);
    ~CMessageBoxDlg() override;

    void SetType(DWORD type) { m_nType = type; }
    // Seconds until the box closes itself; 0 or less: never.
    void SetTimeout(LONG seconds) { m_nTimeout = seconds; }

    LONG m_nTimeout = -1;
    DWORD m_nType = TypeOk;
    int m_nTimerId = 0;

    void done(int result) override;

protected:
    BOOL OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;
};
