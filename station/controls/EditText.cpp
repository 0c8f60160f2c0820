/*
 * Holds one line of text with a caret index into it, and draws both. Each operation that changes
 * the text or the caret keeps the caret between 0 and the smaller of the text's length and
 * SHRT_MAX, then asks for a repaint. A press finds its caret position by measuring prefixes of the
 * text, the same measure that painting uses. Two flags carry the state from press to release, so
 * that a double click emits one Click and one DblClick.
 */
#include "station/controls/EditText.h"

#include "station/controls/BackLitePane.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <utility>

namespace {
constexpr int Margin = 6;
}

CEditText::CEditText(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

std::string CEditText::GetCaption() const
{
    return m_text.toStdString();
}

void CEditText::SetCaption(const std::string& caption)
{
    m_text = QString::fromStdString(caption);
    // A longer caption is kept whole; only the caret stops at 32767, the most a short can hold.
    m_nCaret = static_cast<short>(std::min<qsizetype>(m_text.size(), SHRT_MAX));
    update();
}

void CEditText::SetCaretPos(short position)
{
    // Clamped before it is narrowed to short: in "abc", -5 becomes 0 and 9 becomes 3.
    m_nCaret =
        static_cast<short>(std::clamp<qsizetype>(position, 0, std::min<qsizetype>(m_text.size(), SHRT_MAX)));
    update();
}

void CEditText::SetActive(BOOL active)
{
    m_bActive = active;
    update();
}

void CEditText::InsertText(const std::string& text)
{
    QString inserted = QString::fromStdString(text);
    // All or nothing: text that would take the length past 32767 is dropped whole, so the sum
    // below fits a short.
    if (m_text.size() + inserted.size() > SHRT_MAX) return;
    m_text.insert(m_nCaret, inserted);
    m_nCaret = static_cast<short>(m_nCaret + inserted.size());
    update();
}

void CEditText::SetBackLitePane(CBackLitePane* panel)
{
    if (!panel) return;
    panel->Bind(this);
    m_bOverPanel = true;
    update();
}

void CEditText::Backspace()
{
    if (m_nCaret == 0) return;
    m_text.remove(m_nCaret - 1, 1);
    --m_nCaret;
    update();
}

QRect CEditText::TextArea() const
{
    return rect().adjusted(Margin, 0, -Margin, 0);
}

short CEditText::CaretAt(int x) const
{
    QFontMetrics metrics(font());
    int left = TextArea().left();
    short best = 0;
    int bestDistance = std::abs(x - left);
    for (qsizetype i = 1; i <= m_text.size() && i <= SHRT_MAX; ++i) {
        int distance = std::abs(x - (left + metrics.horizontalAdvance(m_text.left(i))));
        // A tie keeps the position further left. With 10-pixel characters starting at 6, x = 22 is
        // nearest to 26 and gives 2, while x = 21 lies midway between 16 and 26 and gives 1.
        if (distance < bestDistance) {
            best = static_cast<short>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void CEditText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_bPressed = true;
    m_bSecondPress = false;
    SetCaretPos(CaretAt(event->position().toPoint().x()));
}

void CEditText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_bPressed) return;
    m_bPressed = false;
    // The release that ends a double click is not a click of its own.
    bool second = std::exchange(m_bSecondPress, false);
    // A release outside the field gives no Click.
    if (!second && rect().contains(event->position().toPoint())) emit Click(event->modifiers());
}

void CEditText::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // Qt sends this event in place of the second press, so the pressed state is set here too.
    m_bPressed = true;
    m_bSecondPress = true;
    emit DblClick(event->modifiers());
}

void CEditText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = m_bActive ? QColor(255, 250, 205) : QColor(255, 255, 255);
    // Over a panel the idle face lets the background through; an active field stays opaque.
    if (m_bOverPanel && !m_bActive) fill.setAlpha(110);
    painter.setPen(QPen(m_bActive ? QColor(214, 120, 0) : QColor(110, 130, 160), m_bActive ? 2.5 : 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(face, 4, 4);

    QRect area = TextArea();
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_text);
    if (m_bActive) {
        QFontMetrics metrics(font());
        int x = area.left() + metrics.horizontalAdvance(m_text.left(m_nCaret));
        int h = metrics.height();
        int top = area.top() + (area.height() - h) / 2;
        painter.fillRect(QRect(x, top, 2, h), QColor(0, 0, 0));
    }
}
