#pragma once
// CSearchPage: the station's home screen, the first page of the main sheet. The operator types a search into
// four fields with the keypad or the keyboard, looks through the results as pages of thumbnails, selects
// photos (the selection strip shows them) and takes them to the edit and print pages, which read the current
// photo from here. The same page deletes photos, resets their layouts, drives the video walls and shuts the
// station down.
#include "archive/PhotoList.h"
#include "platform/gdi/Font.h"
#include "platform/win/OleDateTime.h"
#include "resources/templates/SearchPageIds.h"
#include "station/CompositionPeers.h"
#include "station/pages/EditPagePeers.h"
#include "station/pages/MyPropertyPage.h"
#include "station/pages/SearchPageFilter.h"

#include <QDateTime>
#include <QImage>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CBackLitePane;
class CDisplayDC;
class CFotoSet;
class CBalloonTip;
class CEditText;
class CImageHolder;
class CSlideShowWnd;
class CStaticText;
class QComboBox;

class CSearchPage : public CMyPropertyPage, public ICurrentPhotoSource, public IPhotoSelection
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 138;
    // The title of the page's kiosk boxes.
    static constexpr const char* kBoxTitle = "FOTO PIAZZA";

    explicit CSearchPage(QWidget* parent = nullptr);
    ~CSearchPage() override;

    // The page is initialised the first time it is shown.
    BOOL OnInitDialog();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(QObject* target, QEvent* event) override;

    // ---- Search (SearchPageSearch.cpp) ----
    // FALSE, after telling the operator, when a field does not parse.
    BOOL BuildFilter(std::string& filter, std::string& photoNumber);
    void RunSearch(const std::string& filter, BOOL bKeep);
    void OnSearch(Qt::KeyboardModifiers modifiers);
    void ClearFields();
    void ClearResults();
    void FillEventCombo();
    void OnFieldDoubleClick(CEditText* field);

    // ---- The field ring (SearchPage.cpp) ----
    void NextField();
    void PrevField();
    void SetActiveField(int n);

    // ---- Buttons (SearchPageButtons.cpp) ----
    void DeleteSelected();
    void ResetSelectedLayouts();
    void OnSpooler();
    void OnShutdown();
    // (SearchPageIndexPrint.cpp)
    void OnIndexPrint();

    // ---- The pseudo-rolls (SearchPageImport.cpp, SearchPageFloppy.cpp, SearchPageTwain.cpp) ----
    static constexpr const char* kFloppyOperator = "Floppy";
    static constexpr const char* kTwainOperator = "Twain";
    // Files the pictures as a new roll of the pseudo-operator; the roll, or 0 when no roll number could be
    // had (nothing filed then). The paths filed go to pFiled.
    int ImportFilesAsRoll(const std::vector<std::string>& paths, const std::string& strOperator,
                          std::vector<std::string>* pFiled = nullptr);
    BOOL AddPhotoToArchive(const std::string& strOperator, const std::string& strEvent, LONG nRoll,
                           LONG nCounter, const COleDateTime& date, const std::string& strFileName);
    void OnImportFloppy();
    void OnTwainAcquire(Qt::KeyboardModifiers modifiers);
    void ImportTwainFiles();
    // Searches today's roll of the pseudo-operator and shows it.
    void ShowImportedRoll(const std::string& strOperator, int nRoll);

    // ---- Export and mail of the selected photos (SearchPageExport.cpp) ----
    void OnExport(Qt::KeyboardModifiers modifiers);
    void SendSelectedByMail();
    // mode 0 export, 1 mail; the path written in strPath.
    BOOL ExportPhoto(int index, const std::string& strFolder, int nMode, std::string& strPath);
    // The mail server's port; tests give their own server's.
    int m_nMailPort = 25;

    // ---- Options and general settings (SearchPageOptions.cpp) ----
    void OnOptions();

    // ---- The idle slide show and the video walls (SearchPageWalls.cpp) ----
    void OnVideoWall(Qt::KeyboardModifiers modifiers);
    // n from 0 to 7.
    void ShowOnVideoWall(int n);

    // ---- Thumbnails and counters (SearchPageThumbnails.cpp) ----
    void ShowThumbnails();
    void ShowCounters();
    void ShowSelectionStrip();
    // The cell of slot k on a display of that size with that many photos a page.
    static RECT DisplayCell(int W, int H, int nPerPage, int k);
    // The tooltip's text for a point of the page.
    std::string OnToolTipNeedText(QPoint point);
    // The worker: renders the records [from, to) at the thumbnail size; -1 without a page.
    static int ThumbnailPrefetchProc(CSearchPage* page, int from, int to);

    // ---- Selection and paging (SearchPageSelection.cpp) ----
    void ToggleThumbnail(int k, Qt::KeyboardModifiers modifiers);
    void PageBack(Qt::KeyboardModifiers modifiers);
    void PageForward(Qt::KeyboardModifiers modifiers);
    void StripBack();
    void StripForward();
    void SelectAll(Qt::KeyboardModifiers modifiers);
    void DeselectAll(Qt::KeyboardModifiers modifiers);
    void OnStripClick(int k);
    void OnEdit();
    void OnPrint();

    // ---- The current photo (SearchPageCurrent.cpp) ----
    BOOL GetCurrentPhoto(CFotoInfo& record) override;
    BOOL SetCurrentFromSelection(int n);
    BOOL NextSelected() override;
    BOOL PrevSelected() override;
    BOOL IsCurrentPhotoChanged(CFotoInfo& record, BOOL bAgainstDefault) override;
    void SaveCurrentPhoto() override;
    void ForEachSelected(const std::function<void(CFotoInfo& record)>& visit) override;

    // The moment a search runs; tests give their own.
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    // How the prefetch renders a record; tests count and slow it.
    std::function<void(CFotoInfo&, int)> m_prefetchRender = [](CFotoInfo& record, int size) {
        record.GetRenderedImage(size);
    };

    std::vector<int> m_selection;
    CPhotoList m_photos;
    QComboBox* m_comboEvent = nullptr;
    CEditText* m_editFrom = nullptr;
    CEditText* m_editTo = nullptr;
    CEditText* m_editRoll = nullptr;
    CEditText* m_editOperator = nullptr;
    CBackLitePane* m_panelFields = nullptr;
    CImageHolder* m_preview = nullptr;
    CStaticText* m_labelPage = nullptr;
    CStaticText* m_labelSelected = nullptr;
    CBackLitePane* m_panelCounters = nullptr;
    CImageHolder* m_thumbs[9] = {};
    CImageHolder* m_strip[4] = {};
    // Guards m_photos against the thumbnail prefetch. Taken before the list's own lock and before a record's.
    std::recursive_mutex m_csSearch;
    int m_nFirst = 0;
    int m_nStripFirst = 0;
    int m_nCurrent = -1;
    int m_nSelCurrent = 0;
    int m_nPerPage = 9;
    CEditText* m_fields[4] = {};
    int m_nActiveField = 0;
    QImage m_bmpDisplay;
    std::unique_ptr<CBalloonTip> m_balloon;
    // Only while the customer display is attached.
    std::unique_ptr<CSlideShowWnd> m_slideShow;

protected:
    // A left press on the page itself with Ctrl, Shift and the right button held opens the general settings.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Connect();
    void TypeIntoField(const std::string& text);
    BOOL HandleKey(QKeyEvent* key);
    void AssignEvent();
    void CreateSlideShow();
    void CreateBalloon();
    // The idle show waits its 15 seconds anew.
    void RestartSlideShow();
    void RestartRunningSlideShow();
    void StopSlideShow();
    // Moves the strip back where it would show empty places.
    void ClampStrip();
    void ShowThumbnail(CImageHolder* holder, int p);
    // A yes/no kiosk box without a time-out; true for yes.
    static bool Ask(const std::string& question);
    // Points the set at the one row of that [ID]; FALSE when there is none.
    static BOOL SeekRow(CFotoSet& set, LONG nId);
    // Trailing blanks removed, as the event table's fixed-width column may give them.
    static std::string TrimRight(std::string text);
    // After records were removed or moved: the current photo is the record of that [ID] (0: none), or none.
    void RefindCurrent(LONG nId);
    LONG CurrentId() const;
    // Makes the first selected photo current, selecting the blank record when nothing is.
    BOOL TakeFirstSelected();
    void DrawOnDisplay(CDisplayDC& display, int k, CFotoInfo& record);
    void StartPrefetch(int from, int to);

    BOOL m_bInitialised = FALSE;
    // Set while a prefetch pass is started and not yet done.
    std::atomic<bool> m_bPrefetching = false;
    CFont m_fontDisplay;
    std::map<int, QWidget*> m_controls;
};
