#include "station/dialogs/KioskBoxDlg.h"

#include "resources/Bitmaps.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/StaticText.h"
#include "station/dialogs/DialogBuilder.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int BitmapId = 162;
constexpr int PanelId = 1042;
constexpr int TitleId = 1059;
constexpr int MessageId = 1060;

} // namespace

CKioskBoxDlg::CKioskBoxDlg(int templateId, QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(templateId))
        CDialogBuilder().Build(*form, *this);
    m_labelTitle = GetDlgItem<CStaticText>(TitleId);
    m_labelMessage = GetDlgItem<CStaticText>(MessageId);
    m_bmpBackground = fp::res::LoadBitmapResource(BitmapId);
    m_bBitmapLoaded = !m_bmpBackground.isNull();
}

void CKioskBoxDlg::SetTitle(const std::string& title)
{
    m_strTitle = title;
    if (m_bInitialised && m_labelTitle) m_labelTitle->SetCaption(title);
}

void CKioskBoxDlg::SetMessage(const std::string& message)
{
    m_strMessage = message;
    if (m_bInitialised && m_labelMessage) m_labelMessage->SetCaption(message);
}

void CKioskBoxDlg::InitLabels()
{
    auto* panel = GetDlgItem<CBackLitePane>(PanelId);
    for (CStaticText* label : {m_labelTitle, m_labelMessage}) {
        if (label) label->SetBackLitePane(panel);
    }
    if (m_labelTitle) m_labelTitle->SetCaption(m_strTitle);
    if (m_labelMessage) m_labelMessage->SetCaption(m_strMessage);
    m_bInitialised = TRUE;
}

void CKioskBoxDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    if (!m_bBitmapLoaded) return;
    QRect part = event->rect() & m_bmpBackground.rect();
    if (part.isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(part.topLeft(), m_bmpBackground, part);
}
