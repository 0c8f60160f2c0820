#pragma once
// CSplashWnd: the start-up picture, a borderless window centred on the first display. It goes after eight
// seconds, or at the first click or key press after the second one; while it is up, every click and key press
// of the station is swallowed.
#include "platform/ui/Timer.h"
#include "platform/win/WinTypes.h"

#include <QImage>
#include <QWidget>

class QEvent;

class CSplashWnd : public QWidget
{
    Q_OBJECT

public:
    static void EnableSplash(BOOL bEnable);
    // Does nothing unless enabled and none is up.
    static void ShowSplashScreen(QWidget* pParent = nullptr);
    // TRUE when the event is swallowed.
    static BOOL FilterAppMessage(QEvent* event);
    static void HideSplashScreen();
    // The splash that is up, or none.
    static CSplashWnd* Current() { return c_pSplashWnd; }

    BOOL Create(QWidget* pParent);
    // One tick of the 1000 ms timer.
    void OnTimer();
    int GetTicks() const { return m_nTicks; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CSplashWnd() = default;
    void Place();

    QImage m_bitmap;
    int m_nTicks = 0;
    UiTimer m_timer;

    static inline BOOL c_bShowSplash = FALSE;
    static inline CSplashWnd* c_pSplashWnd = nullptr;
};
