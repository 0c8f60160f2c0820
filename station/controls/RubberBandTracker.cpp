/*
 * Runs a mouse drag as a modal loop and shows its outline on a transparent child widget laid over
 * the window. An application-wide event filter turns mouse and key events into tracking messages;
 * the tracker updates its rectangle from them and says when to stop, which quits the loop. The
 * outline is moved in two steps: an erase call only records the old rectangle, and the following
 * draw toggles that one off and the new one on. BeginTrack must come first, since it resets this
 * state and creates the overlay, and EndTrack last, since it settles the result.
 */
#include "station/controls/RubberBandTracker.h"

#include "station/App.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A drag up or left leaves right below left or bottom below top, and the overlay ignores such
// rectangles.
RECT Normalized(RECT r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The border width of the user's profile, read once for every tracker, without writing it back.
int ProfileHandleSize()
{
    static const int size = static_cast<int>(GetApp()->GetProfileInt("windows", "oleinplaceborderwidth", 4));
    return size;
}

// The loop's view of the thread's messages: mouse and keys for the tracked window become tracking messages,
// in its client coordinates; everything else is dispatched as usual.
class TrackFilter : public QObject
{
public:
    TrackFilter(RubberBandTracker& tracker, QWidget* window, QEventLoop& loop)
        : m_tracker(tracker), m_window(window), m_loop(loop)
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_done) return false;
        // The event that reveals the loss is not swallowed, so it still reaches its receiver.
        if (!m_window || QWidget::mouseGrabber() != m_window) return Feed({TrackMessage::CaptureLost}), false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The filter sees events sent to other widgets too, so the point is taken from the
            // global position rather than the receiver's own.
            const QPoint p = m_window->mapFromGlobal(mouse->globalPosition().toPoint());
            // The coordinates travel as signed 16 bits, as a mouse message carries them.
            const POINT point{static_cast<short>(p.x()), static_cast<short>(p.y())};
            if (event->type() == QEvent::MouseMove)
                Feed({TrackMessage::MouseMove, point});
            else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                Feed({TrackMessage::LeftButtonUp, point});
            else if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton)
                Feed({TrackMessage::RightButtonDown, point});
            return true;
        }
        case QEvent::KeyPress:
            Feed({static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape ? TrackMessage::KeyEscape
                                                                          : TrackMessage::KeyOther});
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Swallowed without a message, so that nothing else reacts to them during the drag.
            return true;
        default:
            return false;
        }
    }

    void Feed(const TrackMessage& message)
    {
        if (m_done) return;
        if (m_tracker.OnTrackMessage(message)) {
            // Quitting only asks the loop to return; the flag keeps events that still arrive from
            // changing the finished rectangle.
            m_done = true;
            m_loop.quit();
        }
    }

private:
    RubberBandTracker& m_tracker;
    QPointer<QWidget> m_window;
    QEventLoop& m_loop;
    bool m_done = false;
};

} // namespace

TrackerOverlay::TrackerOverlay(QWidget* window, bool ellipse) : QWidget(window), m_bEllipse(ellipse)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    raise();
    show();
}

void TrackerOverlay::Toggle(const RECT& rect)
{
    // The first draw of a drag toggles the zeroed last rectangle, which must leave no outline
    // behind.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    auto it = std::find_if(m_shown.begin(), m_shown.end(), [&rect](const RECT& r) { return r == rect; });
    if (it != m_shown.end())
        m_shown.erase(it);
    else
        m_shown.push_back(rect);
    update();
}

void TrackerOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Combining white with the destination by exclusive or inverts each colour channel.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::NoBrush);
    for (const RECT& r : m_shown) {
        // A one-pixel outline covers one pixel more than the given size, so left 10 and right 20
        // mark pixels 10 to 19.
        const QRect box(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
        if (m_bEllipse)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }
}

RubberBandTracker::RubberBandTracker(bool ellipse) : m_bEllipse(ellipse), m_nHandleSize(ProfileHandleSize())
{
    // With a border width of 4, the smallest band is 8 by 8.
    m_sizeMin = {2 * m_nHandleSize, 2 * m_nHandleSize};
}

RubberBandTracker::~RubberBandTracker()
{
    // The overlay is the window's child: if the window went first, the pointer is already null and
    // nothing is deleted twice.
    delete m_overlay.data();
}

BOOL RubberBandTracker::TrackRubberBand(QWidget* pWnd, POINT point, BOOL bAllowInvert)
{
    // 1.
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != pWnd) return FALSE;

    // 2.
    BeginTrack(pWnd, point, bAllowInvert);
    pWnd->grabMouse();
    pWnd->repaint();

    // 3. If the window goes, the capture goes with it.
    QEventLoop loop;
    TrackFilter filter(*this, pWnd, loop);
    QObject::connect(pWnd, &QObject::destroyed, &loop, [&] { filter.Feed({TrackMessage::CaptureLost}); });
    qApp->installEventFilter(&filter);
    loop.exec();
    qApp->removeEventFilter(&filter);

    // 5.
    if (m_pWnd && QWidget::mouseGrabber() == m_pWnd) m_pWnd->releaseMouse();
    return EndTrack();
}

void RubberBandTracker::BeginTrack(QWidget* pWnd, POINT point, BOOL bAllowInvert)
{
    m_bAllowInvert = bAllowInvert;
    m_rect = {point.x, point.y, point.x, point.y};
    m_rectSave = m_rect;
    m_rectLast = {};
    m_sizeLast = {};
    m_bMoved = false;
    m_pWnd = pWnd;
    delete m_overlay.data();
    m_overlay = pWnd ? new TrackerOverlay(pWnd, m_bEllipse) : nullptr;
}

BOOL RubberBandTracker::OnTrackMessage(const TrackMessage& message)
{
    switch (message.kind) {
    case TrackMessage::CaptureLost:
        // The rectangle stays as last dragged, whereas a cancel puts the starting one back.
        return TRUE;
    case TrackMessage::KeyEscape:
    case TrackMessage::RightButtonDown:
        Cancel();
        return TRUE;
    case TrackMessage::KeyOther:
        return FALSE;
    case TrackMessage::MouseMove:
    case TrackMessage::LeftButtonUp:
        break;
    }

    const RECT rectOld = m_rect;
    // The rubber band's offset between the point and the moving edges is 0.
    m_rect.right = message.point.x;
    m_rect.bottom = message.point.y;
    AdjustRect(0, m_rect);
    const bool leftUp = message.kind == TrackMessage::LeftButtonUp;
    // Set before the drawing below, so that the call removes the old outline without showing a new
    // one.
    if (leftUp) m_bFinalErase = TRUE;

    // A release goes in even when the rectangle has not changed, as the outline must still be
    // removed.
    if (!(rectOld == m_rect) || leftUp) {
        if (m_bMoved) {
            m_bErase = TRUE;
            DrawTrackerRect(rectOld, nullptr, m_overlay, m_pWnd);
        }
        OnChangedRect(rectOld);
        // A release does not count as a move: after a plain click, EndTrack drops the
        // minimum-sized rectangle made by AdjustRect and returns FALSE.
        if (!leftUp) m_bMoved = true;
    }
    if (leftUp) return TRUE;

    if (!(rectOld == m_rect)) {
        m_bErase = FALSE;
        DrawTrackerRect(m_rect, nullptr, m_overlay, m_pWnd);
    }
    return FALSE;
}

void RubberBandTracker::Cancel()
{
    // 4.
    if (m_bMoved) {
        // Both flags are needed: with m_bErase alone, DrawTrackerRect would only record the
        // rectangle and leave the outline showing.
        m_bErase = m_bFinalErase = TRUE;
        DrawTrackerRect(m_rect, nullptr, m_overlay, m_pWnd);
    }
    m_rect = m_rectSave;
}

BOOL RubberBandTracker::EndTrack()
{
    // 5.
    if (!m_bMoved) m_rect = m_rectSave;
    m_bErase = m_bFinalErase = FALSE;
    return !(m_rectSave == m_rect);
}

void RubberBandTracker::AdjustRect(int, RECT& rect)
{
    // With a minimum of 8 and the fixed edge at 100, a moving edge at 103 goes to 108. At 97 it
    // goes to 92 if inverting is allowed, else to 108; without inverting, any edge left of 100
    // ends at 108 too.
    auto adjust = [this](LONG first, LONG& moving, LONG minimum) {
        const LONG size = moving - first;
        const LONG measured = m_bAllowInvert ? std::labs(size) : size;
        if (measured >= minimum) return;
        moving = first + (m_bAllowInvert && size < 0 ? -minimum : minimum);
    };
    adjust(rect.left, rect.right, m_sizeMin.cx);
    adjust(rect.top, rect.bottom, m_sizeMin.cy);
}

void RubberBandTracker::DrawTrackerRect(const RECT& rect, QWidget* pWndClipTo, TrackerOverlay* pDC,
                                        QWidget* pWnd)
{
    RECT r = Normalized(rect);
    if (pWndClipTo && pWnd) {
        // Shifts the rectangle from pWnd's coordinates to those of pWndClipTo, which mapFrom
        // expects to be a descendant of pWnd.
        const QPoint shift = pWndClipTo->mapFrom(pWnd, QPoint(0, 0));
        r = {r.left + shift.x(), r.top + shift.y(), r.right + shift.x(), r.bottom + shift.y()};
    }
    SIZE size{1, 1};
    if (m_nStyle & 4) { // hatched border
        // A handle size of 4 gives a border of 3, so edges at 10 and 50 move out to 7 and 53.
        const LONG border = std::max(1, GetHandleSize() - 1);
        size = {border, border};
        r = {r.left - border, r.top - border, r.right + border, r.bottom + border};
    }
    // Moving from A to B, the erase call stores A here; the draw call for B then toggles A off and
    // B on below.
    if (m_bErase && !m_bFinalErase) {
        m_rectLast = r;
        m_sizeLast = size;
        return;
    }
    if (pDC) {
        pDC->Toggle(m_rectLast);
        if (!m_bFinalErase) pDC->Toggle(r);
    }
    m_rectLast = r;
    m_sizeLast = size;
}
