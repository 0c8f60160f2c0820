/*
 * Holds the title and message as strings until the labels can take them. Before InitLabels the
 * setters only store; afterwards they store and show. A derived dialog therefore has to call
 * InitLabels while opening, or the stored texts do not reach the labels.
 */
#include "station/dialogs/KioskBoxDlg.h"

#include "resources/Bitmaps.h"
#include "resources/templates/KioskBoxIds.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/StaticText.h"
#include "station/dialogs/DialogBuilder.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

} // namespace

KioskBoxDlg::KioskBoxDlg(int templateId, QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(templateId))
        DialogBuilder().Build(*form, *this);
    m_labelTitle = GetDlgItem<CStaticText>(KioskBoxIds::Title);
    m_labelMessage = GetDlgItem<CStaticText>(KioskBoxIds::Message);
    m_bmpBackground = fp::res::LoadBitmapResource(fp::res::kMessageBoxBitmap);
    m_bBitmapLoaded = !m_bmpBackground.isNull();
}

void KioskBoxDlg::SetTitle(const std::string& title)
{
    m_strTitle = title;
    if (m_bInitialised && m_labelTitle) m_labelTitle->SetCaption(title);
}

void KioskBoxDlg::SetMessage(const std::string& message)
{
    m_strMessage = message;
    if (m_bInitialised && m_labelMessage) m_labelMessage->SetCaption(message);
}

void KioskBoxDlg::InitLabels()
{
    auto* panel = GetDlgItem<CBackLitePane>(KioskBoxIds::Panel);
    // The panel is handed to each label before its caption is set.
    for (CStaticText* label : {m_labelTitle, m_labelMessage}) {
        if (label) label->SetBackLitePane(panel);
    }
    if (m_labelTitle) m_labelTitle->SetCaption(m_strTitle);
    if (m_labelMessage) m_labelMessage->SetCaption(m_strMessage);
    m_bInitialised = TRUE;
}

void KioskBoxDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    if (!m_bBitmapLoaded) return;
    // The bitmap lies unscaled at the origin, so one rectangle serves as both source and target; a
    // repaint wholly to the right of it or below it leaves nothing to draw.
    QRect part = event->rect() & m_bmpBackground.rect();
    if (part.isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(part.topLeft(), m_bmpBackground, part);
}
