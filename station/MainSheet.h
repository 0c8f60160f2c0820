#pragma once
// The station's main window: a property sheet run as a wizard, with no tabs, that fills the 1024 x 768
// screen. It owns what lives while the station runs and filters the keys the operator may use.
#include "imaging/ResourceFolders.h"
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <QDialog>
#include <QImage>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CCrossThreadSend;
class QStackedWidget;

// The argument blocks of the operator requests. They live on the asking thread's stack while it waits.
struct MessageBoxRequest
{
    std::string title;
    std::string message;
    DWORD type = 0;   // 0 an OK button, 4 Yes and No
    LONG timeout = 0; // seconds; 0 or less: none
};

struct EventSelectorRequest
{
    std::string title;
    std::string message;
    std::string event;        // in and out
    std::string operatorName; // in and out
    DWORD flags = 3;          // 1 the event can be chosen, 2 the operator can be edited
};

struct SpoolerRequest
{
    std::string message;
    std::optional<std::string> detail;
    DWORD flags = 0; // 4 Yes and No, 16 the details view
};

constexpr UINT SC_CLOSE = 0xF060;

class CMainSheet : public QDialog
{
public:
    // The pages, in the wizard's order.
    static constexpr int kSearchPage = 0;
    static constexpr int kEditPage = 1;
    static constexpr int kPrintPage = 2;

    explicit CMainSheet(QWidget* parent = nullptr);
    ~CMainSheet() override;

    // Creates the window, runs OnInitDialog, the modal loop and OnDestroy; returns the code given to
    // EndDialog.
    int DoModal();
    void EndDialog(int result);

    BOOL OnInitDialog();
    // True when the message is swallowed.
    BOOL PreTranslateMessage(QObject* target, QEvent* event);
    void OnDestroy();
    // The window's system commands: close is dropped, the only way out being the station's own shutdown. True
    // when the command was taken here.
    BOOL OnSysCommand(UINT nID);

    // The index of the page shown, -1 while there is none.
    int GetActiveIndex() const;

    // Operator requests, from any thread: at once on the user-interface thread, otherwise handed to it and
    // waited for, one worker at a time. 0 when the window does not exist.
    int ShowMessageBox(const std::string& title, const std::string& message, DWORD type, LONG timeout);
    int ShowEventSelector(const std::string& title, const std::string& message, std::string& event,
                          std::string& operatorName, DWORD flags);
    int ShowSpooler(const std::string& message, const std::optional<std::string>& detail, DWORD flags);

    // The handlers, on the user-interface thread; a missing block gives 2.
    int OnShowMessageBox(MessageBoxRequest* block);
    int OnShowEventSelector(EventSelectorRequest* block);
    int OnShowSpooler(SpoolerRequest* block);
    static std::string JoinSpoolerText(const SpoolerRequest& block);

    // The resource lists, in this order.
    CResourceList<CPhotoFile> m_listFrames;
    CResourceList<CPhotoFile> m_listBackgrounds;
    CResourceList<CCaptionText> m_listTexts;
    CResourceList<CPhotoFile> m_listIcons;
    CResourceList<CSheetTemplate> m_listLayouts;

    BOOL m_bInitialised = FALSE;
    float m_fAspectRatio = 1.37f;
    float m_fBaseSize = 1024.0f;
    CCriticalSection m_csUi;
    std::atomic<std::thread::id> m_pUiThread;
    QImage m_bmpBackground;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Owns(QObject* target) const;
    void ClipCursor();
    int Request(const std::function<int()>& handler);

    QStackedWidget* m_pages;
    // Open from the window's creation to its destruction.
    std::unique_ptr<CCrossThreadSend> m_requests;
    // Workers inside a request: the sheet goes only once they have left, so none wakes to a freed lock.
    std::mutex m_inFlightLock;
    std::condition_variable m_inFlightLeft;
    int m_nInFlight = 0;
};
