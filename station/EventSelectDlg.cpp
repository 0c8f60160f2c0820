/*
 * A dialog that lets the operator pick an event and enter an operator name. The constructor builds
 * the controls from the template and keeps pointers to them, which are tested before use because a
 * control may be absent. Values given beforehand wait in members until OnInitDialog moves them
 * into the controls, and OnOK copies the editable ones back. The application's dialog colours are
 * changed when the dialog opens and set again in done.
 */
#include "station/EventSelectDlg.h"

#include "resources/Bitmaps.h"
#include "station/DialogBuilder.h"
#include "station/EventList.h"
#include "station/PhotoStationApp.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/StaticText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int TemplateId = 1539;
constexpr int BitmapId = 162;
constexpr int PanelId = 1042;
constexpr int TitleId = 1059;
constexpr int MessageId = 1060;
constexpr int EventId = 1225;
constexpr int OperatorId = 1046;
constexpr int OkId = 1159;
// The table's column holds no more.
constexpr int MaxOperatorLength = 255;

} // namespace

CEventSelectDlg::CEventSelectDlg(QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(TemplateId))
        CDialogBuilder().Build(*form, *this);
    m_labelTitle = GetDlgItem<CStaticText>(TitleId);
    m_labelMessage = GetDlgItem<CStaticText>(MessageId);
    m_comboEvent = GetDlgItem<QComboBox>(EventId);
    m_editOperator = GetDlgItem<QLineEdit>(OperatorId);
    if (m_editOperator) m_editOperator->setMaxLength(MaxOperatorLength);
    // This button is no plain push button with id 1, so the builder does not connect it to accept.
    if (auto* ok = GetDlgItem<CAnibutton>(OkId)) connect(ok, &CAnibutton::Click, this, [this] { OnOK(); });
    m_bmpBackground = fp::res::LoadBitmapResource(BitmapId);
}

// Before initialisation the text is only stored, and OnInitDialog shows it; afterwards the label
// changes at once.
void CEventSelectDlg::SetTitle(const std::string& title)
{
    m_strTitle = title;
    if (m_bInitialised && m_labelTitle) m_labelTitle->SetCaption(title);
}

void CEventSelectDlg::SetMessage(const std::string& message)
{
    m_strMessage = message;
    if (m_bInitialised && m_labelMessage) m_labelMessage->SetCaption(message);
}

BOOL CEventSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetApp()->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    auto* panel = GetDlgItem<CBackLitePane>(PanelId);
    for (CStaticText* label : {m_labelTitle, m_labelMessage}) {
        if (label) label->SetBackLitePane(panel);
    }
    if (m_labelTitle) m_labelTitle->SetCaption(m_strTitle);
    if (m_labelMessage) m_labelMessage->SetCaption(m_strMessage);
    if (m_comboEvent) m_comboEvent->setEnabled(m_nFlags & EventField);
    if (m_editOperator) {
        m_editOperator->setEnabled(m_nFlags & OperatorField);
        m_editOperator->setText(QString::fromStdString(m_strOperator));
    }
    m_bInitialised = TRUE;
    CenterWindow();
    if (m_comboEvent) {
        // The entries must be there first, since SelectEvent searches what the combo box holds.
        FillEventCombo(*m_comboEvent);
        SelectEvent();
    }
    return TRUE;
}

// Selects the first entry that begins with the given event, ignoring case: "sum" finds "Summer",
// and OnOK then stores the full "Summer". With no match the index is -1, which clears the
// selection and makes OnOK store an empty event.
void CEventSelectDlg::SelectEvent()
{
    const QString given = QString::fromStdString(m_strEvent);
    int found = -1;
    for (int i = 0; i < m_comboEvent->count() && found < 0; ++i) {
        // Every entry begins with the empty text, the empty entry too (which Qt holds as a null text).
        if (given.isEmpty() || m_comboEvent->itemText(i).startsWith(given, Qt::CaseInsensitive)) found = i;
    }
    m_comboEvent->setCurrentIndex(found);
}

// A field the operator could not change keeps the value given: a disabled combo box would otherwise give the
// entry it happened to select, or no event at all.
void CEventSelectDlg::OnOK()
{
    if (m_comboEvent && (m_nFlags & EventField))
        m_strEvent =
            m_comboEvent->currentIndex() < 0 ? std::string() : m_comboEvent->currentText().toStdString();
    if (m_editOperator && (m_nFlags & OperatorField)) m_strOperator = m_editOperator->text().toStdString();
    CDialog::OnOK();
}

// Accepting and rejecting both end here in Qt, so the colours are set again whichever way the
// dialog closes.
void CEventSelectDlg::done(int result)
{
    GetApp()->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    CDialog::done(result);
}

void CEventSelectDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    // Only the part of the picture inside the area to be repainted is drawn, unscaled and at its
    // own position. A picture that failed to load has an empty rectangle, so nothing is drawn.
    QRect part = event->rect() & m_bmpBackground.rect();
    if (part.isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(part.topLeft(), m_bmpBackground, part);
}
