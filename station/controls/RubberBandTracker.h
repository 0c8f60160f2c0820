#pragma once
// A rubber band dragged out with the mouse from the point where the button went down, its outline drawn by
// inverting what is under it so that drawing it twice removes it. Tracking is a small state machine fed one
// message at a time; TrackRubberBand runs it in a nested event loop with the mouse grabbed for the window.
#include "platform/win/WinTypes.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

// The outlines a tracker shows over its window. Toggle inverts one: shown, it goes; not shown, it appears.
class TrackerOverlay : public QWidget
{
public:
    TrackerOverlay(QWidget* window, bool ellipse);
    void Toggle(const RECT& rect);
    const std::vector<RECT>& Shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bEllipse;
    std::vector<RECT> m_shown;
};

// One message of the tracking loop, in the window's client coordinates.
struct TrackMessage
{
    enum Kind
    {
        MouseMove,
        LeftButtonUp,
        RightButtonDown,
        KeyEscape,
        KeyOther,
        CaptureLost,
    };
    Kind kind;
    POINT point{};
};

class RubberBandTracker
{
public:
    virtual ~RubberBandTracker();

    // FALSE at once when another window holds the mouse; else tracks and returns whether the final
    // rectangle differs from the starting one. The caller normalises the rectangle.
    BOOL TrackRubberBand(QWidget* pWnd, POINT point, BOOL bAllowInvert = TRUE);

    // The steps of TrackRubberBand, for the loop and for tests: begin, one message at a time (TRUE when
    // tracking has ended), end.
    void BeginTrack(QWidget* pWnd, POINT point, BOOL bAllowInvert);
    BOOL OnTrackMessage(const TrackMessage& message);
    BOOL EndTrack();

    virtual void DrawTrackerRect(const RECT& rect, QWidget* pWndClipTo, TrackerOverlay* pDC, QWidget* pWnd);
    // The moving edges (the bottom-right corner of a rubber band) kept at the minimum size.
    virtual void AdjustRect(int nHandle, RECT& rect);
    virtual void OnChangedRect(const RECT&) {}
    virtual int GetHandleSize() const { return m_nHandleSize; }

    const TrackerOverlay* Overlay() const { return m_overlay; }

    UINT m_nStyle = 0;
    RECT m_rect{};
    SIZE m_sizeMin{};

protected:
    RubberBandTracker(bool ellipse);

private:
    void Cancel();

    bool m_bEllipse;
    int m_nHandleSize;
    BOOL m_bAllowInvert = FALSE;
    RECT m_rectLast{};
    SIZE m_sizeLast{};
    BOOL m_bErase = FALSE;
    BOOL m_bFinalErase = FALSE;

    QPointer<QWidget> m_pWnd;
    QPointer<TrackerOverlay> m_overlay;
    RECT m_rectSave{};
    bool m_bMoved = false;
};

// The band zoom's tracker.
class RectangleTracker : public RubberBandTracker
{
public:
    RectangleTracker() : RubberBandTracker(false) {}
};
