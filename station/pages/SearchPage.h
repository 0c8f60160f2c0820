#pragma once
// CSearchPage: the station's home screen, the first page of the main sheet. The operator types a search into
// four fields with the keypad or the keyboard, looks through the results as pages of thumbnails, selects
// photos (the selection strip shows them) and takes them to the edit and print pages, which read the current
// photo from here. The same page deletes photos, resets their layouts, drives the video walls and shuts the
// station down.
#include "archive/PhotoList.h"
#include "platform/gdi/Font.h"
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

// The controls of the page's template.
namespace SearchPageIds {
constexpr int Shutdown = 1001;
constexpr int Options = 1002;
constexpr int Export = 1003;
constexpr int KeyNextField = 1004;
constexpr int KeyPrevField = 1006;
constexpr int Frame = 1009;
constexpr int KeyCaretLeft = 1010;
constexpr int KeyCaretRight = 1012;
constexpr int KeyBackspace = 1013;
constexpr int KeySlash = 1054;
// The keypad's digits 0 to 9, in that order.
constexpr int KeyDigits[10] = {1005, 1017, 1007, 1008, 1011, 1018, 1015, 1016, 1021, 1019};
constexpr int IndexPrint = 1022;
constexpr int ResetLayouts = 1023;
constexpr int StripBack = 1031;
constexpr int StripForward = 1032;
constexpr int PageBack = 1033;
constexpr int PageForward = 1034;
constexpr int Clear = 1038;
constexpr int ImportFloppy = 1039;
constexpr int Spooler = 1040;
constexpr int ImportTwain = 1041;
constexpr int Search = 1042;
constexpr int Roll = 1044;
constexpr int Operator = 1046;
constexpr int FromDate = 1048;
constexpr int ToDate = 1050;
constexpr int CountersPanel = 1051;
constexpr int Print = 1053;
constexpr int SelectedLabel = 1058;
constexpr int PageLabel = 1060;
constexpr int Delete = 1077;
constexpr int Preview = 1191;
constexpr int DeselectAll = 1224;
constexpr int EventCombo = 1225;
constexpr int SelectAll = 1226;
constexpr int FieldsPanel = 1227;
constexpr int Edit = 1228;
// The selection strip, left to right.
constexpr int Strip[4] = {1064, 1065, 1066, 1067};
// The large thumbnails, 2 x 2, and the small ones, 3 x 3, in reading order.
constexpr int Thumbs4[4] = {1068, 1069, 1070, 1071};
constexpr int Thumbs9[9] = {1220, 1221, 1222, 1223, 1072, 1073, 1074, 1075, 1076};
// The labels over the fields' panel and over the counters' panel.
constexpr int FieldLabels[6] = {1057, 1043, 1045, 1047, 1049, 1052};
constexpr int CounterLabels[2] = {1059, 1056};
// The hidden buttons of the searches on walls 1 to 8.
constexpr int WallSearch[8] = {1287, 1288, 1289, 1290, 1291, 1292, 1293, 1295};
} // namespace SearchPageIds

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
