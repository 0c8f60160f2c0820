#pragma once
// CSlideShowWnd: the archive's photos as a timed slide show over one or more display panels. Each tick fills
// one panel with a page of photo cells, each photo rendered with its layout and captioned with its roll and
// counter. The object is never shown: it only owns the timer, and everything is drawn straight into the
// panels.
#include "archive/PhotoList.h"
#include "imaging/Image.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"

#include <QObject>

#include <string>
#include <vector>

class CDisplayDC;
class CImageHolder;

enum SlideShowState
{
    SlideShowStopped = 0, // no timer
    SlideShowWaiting = 1, // armed with the first delay; the next tick only clears the panels
    SlideShowRunning = 2, // armed with the slide delay
};

// Paints the cell margins, the caption boxes and cleared panels.
extern CBrush g_brushSlideBorder;

class CSlideShowWnd : public QObject
{
public:
    // One caption font per panel, so a show spans at most this many panels.
    static constexpr int kMaxPanels = 8;

    CSlideShowWnd() = default;
    ~CSlideShowWnd() override;

    // FALSE, with nothing set, for more panels than there are fonts. panels points at panelCount panels that
    // outlive the show.
    BOOL Create(QObject* pParent, int nRows, int nColumns, CDisplayDC* panels, int nPanelCount,
                CImageHolder* pPreview);
    int SetGrid(int nRows, int nColumns);
    void SetDelay(int nMilliseconds) { m_nDelay = nMilliseconds; }
    void SetTitleImage(const std::string& strPath) { m_strTitleImage = strPath; }
    void ShowCaption(BOOL bShow) { m_bCaption = bShow; }
    // The last n + 1 photos of the filter by [ID], in ascending order; every photo when n <= 0.
    void LoadPhotos(const std::string& strFilter, int n);
    void Start(int nFirstDelay);
    void Stop();
    SlideShowState GetState() const { return m_state; }

    void OnTimer(int nIDEvent);
    void OnDestroy();

    int GetPhotoCount() const { return m_photos.GetSize(); }
    const CFotoInfo& GetPhoto(int nIndex) const { return m_photos[nIndex]; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateFonts();
    void FillPanel(CDisplayDC& panel);
    void DrawPhotoCell(CDisplayDC& panel, int left, int top, int right, int bottom, CFotoInfo& photo,
                       BOOL bMirror);

    int m_nNextPhoto = -1; // -1: the title step comes next
    int m_nNextPanel = 0;
    int m_nRows = 0;
    int m_nColumns = 0;
    std::vector<CDisplayDC*> m_panels;
    CFont m_fonts[kMaxPanels];
    CPhotoList m_photos;
    CImageHolder* m_pPreview = nullptr;
    SlideShowState m_state = SlideShowStopped;
    BOOL m_bCaption = TRUE;
    int m_nDelay = 1500;
    int m_nTimerId = 0;
    CImage m_imgMirrored;
    std::string m_strTitleImage;
};

// The cell of row r and column c on a panel of that size: a 5-pixel margin around every cell.
RECT SlideShowCell(int nWidth, int nHeight, int nRows, int nColumns, int r, int c);
