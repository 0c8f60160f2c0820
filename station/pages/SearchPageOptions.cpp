// The search page's ways into the administration of the station: the options button and the hidden gesture
// that opens the general settings.
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/GeneralSettingsDlg.h"
#include "station/dialogs/OptionsDlg.h"
#include "station/pages/SearchPage.h"

#include <QMouseEvent>

namespace {

// Pauses the card scanner while an administrative dialog is open: no card is filed meanwhile.
class ScannerPaused
{
public:
    ScannerPaused() : m_sheet(GetMainSheet())
    {
        if (m_sheet) m_sheet->m_cardScanner.Pause();
    }
    ~ScannerPaused()
    {
        if (m_sheet) m_sheet->m_cardScanner.Resume();
    }
    ScannerPaused(const ScannerPaused&) = delete;
    ScannerPaused& operator=(const ScannerPaused&) = delete;

private:
    CMainSheet* m_sheet;
};

} // namespace

void CSearchPage::OnOptions()
{
    {
        ScannerPaused paused;
        StopSlideShow();
        // Without a parent: the page and the sheet take the keys of the windows they own.
        COptionsDlg().DoModal();
    }
    RestartSlideShow();
    // The events may have been edited.
    FillEventCombo();
}

void CSearchPage::mousePressEvent(QMouseEvent* event)
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton && (event->buttons() & Qt::RightButton) &&
        (event->modifiers() & both) == both && !childAt(event->position().toPoint())) {
        ScannerPaused paused;
        CGeneralSettingsDlg().DoModal();
    }
    CMyPropertyPage::mousePressEvent(event);
}
