#pragma once
// The station's main window: a property sheet run as a wizard, with no tabs, that fills the 1024 x 768 screen.
// It owns what lives while the station runs and filters the keys the operator may use.
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <QDialog>
#include <QImage>

#include <thread>

class QStackedWidget;

class CMainSheet : public QDialog
{
public:
    // The pages, in the wizard's order.
    static constexpr int kSearchPage = 0;
    static constexpr int kEditPage = 1;
    static constexpr int kPrintPage = 2;

    explicit CMainSheet(QWidget* parent = nullptr);
    ~CMainSheet() override;

    // Creates the window, runs OnInitDialog, the modal loop and OnDestroy; returns the code given to EndDialog.
    int DoModal();
    void EndDialog(int result);

    BOOL OnInitDialog();
    // True when the message is swallowed.
    BOOL PreTranslateMessage(QObject* target, QEvent* event);
    void OnDestroy();

    // The index of the page shown, -1 while there is none.
    int GetActiveIndex() const;

    BOOL m_bInitialised = FALSE;
    float m_fAspectRatio = 1.37f;
    float m_fBaseSize = 1024.0f;
    CCriticalSection m_csUi;
    std::thread::id m_pUiThread;
    QImage m_bmpBackground;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Owns(QObject* target) const;
    void ClipCursor();

    QStackedWidget* m_pages;
};
