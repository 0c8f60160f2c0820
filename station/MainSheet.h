#pragma once
// The station's main window: a property sheet run as a wizard, with no tabs, that fills the 1024 x 768
// screen. It owns what lives while the station runs and filters the keys the operator may use.
#include "archive/CardScanner.h"
#include "imaging/Image.h"
#include "imaging/ResourceFolders.h"
#include "imaging/TwainSession.h"
#include "platform/gdi/Font.h"
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"
#include "printing/SpoolerDlg.h"
#include "sharing/DisplayDC.h"
#include "sharing/SlideShowWnd.h"
#include "station/App.h"
#include "station/CompositionPeers.h"
#include "station/FontNameArray.h"
#include "station/LayoutCatalog.h"
#include "station/controls/SpinButtonPair.h"
#include "station/pages/PrintPage.h"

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
#include <vector>

class CrossThreadSend;
class CEditPage;
class CFotoInfo;
class CPropertyPage;
class CSearchPage;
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

class CMainSheet : public QDialog, public OperatorRequests, public CTwainSession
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
    CPropertyPage* GetActivePage() const;
    int GetPageCount() const;
    // -1 for a page that is not the sheet's.
    int GetPageIndex(CPropertyPage* pPage) const;
    // Pages follow each other in the order they are added; the first one added is shown when the sheet runs.
    void AddPage(CPropertyPage* pPage);
    // Leaves the page shown when it agrees (OnKillActive) and shows that one when it agrees (OnSetActive).
    BOOL SetActivePage(int index);
    // PSBTN_NEXT or PSBTN_BACK: the next or the previous page.
    BOOL PressButton(int button);

    // Operator requests, from any thread: at once on the user-interface thread, otherwise handed to it and
    // waited for, one worker at a time. 0 when the window does not exist.
    int ShowMessageBox(const std::string& title, const std::string& message, DWORD type,
                       LONG timeout) override;
    int ShowEventSelector(const std::string& title, const std::string& message, std::string& event,
                          std::string& operatorName, DWORD flags) override;
    int ShowSpooler(const std::string& message, const std::optional<std::string>& detail,
                    DWORD flags) override;

    // The handlers, on the user-interface thread; a missing block gives 2.
    int OnShowMessageBox(MessageBoxRequest* block);
    int OnShowEventSelector(EventSelectorRequest* block);
    int OnShowSpooler(SpoolerRequest* block);
    static std::string JoinSpoolerText(const SpoolerRequest& block);

    // The pages; the sheet's page stack owns them.
    CSearchPage* m_pageSearch = nullptr;
    CEditPage* m_pageEdit = nullptr;

    CCardScanner m_cardScanner;
    CPrintPage m_pagePrint;
    // ---- The composition engine (Composition*.cpp) ----
    // The channels of the position, zoom and rotation steppers.
    enum EditLayer
    {
        kLayerPhoto = 0,
        kLayerIcon = 1,
        kLayerText = 2,
        kLayerCropFirst = 3,
        kLayerCropSecond = 4,
    };

    // Runs the stages from firstStage through 6. The direct route composes straight into m_imgComposed and
    // leaves the caches of stages 4 and 5 as they were.
    void Render(int firstStage, BOOL direct);
    void RenderBackground();
    void RenderPhotoColor();
    void RenderPhoto();
    void RenderFrame(BOOL direct);
    void RenderIcon(BOOL direct);
    void RenderText(BOOL direct);
    // The edit page's step commands: the photo moved; the photo resized or turned; the icon moved; the icon
    // resized or turned; the text moved.
    void RenderPhotoStep();
    void RenderPhotoSizeStep();
    void RenderIconStep();
    void RenderIconSizeStep();
    void RenderTextStep();

    // The layers. An empty name turns a layer off; each returns whether the file loaded.
    BOOL SetBackgroundImage(const std::string& file);
    BOOL SetFrameImage(const std::string& file);
    BOOL SetIconImage(const std::string& file);
    BOOL SetPhotoFromRecord(CLayoutPhoto& record);
    BOOL ReloadPhoto();

    // Positions in canvas heights from the canvas centre, y up; zooms as factors; rotations in radians.
    CFPoint GetPhotoPos() const { return GetLayerPos(kLayerPhoto); }
    CFPoint GetIconPos() const { return GetLayerPos(kLayerIcon); }
    CFPoint GetTextPos() const { return GetLayerPos(kLayerText); }
    void SetPhotoPos(float x, float y) { SetLayerPos(kLayerPhoto, x, y); }
    void SetIconPos(float x, float y) { SetLayerPos(kLayerIcon, x, y); }
    void SetTextPos(float x, float y) { SetLayerPos(kLayerText, x, y); }
    float GetPhotoZoomFactor() const { return GetLayerZoomFactor(kLayerPhoto); }
    float GetIconZoomFactor() const { return GetLayerZoomFactor(kLayerIcon); }
    float GetTextZoomFactor() const { return GetLayerZoomFactor(kLayerText); }
    void SetPhotoZoomFactor(float factor) { SetLayerZoomFactor(kLayerPhoto, factor); }
    void SetIconZoomFactor(float factor) { SetLayerZoomFactor(kLayerIcon, factor); }
    void SetTextZoomFactor(float factor) { SetLayerZoomFactor(kLayerText, factor); }
    float GetPhotoRotation() const { return GetLayerRotation(kLayerPhoto); }
    float GetIconRotation() const { return GetLayerRotation(kLayerIcon); }
    float GetTextRotation() const { return GetLayerRotation(kLayerText); }

    // The crop in photo heights from the photo's centre, y up, normalised.
    CFRect GetCropRect() const;
    void SetCropRect(const CFRect& rect);
    void ResetCrop();
    // Pixel rectangles of the photo: from GetCropPixels y counts from the bottom row (top <= bottom after
    // normalising), given to SetCropFromPixels y counts down from the top row.
    RECT GetCropPixels() const;
    void SetCropFromPixels(const RECT& rect);

    // align and color -1 keep what is set.
    void SetText(const std::string& text, int align = -1, COLORREF color = COLORREF(-1));
    void SetTextAlign(int align);
    void SetTextColor(COLORREF color);
    const std::string& GetText() const { return m_strText; }
    int GetTextAlign() const { return m_nTextAlign; }
    void ApplyFontChange();

    void ResetColors();
    void RefreshColor();

    // A ratio that is no positive number stands for the default aspect ratio.
    void SetAspectRatio(float ratio);
    float GetAspectRatio() const { return m_fAspectRatio; }
    void UpdatePositionRanges();

    // The edit model as a whole.
    void ResetLayout();
    // Without full only the six colour values.
    void SaveLayoutToRecord(CLayoutPhoto& record, BOOL full);
    void LoadLayoutFromRecord(const CLayoutPhoto& record);
    void LoadAntiqueSetting();
    void SaveAntiqueSetting();
    void LoadGraySetting();
    void SaveGraySetting();
    void LoadColorSetting();
    void SaveColorSetting();
    void RenderLayoutPreview(LayoutPreviewRequest& request, CImage& target);
    void RenderCurrentPreview(int nTemplate, CImage& target);

    // Given by the print page and the search page; none until they exist.
    IPrintPageSettings* m_pPrintSettings = nullptr;
    ICurrentPhotoSource* m_pCurrentPhoto = nullptr;

    CImage m_imgFrameSrc;
    CImage m_imgFrame;
    CImage m_imgPhotoSrc;
    CImage m_imgBackgroundSrc;
    CImage m_imgIconSrc;
    CImage m_imgAfterIcon;
    CImage m_imgAfterFrame;
    CImage m_imgComposed;
    CImage m_imgCanvas;
    CImage m_imgPhoto;
    std::string m_strText;
    int m_nTextAlign = 1;
    COLORREF m_crTextColor = RGB(0, 0, 0);
    CSpinButtonPair m_spinZoom;
    CSpinButtonPair m_spinPosX;
    CSpinButtonPair m_spinPosY;
    CSpinButtonPair m_spinRotation;
    CSpinButtonPair m_spinRed;
    CSpinButtonPair m_spinGreen;
    CSpinButtonPair m_spinBlue;
    CSpinButtonPair m_spinContrast;
    CSpinButtonPair m_spinBrightness;
    CSpinButtonPair m_spinSaturation;
    CSpinButtonPair m_spinFont;
    CSpinButtonPair m_spinFontStyle;
    CFont m_fontText;
    CFontNameArray m_fonts;
    CLayoutCatalog m_layoutCatalog;
    std::string m_strPhotoName;
    std::string m_strIconName;
    std::string m_strBackgroundName;
    std::string m_strFrameName;
    std::string m_strPreviewCaption; // nothing sets it
    // The TWAIN acquisition image, and the files acquired, in order, for the TWAIN import
    // (MainSheetTwain.cpp).
    CImage m_imgTwain;
    std::vector<std::string> m_twainFiles;
    // The spooler window with the printer pool and the spooler thread.
    CSpoolerDlg m_spoolerDlg;

    // The resource lists, in this order.
    CResourceList<CPhotoFile> m_listFrames;
    CResourceList<CPhotoFile> m_listBackgrounds;
    CResourceList<CCaptionText> m_listTexts;
    CResourceList<CPhotoFile> m_listIcons;
    CResourceList<CSheetTemplate> m_listLayouts;

    // The screen facing the customer, on which the pages draw.
    CDisplayDC m_displayCustomer;
    // The video-wall displays, filled from the front, and the shows over them.
    static constexpr int kMaxWallDisplays = 8;
    CDisplayDC m_displayWalls[kMaxWallDisplays];
    std::vector<std::unique_ptr<CSlideShowWnd>> m_walls;
    BOOL m_bInitialised = FALSE;
    float m_fAspectRatio = 1.37f;
    float m_fBaseSize = 1024.0f;
    CCriticalSection m_csUi;
    std::atomic<std::thread::id> m_pUiThread;
    QImage m_bmpBackground;

protected:
    // The TWAIN import's part of the session.
    CImage* GetTargetImage() override;
    void OnImageDone(BOOL bSuccess) override;
    void OnCloseRequest() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The composition engine's helpers (Composition*.cpp).
    void ConfigureSteppers();
    CFPoint GetLayerPos(int layer) const;
    void SetLayerPos(int layer, float x, float y);
    float GetLayerZoomFactor(int layer) const;
    void SetLayerZoomFactor(int layer, float factor);
    float GetLayerRotation(int layer) const;
    // The family at the font stepper's value.
    std::string CurrentFontName() const;
    BOOL CreateCaptionFont();
    BOOL LoadPhotoSource(BOOL bMakePreview);
    void LoadColorPreset(const char* section, int saturationDefault);
    void SaveColorPreset(const char* section);

    bool Owns(QObject* target) const;
    void ClipCursor();
    void AttachCustomerDisplay();
    // Fills the wall displays and creates the shows over them (VideoWalls.cpp).
    void CreateVideoWalls();
    int AttachWallDisplays();
    int Request(const std::function<int()>& handler);

    QStackedWidget* m_pages;
    bool m_bPageActive = false;
    // Open from the window's creation to its destruction.
    std::unique_ptr<CrossThreadSend> m_requests;
    // Workers inside a request: the sheet goes only once they have left, so none wakes to a freed lock.
    std::mutex m_inFlightLock;
    std::condition_variable m_inFlightLeft;
    int m_nInFlight = 0;
};
