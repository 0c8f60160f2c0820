#pragma once
// One archived picture at full resolution in a scrolling view: zoomed with clicks and bands, retouched in
// ellipses drawn with Ctrl held (darker and greyer inside, with a soft edge), every retouch undoable, written
// back over its file as JPEG.
#include "imaging/ColorMatrix.h"
#include "imaging/FPoint.h"
#include "imaging/Image.h"
#include "platform/win/WinTypes.h"

#include <QAbstractScrollArea>
#include <QCursor>

#include <memory>
#include <string>
#include <vector>

// The pixels of one region as they were before a retouch; the rectangle in picture pixels, y from the top,
// right and bottom exclusive.
struct CRetouchUndo
{
    CImage m_image;
    RECT m_rect{};
};

// The retouch's colour twist: brightness k1 and saturation k2 on luma and colour differences.
ColorMatrix BuildRetouchMatrix(float k1, float k2);

class CImageEditView : public QAbstractScrollArea
{
public:
    // Bands narrower or lower than this are clicks.
    static constexpr int kMinBand = 21;
    static constexpr int kClickZoomSteps = 10;

    explicit CImageEditView(QWidget* parent = nullptr);
    ~CImageEditView() override;

    // Clears the view; with a path, loads that file and fits it. The load's result, FALSE without a path.
    BOOL LoadImage(const char* pszPath);
    void Clear();
    // A picture is loaded from a file and retouched.
    BOOL IsModified() const;
    // When modified, writes the picture over its file; 0 and nothing written otherwise.
    BOOL SaveImage();
    void ZoomToFit();
    // Tracks an ellipse from the point (client pixels) and retouches inside it.
    void Retouch(POINT point);
    void Undo();

    // The steps after the trackers, in client pixels, normalised.
    void RetouchRect(const RECT& client);
    void ZoomByBand(POINT click, const RECT& band, BOOL bZoomOut);

    CFPoint ClientToPicture(POINT point) const;
    double GetScale() const;

    CImage m_image;
    int m_nZoom = 0;
    int m_nMinZoom = -10000; // until the first fit
    std::vector<std::unique_ptr<CRetouchUndo>> m_undo;
    std::string m_strPath;
    QCursor m_cursorRetouch;
    QCursor m_cursorZoomIn;
    QCursor m_cursorZoomOut;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct Placement
    {
        int srcX, srcY, srcW, srcH; // picture pixels, y from the top
        int offX, offY;             // centring offsets in the client
        int drawW, drawH;
    };
    Placement Place() const;
    void SetZoom(int step);
    void UpdateScrollSizes();
    void CenterOn(const CFPoint& picturePoint);
    void ChooseCursor(Qt::KeyboardModifiers modifiers);

    bool m_bFitPending = false; // a fit asked for while the client had no area
};
