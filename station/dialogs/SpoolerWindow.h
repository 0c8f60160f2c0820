#pragma once
// The spooler window on template 191: a message to the operator, with yes and no for a question, and in its
// detailed form the print queue with a preview of the chosen job, the buttons that delete, pause or
// re-prioritise jobs, and the printers. Every call of ShowSpooler gets a window of its own over the station's
// one spooler, so a printer's question that arrives while a window is open opens a second one above it.
#include "imaging/Image.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Timer.h"

#include <string>
#include <vector>

class CImageHolder;
class CMyListCtrl;
class CSpoolerDlg;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class SpoolerWindow : public CDialog
{
    Q_OBJECT

public:
    SpoolerWindow(CSpoolerDlg& spooler, QWidget* parent = nullptr);
    ~SpoolerWindow() override;

    // Shows the text modally; flags 4: the buttons are yes and no, 16: with the queue. Returns 1 for button
    // 1, 2 for button 2 or Esc.
    int ShowSpooler(const std::string& text, DWORD flags);

    // The window keeps its top left corner and ends where the marker ends, then takes its place.
    void SizeToMarker(int markerId);
    void FillJobList();
    void FillPrinterList();
    void ShowSelectedPhoto();

    void OnSelChangeJobs();
    void OnDelete();
    void OnPause();
    void OnPriority();
    void OnDetails();
    void OnInfo();
    void OnTimer();

    CMyListCtrl* m_listPrinters = nullptr;
    CMyListCtrl* m_listJobs = nullptr;
    std::string m_strText;
    int m_nPrinters = 0;
    BOOL m_bDetails = FALSE;
    // As the operator last left it, from one window to the next.
    static inline BOOL m_bInfo = FALSE;
    CImageHolder* m_preview = nullptr;
    int m_nSelected = -1;
    DWORD m_nFlags = 0;
    CImage m_imgPreview;
    // The refresh of the queue view; tests shorten it.
    unsigned m_nRefreshMs = 5000;

protected:
    BOOL OnInitDialog() override;
    void done(int result) override;

private:
    void FillColumns();
    void SizeToState();
    // The [ID] of a job line.
    long JobIdOf(int line) const;
    std::vector<long> SelectedJobIds() const;

    CSpoolerDlg& m_spooler;
    UiTimer m_timer;
    // The windows between their opening and their closing; the last to close puts the colours back.
    static inline int s_nShown = 0;
    BOOL m_bShown = FALSE;
    QPlainTextEdit* m_editText = nullptr;
    QLineEdit* m_editPrinters = nullptr;
    QPushButton* m_checkDetails = nullptr;
    QPushButton* m_checkInfo = nullptr;
};
