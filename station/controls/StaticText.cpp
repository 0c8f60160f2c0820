/*
 * Paints a centred, word-wrapped caption. The label fills a face of its own until a panel is
 * bound; from then on it draws the text only.
 */
#include "station/controls/StaticText.h"

#include "station/controls/BackLitePane.h"

#include <QPainter>

CStaticText::CStaticText(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

std::string CStaticText::GetCaption() const
{
    return m_caption.toStdString();
}

void CStaticText::SetCaption(const std::string& caption)
{
    m_caption = QString::fromStdString(caption);
    update();
}

void CStaticText::SetBackLitePane(CBackLitePane* panel)
{
    // A null panel changes nothing: the label keeps filling its own face.
    if (!panel) return;
    panel->Bind(this);
    m_bOverPanel = true;
    update();
}

void CStaticText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_bOverPanel) painter.fillRect(rect(), QColor(226, 230, 236));
    painter.setPen(QColor(16, 32, 92));
    painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, m_caption);
}
