/*
 * Shows a balloon text when the cursor rests in one of the rectangles registered as tools. The
 * owner passes its events to RelayEvent, where a move into a new tool makes it current and starts
 * the first timer; timerEvent then shows the tip and polls until the cursor leaves or the time is
 * up. Show chooses the page, measures and places the window, and leaves the text in m_strShown for
 * paintEvent. Create must come before AddTool, since tool rectangles are kept in the parent's
 * coordinates. m_pCurrent points into m_tools, so removing a tool must clear it first.
 */
#include "station/controls/BalloonTip.h"

#include "resources/StringTable.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

namespace {
// The owner's answer travels in a buffer of 80 characters.
constexpr size_t kCallbackTextMax = 79;
// Widens the text by the room in which paintEvent draws the page triangle.
const char kTwoBlanks[] = "  ";

QColor ToQColor(COLORREF c)
{
    // A COLORREF holds red in its lowest byte, so 0x0000FF is red; QColor's own integer form has
    // the opposite order.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Cut to at most max bytes without splitting a character.
std::string CutText(std::string text, size_t max)
{
    if (text.size() <= max) return text;
    size_t end = max;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If the first byte to be dropped is
    // one, the cut steps back to the character's start: with max 79 and a two-byte character at 78
    // and 79, end becomes 78 and the whole character goes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

bool IsAncestorOrSelf(const QWidget* ancestor, const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
}
} // namespace

// Adds no fields, so copying a Tool to or from a plain BalloonToolInfo loses nothing.
struct CBalloonTip::Tool : BalloonToolInfo
{
};

QPoint BalloonScreen::CursorPos() const
{
    return QCursor::pos();
}

QRect BalloonScreen::ScreenRect(QPoint point) const
{
    // A point outside all displays has no screen and takes the primary one; with no screen at all
    // the rectangle is empty.
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

CBalloonTip::CBalloonTip()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_screen(std::make_unique<BalloonScreen>())
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

CBalloonTip::~CBalloonTip() = default;

BOOL CBalloonTip::Create(QWidget* pParent)
{
    m_pParent = pParent;
    // A hidden popup of 10 x 10, owned by the parent: it goes with it.
    setParent(pParent, windowFlags());
    setCursor(Qt::ArrowCursor);
    resize(10, 10);
    hide();
    UseSystemFont();
    return TRUE;
}

void CBalloonTip::UseSystemFont()
{
    // The flag lets event() fetch this font again when the application's font changes; a font set
    // by SetTipFont clears it and stays.
    m_font = QApplication::font("QStatusBar");
    m_bSystemFont = TRUE;
    update();
}

void CBalloonTip::SetTipFont(const QFont* pFont)
{
    if (!pFont) {
        UseSystemFont();
        return;
    }
    m_font = *pFont;
    m_bSystemFont = FALSE;
    update();
}

BOOL CBalloonTip::AddTool(QWidget* pWnd, const char* lpszText, const RECT* pRect, UINT nIDTool)
{
    if (!pWnd || !m_pParent) return FALSE;
    auto tool = std::make_unique<Tool>();
    tool->hwnd = pWnd;
    tool->uId = nIDTool;
    // The pointer itself is compared, not its text: LPSTR_TEXTCALLBACK is a marker and must never
    // be read as a string. A null text is stored as empty, and such a tool shows no tip.
    tool->bCallback = lpszText == LPSTR_TEXTCALLBACK;
    if (!tool->bCallback && lpszText) tool->strText = lpszText;
    // A RECT excludes its right and bottom edges, while this QRect constructor includes its second
    // corner, hence the - 1: left 10 and right 50 give a width of 40.
    const QRect local =
        pRect ? QRect(QPoint(pRect->left, pRect->top), QPoint(pRect->right - 1, pRect->bottom - 1))
              : pWnd->rect();
    // The mapping is done once, here. A widget that moves inside the parent later does not take
    // its rectangle along; SetToolInfo can give a new one.
    const QRect inParent(m_pParent->mapFromGlobal(pWnd->mapToGlobal(local.topLeft())), local.size());
    tool->rect = {inParent.left(), inParent.top(), inParent.left() + inParent.width(),
                  inParent.top() + inParent.height()};
    // Each tool takes its own copy of the defaults, which the default setters later compare
    // against.
    tool->nWidth = m_nDefaultWidth;
    tool->crText = m_crText;
    tool->crBk = m_crBk;
    // Moves without a button held reach the owner's filter only with tracking on.
    pWnd->setMouseTracking(true);
    m_tools.push_back(std::move(tool));
    return TRUE;
}

BOOL CBalloonTip::AddTool(QWidget* pWnd, UINT nIDText, const RECT* pRect, UINT nIDTool)
{
    // The local string may end with this call, because the other overload copies the text into the
    // tool.
    const std::string text = LoadStringResource(nIDText);
    return AddTool(pWnd, text.c_str(), pRect, nIDTool);
}

void CBalloonTip::DelTool(QWidget* pWnd, UINT nIDTool)
{
    auto matches = [&](const std::unique_ptr<Tool>& t) { return t->hwnd == pWnd && t->uId == nIDTool; };
    // The current tool is let go before the erase; otherwise the timers and paintEvent would
    // follow a dangling m_pCurrent.
    for (const auto& t : m_tools) {
        if (matches(t) && t.get() == m_pCurrent) {
            Hide();
            m_pCurrent = nullptr;
        }
    }
    std::erase_if(m_tools, matches);
}

void CBalloonTip::GetText(std::string& str, QWidget* pWnd, UINT nIDTool) const
{
    str.clear();
    // With duplicate entries the last match gives the text, whereas GetToolInfo returns the first.
    for (const auto& t : m_tools)
        if (t->hwnd == pWnd && t->uId == nIDTool) str = ToolText(*t);
}

BOOL CBalloonTip::GetToolInfo(BalloonToolInfo& info, QWidget* pWnd, UINT nIDTool) const
{
    for (const auto& t : m_tools) {
        if (t->hwnd == pWnd && t->uId == nIDTool) {
            info = *t;
            return TRUE;
        }
    }
    return FALSE;
}

void CBalloonTip::SetToolInfo(const BalloonToolInfo& info)
{
    // Assigns in place to each match, so the tool's address, and with it m_pCurrent, stays valid.
    // The rectangle in info must already be in the parent's coordinates.
    for (const auto& t : m_tools)
        if (t->hwnd == info.hwnd && t->uId == info.uId) static_cast<BalloonToolInfo&>(*t) = info;
}

BOOL CBalloonTip::HitTest(QWidget* pWnd, QPoint pt, BalloonToolInfo* pInfo) const
{
    for (const auto& t : m_tools) {
        // The point is in the parent's coordinates, not the widget's. Left and top count as
        // inside, right and bottom do not.
        if (t->hwnd == pWnd && pt.x() >= t->rect.left && pt.x() < t->rect.right && pt.y() >= t->rect.top &&
            pt.y() < t->rect.bottom) {
            if (pInfo) *pInfo = *t;
            return TRUE;
        }
    }
    return FALSE;
}

int CBalloonTip::GetDelayTime(int nDuration) const
{
    return nDuration == TTDT_AUTOPOP ? m_nAutoPop : nDuration == TTDT_INITIAL ? m_nInitial : 0;
}

void CBalloonTip::SetDelayTime(int nDuration, int nTime)
{
    if (nDuration == TTDT_AUTOPOP) m_nAutoPop = nTime;
    if (nDuration == TTDT_INITIAL) m_nInitial = nTime;
}

// The defaults' setters carry the change to every tool that still had the old default.
void CBalloonTip::SetDefaultWidth(int nWidth)
{
    // The comparison needs the old default, so m_nDefaultWidth changes last. With a default of 0
    // and tools of 0 and 200, setting 300 gives 300 and 200. A tool given the old default's value
    // on purpose changes as well.
    for (const auto& t : m_tools)
        if (t->nWidth == m_nDefaultWidth) t->nWidth = nWidth;
    m_nDefaultWidth = nWidth;
}

void CBalloonTip::SetDefaultBkColor(COLORREF color)
{
    for (const auto& t : m_tools)
        if (t->crBk == m_crBk) t->crBk = color;
    m_crBk = color;
}

void CBalloonTip::SetDefaultTextColor(COLORREF color)
{
    for (const auto& t : m_tools)
        if (t->crText == m_crText) t->crText = color;
    m_crText = color;
}

// The window under the point must be a child of the parent; the first tool of it or of one of its ancestors
// counts when the point lies in its rectangle.
CBalloonTip::Tool* CBalloonTip::ToolFromPoint(QPoint screen) const
{
    if (!m_pParent) return nullptr;
    QWidget* under = QApplication::widgetAt(screen);
    // The parent's bare surface has no tip, and neither has a widget outside the parent, even one
    // that covers it.
    if (!under || under == m_pParent || !IsAncestorOrSelf(m_pParent, under)) return nullptr;
    const QPoint pt = m_pParent->mapFromGlobal(screen);
    for (const auto& t : m_tools) {
        if (!IsAncestorOrSelf(t->hwnd, under)) continue;
        const RECT& r = t->rect;
        return pt.x() >= r.left && pt.x() < r.right && pt.y() >= r.top && pt.y() < r.bottom ? t.get()
                                                                                            : nullptr;
    }
    return nullptr;
}

bool CBalloonTip::OverTip(QPoint screen) const
{
    // The tip is a window of its own, so its geometry is in screen coordinates like the point.
    return isVisible() && geometry().contains(screen);
}

bool CBalloonTip::InCurrent(QPoint screen) const
{
    return m_pCurrent && m_pParent && ToolFromPoint(screen) == m_pCurrent;
}

void CBalloonTip::Hide()
{
    hide();
    // This flag is more than "not visible": it is FALSE while a tip is still waiting for its first
    // timer, and TRUE once a tip was dismissed.
    m_bHidden = TRUE;
}

void CBalloonTip::RelayEvent(QEvent* event)
{
    // Asked of the screen because the position in an event is relative to whichever widget
    // received it.
    const QPoint cursor = m_screen->CursorPos();
    switch (event->type()) {
    // 1.
    case QEvent::MouseMove: {
        Tool* tool = ToolFromPoint(cursor);
        if (tool) {
            // Moving within the current tool restarts nothing: the delay runs from entering the
            // tool, and a dismissed tip does not return while the cursor stays there. Moving onto
            // the visible tip keeps it too.
            if (tool == m_pCurrent || (m_pCurrent && OverTip(cursor))) return;
            m_pCurrent = tool;
            m_timerInitial.stop();
            m_timerPoll.stop();
            Hide();
            // Must follow Hide(), which sets the flag; left TRUE, it would make the first poll
            // close the new tip.
            m_bHidden = FALSE;
            m_timerInitial.start(m_nInitial, this);
        } else if (m_bHidden) {
            // Once the tip is hidden, leaving the tools forgets the current one, so that entering
            // it again counts as new.
            m_pCurrent = nullptr;
        }
        return;
    }
    // 2.
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A left press on the tip itself is left to mousePressEvent, which turns the page.
            if (!OverTip(cursor)) Hide();
            return;
        }
        Hide();
        return;
    // 3.
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        Hide();
        return;
    default:
        return;
    }
}

void CBalloonTip::timerEvent(QTimerEvent* event)
{
    const QPoint cursor = m_screen->CursorPos();
    if (event->timerId() == m_timerInitial.timerId()) {
        // Timer 1: the rest is over.
        m_timerInitial.stop();
        // The cursor may have moved on during the delay; then nothing is shown and polling does
        // not start.
        if (InCurrent(cursor)) {
            Show(cursor + m_ptOffset, false);
            m_nElapsed = 0;
            m_timerPoll.start(m_nPollTime, this);
        }
        return;
    }
    if (event->timerId() != m_timerPoll.timerId()) return;
    // Timer 2: the tip stays while the cursor rests in its tool and its time lasts, or is over the tip.
    if (!m_pCurrent || m_bHidden) {
        m_timerPoll.stop();
        Hide();
        return;
    }
    // Time is counted in poll steps. With a poll of 100 ms and a limit of 1000, the tenth tick
    // reaches 1000, the test for less fails, and the tip goes unless the cursor is over it.
    m_nElapsed += m_nPollTime;
    const Tool* under = ToolFromPoint(cursor);
    // No tool under the cursor is accepted so that OverTip can still hold the tip open; a
    // different tool ends it even there.
    const bool stays = (under == nullptr || under == m_pCurrent) &&
                       ((InCurrent(cursor) && m_nElapsed < m_nAutoPop) || OverTip(cursor));
    if (!stays) {
        m_timerPoll.stop();
        Hide();
    }
}

std::string CBalloonTip::ToolText(const Tool& tool) const
{
    if (!tool.bCallback) return tool.strText;
    // The owner is asked anew at each call, so the answer may differ between showings. Without a
    // callback function the text is empty and Show does nothing.
    return m_needText ? CutText(m_needText(tool.uId, tool.hwnd), kCallbackTextMax) : std::string();
}

void CBalloonTip::Show(QPoint point, bool bSecondPage)
{
    if (!m_pCurrent) return;
    const std::string text = ToolText(*m_pCurrent);
    if (text.empty()) return;
    // The first carriage return divides the pages: "Size\rMore" shows "Size" with two blanks after
    // it, then "More" with two blanks before it. A text without one has a single page, whatever
    // bSecondPage says.
    const size_t cr = text.find('\r');
    m_bTwoPage = cr != std::string::npos;
    m_bSecondPage = m_bTwoPage && bSecondPage;
    if (m_bTwoPage)
        m_strShown = m_bSecondPage ? kTwoBlanks + text.substr(cr + 1) : text.substr(0, cr) + kTwoBlanks;
    else
        m_strShown = text;
    const RECT size = CalcTextSize(m_strShown, m_pCurrent->nWidth);
    const RECT r = CalcWindowRect(point, *m_pCurrent, size);
    // Qt's hide() and not Hide(), which would set m_bHidden and have the next poll close the tip.
    hide();
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    show();
    update();
}

RECT CBalloonTip::CalcTextSize(const std::string& text, int nWidth) const
{
    const QFontMetrics fm(m_font);
    const QString all = QString::fromStdString(text);
    if (nWidth == 0) {
        // The widest line up to the first empty one, with two blanks of room.
        for (const QString& line : all.split('\n')) {
            // Lines after the first empty one do not widen the tip but wrap: in a title, an empty
            // line and a long paragraph, the title alone sets the width.
            if (line.isEmpty()) break;
            nWidth = std::max(nWidth, fm.horizontalAdvance(line + kTwoBlanks));
        }
    }
    // The height is left practically open so that only the width wraps the text; half of INT_MAX
    // leaves headroom for arithmetic on the rectangle. A width of at least 1 keeps it valid for
    // empty lines.
    const QRect bound = fm.boundingRect(QRect(0, 0, std::max(nWidth, 1), INT_MAX / 2),
                                        Qt::TextWordWrap | Qt::TextExpandTabs, all);
    // paintEvent takes the same margins off again, so both must use m_rcMargins alike.
    return {0, 0, bound.width() + m_rcMargins.left + m_rcMargins.right,
            bound.height() + m_rcMargins.top + m_rcMargins.bottom};
}

RECT CBalloonTip::CalcWindowRect(QPoint point, const BalloonToolInfo& tool, const RECT& size) const
{
    const int w = size.right - size.left;
    const int h = size.bottom - size.top;
    const QRect screen = m_screen->ScreenRect(point);
    RECT r = {point.x(), point.y(), point.x() + w, point.y() + h};
    // Shifts the tip left without narrowing it: on a screen from 0 to 1920, a tip 200 wide at x =
    // 1900 moves to 1720.
    if (r.right > screen.x() + screen.width()) {
        r.left = screen.x() + screen.width() - w;
        r.right = r.left + w;
    }
    if (r.left < 0) {
        r.left = 0;
        r.right = w;
    }
    // Below the screen's edge the tip stands above its tool.
    if (r.bottom > screen.y() + screen.height()) {
        // The bottom is set to the top of the tool's widget, not of its rectangle. On a screen
        // 1080 high, a tip of 60 at y = 1050 over a widget starting at 1040 runs from 980 to 1040.
        r.bottom = tool.hwnd ? tool.hwnd->mapToGlobal(QPoint(0, 0)).y() : point.y();
        r.top = r.bottom - h;
    }
    return r;
}

void CBalloonTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without a current tool the defaults apply. The system colour is looked up in the palette at
    // each paint, so it follows a palette change.
    const COLORREF bk = m_pCurrent ? m_pCurrent->crBk : m_crBk;
    const COLORREF fg = m_pCurrent ? m_pCurrent->crText : m_crText;
    painter.fillRect(rect(),
                     bk == kBalloonSystemColor ? palette().color(QPalette::ToolTipBase) : ToQColor(bk));
    painter.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; the - 1
    // keeps the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect text =
        rect().adjusted(m_rcMargins.left, m_rcMargins.top, -m_rcMargins.right, -m_rcMargins.bottom);
    painter.setFont(m_font);
    painter.setPen(fg == kBalloonSystemColor ? palette().color(QPalette::ToolTipText) : ToQColor(fg));
    painter.drawText(text, Qt::TextWordWrap | Qt::TextExpandTabs, QString::fromStdString(m_strShown));
    if (!m_bTwoPage) return;

    // The triangle in the room of the two blanks: pointing right on page 1, left on page 2.
    const QFontMetrics fm(m_font);
    const int lead = std::max(fm.leading() + (fm.height() - fm.ascent() - fm.descent()), fm.descent());
    // Rounded down to an even number so that the tip lies exactly halfway: 17 becomes 16, with the
    // point at 8.
    const int h = fm.height() & ~1;
    const int w = fm.horizontalAdvance(kTwoBlanks);
    const int inset = w - fm.averageCharWidth() / 2;
    // The base stands inset from the edge and the point on it. With an inset of 5 and a right edge
    // at 100, page 1 has its base at 95 and its point at 100; page 2 mirrors this at the left
    // edge.
    const int baseX = m_bSecondPage ? text.left() + inset : text.right() - inset;
    const int tipX = m_bSecondPage ? text.left() : text.right();
    const QPoint triangle[3] = {
        {baseX, text.top() + lead}, {baseX, text.top() + h - lead}, {tipX, text.top() + h / 2}};
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle, 3);
}

void CBalloonTip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pCurrent || m_bHidden) return;
    // Show measures the other page afresh and starts from the present top left corner, so the size
    // may change with the page.
    if (m_bTwoPage) Show(geometry().topLeft(), !m_bSecondPage);
    if (m_hWndFocus) m_hWndFocus->setFocus();
}

void CBalloonTip::focusInEvent(QFocusEvent*)
{
    m_hWndFocus = QApplication::focusWidget() != this ? QApplication::focusWidget() : nullptr;
}

bool CBalloonTip::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationFontChange && m_bSystemFont) UseSystemFont();
    return QWidget::event(event);
}
