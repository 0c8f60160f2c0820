/*
 * Shows, unlocks and stores the station's settings, driven by one table that ties each stored key
 * to a default, a control and a field of the dialog. Values move in two steps: ReadSettings and
 * WriteSettings pass them between the store and the fields, UpdateData between the fields and the
 * controls. A matching unlock word reads the settings, opens the controls and shows the values;
 * saving runs the same path backwards and then has the application load its settings again. The
 * fields are the shared state, so a handler that changes one has to take in the controls first, or
 * edits not yet saved are lost.
 */
#include "station/dialogs/GeneralSettingsDlg.h"

#include "platform/ui/MessageBox.h"
#include "resources/templates/GeneralSettingsIds.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/DirectoryPicker.h"
#include "station/dialogs/PrintFormatsDlg.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>

namespace ids = GeneralSettingsIds;

namespace {

// Where the unlock word is kept; it is read without being written back, so the default never stands in the
// settings file.
const char kUnlockWordKey[] = "Unlock Word";
const char kDefaultUnlockWord[] = "tulipbox";

// The kind decides which members of a Setting are used: Text takes textDefault and text, the other
// two take numberDefault and number.
enum class Kind
{
    Text,   // an edit
    Number, // an edit of digits, the slider or the radio index
    Flag,   // a check box
};

using Dlg = CGeneralSettingsDlg;

// One setting: where it is stored, its default here, its control and its field.
struct Setting
{
    const char* section;
    const char* key;
    Kind kind;
    const char* textDefault;
    int numberDefault;
    int control;
    // One of these two is set and the other is null, in step with the kind. A row whose kind and
    // pointer disagree would go through a null member pointer in ReadSettings, WriteSettings or
    // UpdateData.
    std::string Dlg::*text;
    int Dlg::*number;
};

constexpr const char* P = kProgramSetting;

// In the order the settings are written.
const Setting kSettings[] = {
    {P, "PCMCIA Label", Kind::Text, "", 0, ids::PcmciaLabel, &Dlg::m_strPcmciaLabel, nullptr},
    {P, "Min X Image", Kind::Text, "600", 0, ids::MinX, &Dlg::m_strMinX, nullptr},
    {P, "Min Y Image", Kind::Text, "400", 0, ids::MinY, &Dlg::m_strMinY, nullptr},
    {P, "Delete images from database", Kind::Flag, "", 0, ids::DeleteImages, nullptr, &Dlg::m_bDeleteImages},
    {P, "Days to delete", Kind::Text, "15", 0, ids::DaysToDelete, &Dlg::m_strDaysToDelete, nullptr},
    {P, "Backup time", Kind::Number, "", 60, ids::BackupTime, nullptr, &Dlg::m_nBackupTime},
    {P, "Search window", Kind::Number, "", 60, ids::SearchWindow, nullptr, &Dlg::m_nSearchWindow},
    {P, "Spooler ID", Kind::Number, "", -1, ids::SpoolerId, nullptr, &Dlg::m_nSpoolerId},
    {P, "Manual Scan", Kind::Flag, "", 0, ids::ManualScan, nullptr, &Dlg::m_bManualScan},
    {P, "Scan Disk Priority", Kind::Number, "", 0, ids::Priority, nullptr, &Dlg::m_nScanDiskPriority},
    {P, "Unmount Volume", Kind::Flag, "", 0, ids::UnmountVolume, nullptr, &Dlg::m_bUnmountVolume},
    {P, "Suppress Border", Kind::Flag, "", 1, ids::SuppressBorder, nullptr, &Dlg::m_bSuppressBorder},
    {P, "Ask for event", Kind::Flag, "", 1, ids::AskForEvent, nullptr, &Dlg::m_bAskForEvent},
    {P, "PowerOff after Shutdown", Kind::Flag, "", 0, ids::PowerOff, nullptr, &Dlg::m_bPowerOff},
    {"Import Setting", "Stretch", Kind::Flag, "", 0, ids::Stretch, nullptr, &Dlg::m_bStretch},
    {P, "Application Path", Kind::Text, "", 0, ids::ApplicationPath, &Dlg::m_strApplicationPath, nullptr},
    {P, "Database Path", Kind::Text, "", 0, ids::DatabasePath, &Dlg::m_strDatabasePath, nullptr},
    {P, "Use Remote Server", Kind::Flag, "", 0, ids::UseRemoteServer, nullptr, &Dlg::m_bUseRemoteServer},
    {P, "Server Name", Kind::Text, "", 0, ids::ServerName, &Dlg::m_strServerName, nullptr},
    {P, "Remote VideoWall Name", Kind::Text, "", 0, ids::RemoteVideoWall, &Dlg::m_strRemoteVideoWall,
     nullptr},
    {P, "Laminate", Kind::Flag, "", 0, ids::Laminate, nullptr, &Dlg::m_bLaminate},
    {kSecuritySetting, "Enable Security", Kind::Flag, "", 1, ids::EnableSecurity, nullptr,
     &Dlg::m_bEnableSecurity},
    {P, "Card Delete", Kind::Flag, "", 1, ids::CardDelete, nullptr, &Dlg::m_bCardDelete},
    {P, "Export Size", Kind::Number, "", 0, ids::ExportOriginal, nullptr, &Dlg::m_nExportSize},
    {P, "Export Processed", Kind::Flag, "", 1, ids::ExportProcessed, nullptr, &Dlg::m_bExportProcessed},
    {"VideoWall Setting", "Multi Search", Kind::Flag, "", 0, ids::MultiSearch, nullptr, &Dlg::m_bMultiSearch},
    {P, "SMTP Server", Kind::Text, "", 0, ids::SmtpServer, &Dlg::m_strSmtpServer, nullptr},
    {P, "Sender", Kind::Text, "", 0, ids::Sender, &Dlg::m_strSender, nullptr},
    {P, "Recipient", Kind::Text, "", 0, ids::Recipient, &Dlg::m_strRecipient, nullptr},
};

// The position in this array is the stored "Export Size": 0 for ExportOriginal, 1 for
// ExportReduced. Swapping the entries would change the meaning of settings already saved.
constexpr int kExportRadios[] = {ids::ExportOriginal, ids::ExportReduced};

// Unlocking makes these editable ...
constexpr int kEditable[] = {ids::PcmciaLabel,     ids::MinX,       ids::MinY,
                             ids::SpoolerId,       ids::BackupTime, ids::SearchWindow,
                             ids::RemoteVideoWall, ids::ServerName, ids::SmtpServer,
                             ids::Sender,          ids::Recipient};
// ... and enables these.
constexpr int kEnabled[] = {ids::ManualScan,
                            ids::Priority,
                            ids::AskForEvent,
                            ids::SuppressBorder,
                            ids::Stretch,
                            ids::UnmountVolume,
                            ids::PowerOff,
                            ids::BrowseApplicationPath,
                            ids::BrowseDatabasePath,
                            ids::UseRemoteServer,
                            ids::MultiSearch,
                            ids::EnableSecurity,
                            ids::Laminate,
                            ids::CardDelete,
                            ids::PrintFormats,
                            ids::ExportOriginal,
                            ids::ExportReduced,
                            ids::ExportProcessed,
                            ids::Save};

// Compares without stopping at the first difference, so the time taken tells nothing of the word.
bool SameWord(const std::string& typed, const std::string& word)
{
    // A difference in length sets a bit that the loop cannot clear, as it only adds bits. Typing
    // "ab" against "abc" finds two equal letters but still ends with 1, so the words do not match.
    // A typed text longer than the word is compared with 0 past the word's end.
    unsigned char difference = typed.size() == word.size() ? 0 : 1;
    for (size_t i = 0; i < typed.size(); ++i)
        difference |= static_cast<unsigned char>(typed[i] ^ (i < word.size() ? word[i] : 0));
    return difference == 0;
}

} // namespace

CGeneralSettingsDlg::CGeneralSettingsDlg(QWidget* parent) : CDialog(parent)
{
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(ids::Template))
        DialogBuilder().Build(*form, *this);
    m_sliderPriority = GetDlgItem<QSlider>(ids::Priority);

    // These three are text settings, so their digits are stored as typed; the pattern also lets a
    // field be empty.
    const QRegularExpression digits("[0-9]*");
    for (int id : {ids::MinX, ids::MinY, ids::DaysToDelete})
        if (auto* edit = GetDlgItem<QLineEdit>(id))
            edit->setValidator(new QRegularExpressionValidator(digits, edit));
    // These are stored as numbers. QIntValidator also accepts a minus sign, which "Spooler ID"
    // needs, its default being -1.
    for (int id : {ids::BackupTime, ids::SearchWindow, ids::SpoolerId})
        if (auto* edit = GetDlgItem<QLineEdit>(id)) edit->setValidator(new QIntValidator(edit));

    // Looks the control up as a QAbstractButton so that push buttons and check boxes can be
    // connected alike; an id without such a control is passed over.
    auto onClick = [this](int id, auto handler) {
        if (auto* button = GetDlgItem<QAbstractButton>(id))
            connect(button, &QAbstractButton::clicked, this, handler);
    };
    onClick(ids::Check, [this] { OnCheckUnlock(); });
    onClick(ids::DeleteImages, [this] { OnDeleteImagesClicked(); });
    onClick(ids::UseRemoteServer, [this] { OnUseServerClicked(); });
    onClick(ids::BrowseApplicationPath, [this] { OnBrowse(m_strApplicationPath); });
    onClick(ids::BrowseDatabasePath, [this] { OnBrowse(m_strDatabasePath); });
    onClick(ids::PrintFormats, [this] { OnPrintFormats(); });
}

BOOL CGeneralSettingsDlg::OnInitDialog()
{
    GetApp()->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    CDialog::OnInitDialog();
    // Shows the fields' initial values, not the stored settings, which are read once the unlock
    // word matches.
    UpdateData(FALSE);
    CenterWindow();
    return TRUE;
}

void CGeneralSettingsDlg::done(int result)
{
    // The colours set in OnInitDialog are replaced here, before the base class ends the dialog,
    // whatever the result is.
    GetApp()->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    CDialog::done(result);
}

void CGeneralSettingsDlg::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main key as Return and the keypad's as Enter. Neither is passed on to the
    // base class, so they check the word and do not end the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnCheckUnlock();
        return;
    }
    CDialog::keyPressEvent(event);
}

void CGeneralSettingsDlg::UpdateData(BOOL bSaveAndValidate)
{
    // The unlock word has no row in the table, so it is moved separately here and WriteSettings
    // does not store it.
    if (auto* edit = GetDlgItem<QLineEdit>(ids::Unlock)) {
        if (bSaveAndValidate)
            m_strUnlock = edit->text().toStdString();
        else
            edit->setText(QString::fromStdString(m_strUnlock));
    }
    for (const Setting& s : kSettings) {
        // Recognised by its field because two radio buttons share this one setting. It has to come
        // before the lookups by control type, which would find neither a check box nor an edit
        // under its id.
        if (s.number == &Dlg::m_nExportSize) {
            if (bSaveAndValidate) {
                // Remains -1 when neither radio is checked.
                m_nExportSize = -1;
                for (int i = 0; i < 2; ++i)
                    if (auto* radio = GetDlgItem<QRadioButton>(kExportRadios[i]); radio && radio->isChecked())
                        m_nExportSize = i;
            } else {
                // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity
                // is off while the state is set. For -1 both radios end up unchecked, for 1 only
                // the second is checked.
                for (int i = 0; i < 2; ++i)
                    if (auto* radio = GetDlgItem<QRadioButton>(kExportRadios[i])) {
                        // No radio is checked until the settings are read.
                        radio->setAutoExclusive(false);
                        radio->setChecked(m_nExportSize == i);
                        radio->setAutoExclusive(true);
                    }
            }
        } else if (auto* slider = s.control == ids::Priority ? m_sliderPriority : nullptr) {
            // A slider forces its value into its range, so OnCheckUnlock sets the range of -4 to 4
            // before it shows the stored priority; a stored -3 could otherwise be shown as another
            // value.
            if (bSaveAndValidate)
                this->*s.number = slider->value();
            else
                slider->setValue(this->*s.number);
        } else if (auto* box = GetDlgItem<QCheckBox>(s.control)) {
            // Any stored value but 0 shows as checked, and saving brings it down to TRUE: a stored
            // 5 is written back as 1.
            if (bSaveAndValidate)
                this->*s.number = box->isChecked() ? TRUE : FALSE;
            else
                box->setChecked(this->*s.number != 0);
        } else if (auto* edit = GetDlgItem<QLineEdit>(s.control)) {
            if (s.kind == Kind::Text) {
                if (bSaveAndValidate)
                    this->*s.text = edit->text().toStdString();
                else
                    edit->setText(QString::fromStdString(this->*s.text));
            } else if (bSaveAndValidate) {
                // Text that is no complete number, such as an empty field or a lone "-", gives 0.
                this->*s.number = edit->text().toInt();
            } else {
                edit->setText(QString::number(this->*s.number));
            }
        }
    }
}

void CGeneralSettingsDlg::OnCheckUnlock()
{
    // 1.-2.
    UpdateData(TRUE);
    // The word is read anew at each check, so a changed setting counts from the next attempt.
    const std::string word = GetApp()->GetProfileString(kSecuritySetting, kUnlockWordKey, kDefaultUnlockWord);
    const bool match = SameWord(m_strUnlock, word);
    // The typed word is kept nowhere.
    m_strUnlock.clear();
    // A wrong word leaves the lock state and the controls as they were, the typed text included,
    // because UpdateData(FALSE) is not reached. A dialog already unlocked stays unlocked.
    if (!match) return;
    // Lets OnOK write. A later match runs the steps below again and replaces unsaved edits with
    // the stored settings.
    m_bUnlocked = true;
    // 3.
    if (m_sliderPriority) m_sliderPriority->setRange(-4, 4);
    // 4.
    ReadSettings();
    // 5.
    for (int id : kEditable)
        SetReadOnly(id, false);
    // 6.
    for (int id : kEnabled)
        Enable(id, true);
    // Left out of kEnabled because it depends on the server setting, which ReadSettings has just
    // put into the field.
    Enable(ids::DeleteImages, !m_bUseRemoteServer);
    // 7.
    if (m_bDeleteImages) {
        // The days field has two conditions: it is enabled only without a remote server, and
        // editable only while images are to be deleted. With deletion off it stays read-only until
        // OnDeleteImagesClicked opens it.
        Enable(ids::DaysToDelete, !m_bUseRemoteServer);
        SetReadOnly(ids::DaysToDelete, false);
    }
    // 8.
    UpdateData(FALSE);
}

void CGeneralSettingsDlg::ReadSettings()
{
    CPhotoStationApp* app = GetApp();
    for (const Setting& s : kSettings) {
        if (s.kind == Kind::Text)
            this->*s.text = app->GetSettingString(s.section, s.key, s.textDefault);
        else
            this->*s.number = app->GetSettingInt(s.section, s.key, s.numberDefault);
    }
    // Comes after the loop because it depends on m_bUseRemoteServer. The values themselves are not
    // shown yet; the caller does that with UpdateData(FALSE).
    EnableArchiveControls();
}

void CGeneralSettingsDlg::WriteSettings()
{
    // Stores the fields, not the controls, so UpdateData(TRUE) has to come first, as in OnOK.
    CPhotoStationApp* app = GetApp();
    for (const Setting& s : kSettings) {
        if (s.kind == Kind::Text)
            app->WriteProfileString(s.section, s.key, this->*s.text);
        else
            app->WriteProfileInt(s.section, s.key, this->*s.number);
    }
}

void CGeneralSettingsDlg::OnOK()
{
    // Nothing is written from the locked, empty form: "Salva" is enabled only once unlocked.
    if (!m_bUnlocked) return;
    // The order matters: controls into fields, fields into the store, and only then the
    // application's reload, which would otherwise get the old values. CDialog::OnOK is not called,
    // which keeps the dialog open.
    UpdateData(TRUE);
    WriteSettings();
    GetApp()->LoadSettings();
}

void CGeneralSettingsDlg::EnableArchiveControls()
{
    for (int id : {ids::DeleteImages, ids::DaysToDelete, ids::BackupTime})
        Enable(id, !m_bUseRemoteServer);
}

void CGeneralSettingsDlg::OnDeleteImagesClicked()
{
    // Asks the box itself, which Qt has already toggled when clicked arrives; m_bDeleteImages
    // still holds the earlier state until the next UpdateData(TRUE).
    if (auto* box = GetDlgItem<QCheckBox>(ids::DeleteImages))
        SetReadOnly(ids::DaysToDelete, !box->isChecked());
}

void CGeneralSettingsDlg::OnUseServerClicked()
{
    // Brings the box's new state into m_bUseRemoteServer, which EnableArchiveControls reads.
    UpdateData(TRUE);
    EnableArchiveControls();
}

void CGeneralSettingsDlg::OnBrowse(std::string& field)
{
    CDirectoryPicker picker(this);
    if (picker.DoModal() != IDOK) return;
    // The field refers to one of the dialog's path members, so it is set between the two calls.
    // Set earlier, it would be overwritten by the old text of its edit; without the first call,
    // the second would undo unsaved edits in the other controls. Cancelling the picker changes
    // nothing.
    UpdateData(TRUE);
    field = picker.GetFolder();
    UpdateData(FALSE);
}

void CGeneralSettingsDlg::OnPrintFormats()
{
    CPrintFormatsDlg(this).DoModal();
}

void CGeneralSettingsDlg::SetReadOnly(int id, bool readOnly)
{
    // Acts on line edits only; the id of another kind of control is ignored. A read-only edit can
    // still be enabled, so this and Enable are set separately.
    if (auto* edit = GetDlgItem<QLineEdit>(id)) edit->setReadOnly(readOnly);
}

void CGeneralSettingsDlg::Enable(int id, bool enable)
{
    // Takes a control of whatever class, and does nothing when the form has none with that id.
    if (QWidget* control = GetDlgItem(id)) control->setEnabled(enable);
}
