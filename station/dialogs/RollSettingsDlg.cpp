/*
 * Moves a card's operator, roll and event between its film.ini and the dialog's controls, with the
 * string fields as the station in between. Choosing a drive takes the controls into the fields,
 * reads the card and shows the result; applying takes the controls, writes the card and shows the
 * roll number it was given. UpdateData joins controls and fields in both directions, and Scanner
 * supplies the object that reads and writes the file. The event list is filled separately and its
 * choice restored by text.
 */
#include "station/dialogs/RollSettingsDlg.h"

#include "archive/CardFiles.h"
#include "archive/CardScanner.h"
#include "platform/volume/Volumes.h"
#include "resources/templates/RollSettingsIds.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/EventEditorDlg.h"
#include "station/dialogs/EventList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>

CRollSettingsDlg::CRollSettingsDlg(CCardScanner* scanner, QWidget* parent)
    : CDialog(parent), m_pScanner(scanner)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(RollSettingsIds::Template))
        DialogBuilder().Build(*form, *this);
    // These pointers stay null if the template or a control is not found, which is why later uses
    // test them.
    m_comboEvent = GetDlgItem<QComboBox>(RollSettingsIds::Event);
    m_listDrives = GetDlgItem<QListWidget>(RollSettingsIds::Drives);
    m_editOperator = GetDlgItem<QLineEdit>(RollSettingsIds::Operator);
    m_editRoll = GetDlgItem<QLineEdit>(RollSettingsIds::Roll);
    if (m_listDrives)
        connect(m_listDrives, &QListWidget::itemSelectionChanged, this, &CRollSettingsDlg::OnSelChangeDrive);
    if (auto* apply = GetDlgItem<QPushButton>(RollSettingsIds::Apply))
        connect(apply, &QPushButton::clicked, this, &CRollSettingsDlg::OnApply);
    if (auto* editor = GetDlgItem<QPushButton>(RollSettingsIds::EventEditor))
        connect(editor, &QPushButton::clicked, this, &CRollSettingsDlg::OnEventEditor);
}

BOOL CRollSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // 1.
    GetApp()->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    // 2. One entry per card drive letter.
    if (m_listDrives)
        for (char letter : GetApp()->GetSettingString(kProgramSetting, "PCMCIA Label", ""))
            m_listDrives->addItem(QString(QChar(letter)));
    // 3.
    if (m_comboEvent) FillEventCombo(*m_comboEvent);
    return TRUE;
}

void CRollSettingsDlg::done(int result)
{
    // The colours are set on the application, not on this window, so they must be put back for
    // whatever is painted next.
    GetApp()->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    CDialog::done(result);
}

// A scanner given to the constructor wins. Otherwise the main sheet is asked at each call, and
// without one the result is null. The dialog owns neither scanner.
CCardScanner* CRollSettingsDlg::Scanner() const
{
    if (m_pScanner) return m_pScanner;
    CMainSheet* sheet = GetMainSheet();
    return sheet ? &sheet->m_cardScanner : nullptr;
}

void CRollSettingsDlg::UpdateData(BOOL bSaveAndValidate)
{
    if (bSaveAndValidate) {
        // Cleared first, so that no selection leaves an empty drive, which CardPresent takes as no
        // card.
        m_strDrive.clear();
        if (m_listDrives && !m_listDrives->selectedItems().isEmpty())
            m_strDrive = m_listDrives->selectedItems().first()->text().toStdString();
        if (m_editOperator) m_strOperator = m_editOperator->text().toStdString();
        if (m_editRoll) m_strRoll = m_editRoll->text().toStdString();
        // An event list with nothing chosen gives an empty event, not the one from the previous
        // reading.
        m_strEvent.clear();
        if (m_comboEvent && m_comboEvent->currentIndex() >= 0)
            m_strEvent = m_comboEvent->currentText().toStdString();
        return;
    }
    // The drive and the event are not shown from here; OnSelChangeDrive selects the event itself.
    if (m_editOperator) m_editOperator->setText(QString::fromStdString(m_strOperator));
    if (m_editRoll) m_editRoll->setText(QString::fromStdString(m_strRoll));
}

void CRollSettingsDlg::OnSelChangeDrive()
{
    UpdateData(TRUE);
    CCardScanner* scanner = Scanner();
    if (!scanner) return;
    int nRoll = 0;
    // TRUE reads the file, FALSE in OnApply writes it. The roll starts at 0, so a reading that
    // does not set it shows "0".
    scanner->ReadWriteFilmIni(m_strDrive, m_strOperator, m_strEvent, nRoll, TRUE);
    m_strRoll = std::to_string(nRoll);
    if (m_comboEvent) SelectEventByPrefix(*m_comboEvent, m_strEvent);
    UpdateData(FALSE);
}

// A letter whose card is out still names its folder here, the empty mount point: what is written there
// would reach no card.
bool CRollSettingsDlg::CardPresent() const
{
    // The volumes come from the scanner, so a true result also tells OnApply that Scanner() is not
    // null.
    IVolumes* volumes = Scanner() ? Scanner()->Volumes() : nullptr;
    if (!volumes || m_strDrive.empty()) return false;
    const char letter = m_strDrive[0];
    const DriveKind kind = volumes->GetDriveKind(letter);
    if (kind == DriveKind::Unknown || kind == DriveKind::NoRoot) return false;
    // Only removable and CD drives are asked about their medium; other known kinds count as
    // present. Any answer but Absent passes.
    return (kind != DriveKind::Removable && kind != DriveKind::CdRom) ||
           volumes->CheckMedium(letter) != MediumState::Absent;
}

void CRollSettingsDlg::OnApply()
{
    // Qt does not support exceptions leaving a slot, so standard ones end here. The fields are
    // then not shown again and the controls keep what the operator typed.
    try {
        // 1.
        UpdateData(TRUE);
        // 2.-3. The scanner's writer makes the new file beside the old one, takes the roll number and only
        // then puts the file in place: no card, or a card pulled, leaves the card as it was and shows
        // nothing.
        int nRoll = 0;
        // The presence test must come first: the writer takes a new roll number, which should not
        // be spent on a drive without a card.
        if (CardPresent() &&
            Scanner()->ReadWriteFilmIni(m_strDrive, m_strOperator, m_strEvent, nRoll, FALSE)) {
            m_strRoll = std::to_string(nRoll);
            // Dismounted only after the write has succeeded; a failed one leaves the volume
            // mounted for another try.
            DismountVolume(Scanner()->Volumes(), m_strDrive);
        }
        // 4.
        UpdateData(FALSE);
    } catch (const std::exception&) {
    }
}

void CRollSettingsDlg::OnEventEditor()
{
    // The text is kept instead of the index, because the editor can change the events and
    // refilling can move them.
    std::string remembered;
    if (m_comboEvent && m_comboEvent->currentIndex() >= 0)
        remembered = m_comboEvent->currentText().toStdString();
    CEventEditorDlg(this).DoModal();
    if (!m_comboEvent) return;
    FillEventCombo(*m_comboEvent);
    SelectEventByPrefix(*m_comboEvent, remembered);
}
