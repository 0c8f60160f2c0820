/*
 * Builds the box from a dialog template, wires its buttons to the two ways of closing and paints a
 * bitmap behind them. Title, message, type and timeout set beforehand are only stored;
 * OnInitDialog applies them and starts the timer. Later changes of title or message go straight to
 * the labels, but a new type or timeout leaves an open box as it is.
 */
#include "station/MessageBoxDlg.h"

#include "resources/Bitmaps.h"
#include "station/DialogBuilder.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/StaticText.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <climits>

namespace {

constexpr int TemplateId = 140;
constexpr int BitmapId = 162;
constexpr int PanelId = 1042;
constexpr int TitleId = 1059;
constexpr int MessageId = 1060;
constexpr int YesId = 1162;
constexpr int OkId = 1159;
constexpr int NoId = 1160;

} // namespace

CMessageBoxDlg::CMessageBoxDlg(QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(TemplateId))
        CDialogBuilder().Build(*form, *this);
    m_labelTitle = GetDlgItem<CStaticText>(TitleId);
    m_labelMessage = GetDlgItem<CStaticText>(MessageId);
    for (int id : {OkId, YesId}) {
        if (auto* button = GetDlgItem<CAnibutton>(id))
            connect(button, &CAnibutton::Click, this, [this] { OnOK(); });
    }
    if (auto* no = GetDlgItem<CAnibutton>(NoId))
        connect(no, &CAnibutton::Click, this, [this] { OnCancel(); });

    m_bmpBackground = fp::res::LoadBitmapResource(BitmapId);
    m_bBitmapLoaded = !m_bmpBackground.isNull();
}

CMessageBoxDlg::~CMessageBoxDlg()
{
    if (m_nTimerId) killTimer(m_nTimerId);
}

void CMessageBoxDlg::SetTitle(const std::string& title)
{
    m_strTitle = title;
    // Before OnInitDialog the text is only kept; it reaches the label there.
    if (m_bInitialised && m_labelTitle) m_labelTitle->SetCaption(title);
}

void CMessageBoxDlg::SetMessage(const std::string& message)
{
    m_strMessage = message;
    if (m_bInitialised && m_labelMessage) m_labelMessage->SetCaption(message);
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* panel = GetDlgItem<CBackLitePane>(PanelId);
    for (CStaticText* label : {m_labelTitle, m_labelMessage}) {
        if (label) label->SetBackLitePane(panel);
    }
    if (m_labelTitle) m_labelTitle->SetCaption(m_strTitle);
    if (m_labelMessage) m_labelMessage->SetCaption(m_strMessage);
    m_bInitialised = TRUE;
    CenterWindow();

    // Multiplied as 64 bits and capped, since the timer gets at most INT_MAX: 3000000 seconds
    // would be 3000000000 ms and becomes 2147483647.
    if (m_nTimeout > 0 && !m_nTimerId)
        m_nTimerId = startTimer(std::chrono::milliseconds(std::min<long long>(m_nTimeout * 1000LL, INT_MAX)));

    QWidget* ok = GetDlgItem(OkId);
    QWidget* yes = GetDlgItem(YesId);
    QWidget* no = GetDlgItem(NoId);
    // With a button missing or another type, the buttons stay as the template built them.
    if (ok && yes && no && (m_nType == TypeOk || m_nType == TypeYesNo)) {
        ok->setHidden(m_nType != TypeOk);
        yes->setHidden(m_nType != TypeYesNo);
        no->setHidden(m_nType != TypeYesNo);
    }
    return TRUE;
}

void CMessageBoxDlg::done(int result)
{
    // Stopped before closing, so the timeout cannot confirm a box already answered; the zero keeps
    // the destructor from killing the timer twice.
    if (m_nTimerId) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    CDialog::done(result);
}

void CMessageBoxDlg::timerEvent(QTimerEvent* event)
{
    CDialog::timerEvent(event);
    if (event->timerId() == m_nTimerId) OnOK();
}

void CMessageBoxDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    if (!m_bBitmapLoaded) return;
    // The bitmap is drawn unscaled from the top left corner, and only where it meets the area to
    // repaint.
    QRect part = event->rect() & m_bmpBackground.rect();
    if (part.isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(part.topLeft(), m_bmpBackground, part);
}
