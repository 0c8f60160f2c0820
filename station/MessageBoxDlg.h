#pragma once
// The kiosk message box: a title line and a message over a panel, with one OK picture button (type 0) or a
// Yes and a No picture button (type 4), over its own background bitmap. A box with a timeout closes itself as
// confirmed, whatever its type. DoModal returns 1 for OK, Yes, Enter or the timeout and 2 for No or Esc.
#include "platform/ui/Dialog.h"

#include <QImage>

#include <string>

class CStaticText;

class CMessageBoxDlg : public CDialog
{
    Q_OBJECT

public:
    static constexpr DWORD TypeOk = 0;
    static constexpr DWORD TypeYesNo = 4;

    explicit CMessageBoxDlg(QWidget* parent = nullptr);
    ~CMessageBoxDlg() override;

    void SetTitle(const std::string& title);
    void SetMessage(const std::string& message);
    void SetType(DWORD type) { m_nType = type; }
    // Seconds until the box closes itself; 0 or less: never.
    void SetTimeout(LONG seconds) { m_nTimeout = seconds; }

    CStaticText* m_labelTitle = nullptr;
    CStaticText* m_labelMessage = nullptr;
    LONG m_nTimeout = -1;
    DWORD m_nType = TypeOk;
    int m_nTimerId = 0;
    QImage m_bmpBackground;
    BOOL m_bBitmapLoaded = FALSE;
    BOOL m_bInitialised = FALSE;
    std::string m_strTitle;
    std::string m_strMessage;

    void done(int result) override;

protected:
    BOOL OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
};
