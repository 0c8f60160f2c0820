/*
 * Turns the picture buttons and an optional timer into the two ways a box can end, OnOK or
 * OnCancel.
 */
#include "station/dialogs/MessageBoxDlg.h"

#include "resources/templates/MessageBoxIds.h"
#include "station/controls/Anibutton.h"

#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <climits>

namespace {

} // namespace

CMessageBoxDlg::CMessageBoxDlg(QWidget* parent) : KioskBoxDlg(MessageBoxIds::Template, parent)
{
    for (int id : {MessageBoxIds::Ok, MessageBoxIds::Yes}) {
        if (auto* button = GetDlgItem<CAnibutton>(id))
            connect(button, &CAnibutton::Click, this, [this] { OnOK(); });
    }
    if (auto* no = GetDlgItem<CAnibutton>(MessageBoxIds::No))
        connect(no, &CAnibutton::Click, this, [this] { OnCancel(); });
}

CMessageBoxDlg::~CMessageBoxDlg()
{
    if (m_nTimerId) killTimer(m_nTimerId);
}

BOOL CMessageBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitLabels();
    CenterWindow();

    // Seconds become milliseconds in 64 bits and are capped at INT_MAX: 5 gives 5000, while
    // 3,000,000 would give 3,000,000,000 and is cut to 2,147,483,647.
    if (m_nTimeout > 0 && !m_nTimerId)
        m_nTimerId = startTimer(std::chrono::milliseconds(std::min<long long>(m_nTimeout * 1000LL, INT_MAX)));

    QWidget* ok = GetDlgItem(MessageBoxIds::Ok);
    QWidget* yes = GetDlgItem(MessageBoxIds::Yes);
    QWidget* no = GetDlgItem(MessageBoxIds::No);
    // With another type, or a button missing, the buttons stay as the template made them.
    if (ok && yes && no && (m_nType == TypeOk || m_nType == TypeYesNo)) {
        ok->setHidden(m_nType != TypeOk);
        yes->setHidden(m_nType != TypeYesNo);
        no->setHidden(m_nType != TypeYesNo);
    }
    return TRUE;
}

void CMessageBoxDlg::done(int result)
{
    // Stops the timer before the box ends, and clears the id so that opening the same object again
    // can start a new one.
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
