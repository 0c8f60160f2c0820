#pragma once
// The general settings: most of the station's settings in one form, locked until the unlock word is typed.
// "Salva" writes them all and has the station read its settings again; "Chiudi" leaves them as they were.
#include "platform/ui/Dialog.h"

#include <string>

class QSlider;

class CGeneralSettingsDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CGeneralSettingsDlg(QWidget* parent = nullptr);

    void done(int result) override;

    // "Check": the settings are shown, and may be changed, once the word typed is the unlock word.
    void OnCheckUnlock();
    void ReadSettings();
    void WriteSettings();
    bool IsUnlocked() const { return m_bUnlocked; }

    QSlider* m_sliderPriority = nullptr;
    std::string m_strUnlock;
    std::string m_strPcmciaLabel;
    std::string m_strDaysToDelete;
    BOOL m_bDeleteImages = FALSE;
    std::string m_strApplicationPath;
    std::string m_strDatabasePath;
    BOOL m_bPowerOff = FALSE;
    BOOL m_bStretch = FALSE;
    std::string m_strServerName;
    BOOL m_bUseRemoteServer = FALSE;
    std::string m_strMinX;
    std::string m_strMinY;
    BOOL m_bEnableSecurity = FALSE;
    BOOL m_bManualScan = FALSE;
    int m_nBackupTime = 0;
    int m_nSearchWindow = 0;
    BOOL m_bLaminate = FALSE;
    int m_nSpoolerId = 0;
    BOOL m_bCardDelete = FALSE;
    BOOL m_bAskForEvent = FALSE;
    BOOL m_bUnmountVolume = FALSE;
    BOOL m_bSuppressBorder = FALSE;
    std::string m_strRemoteVideoWall;
    int m_nExportSize = -1;
    BOOL m_bExportProcessed = FALSE;
    std::string m_strSmtpServer;
    BOOL m_bMultiSearch = FALSE;
    std::string m_strSender;
    std::string m_strRecipient;
    int m_nScanDiskPriority = 0;

protected:
    BOOL OnInitDialog() override;
    // "Salva": the dialog stays open.
    void OnOK() override;
    // Enter presses "Check", the default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // TRUE takes the controls' values into the fields, FALSE shows the fields.
    void UpdateData(BOOL bSaveAndValidate);
    void OnDeleteImagesClicked();
    void OnUseServerClicked();
    void OnBrowse(std::string& field);
    void OnPrintFormats();
    // The three archive controls that only a station keeping its own archive uses.
    void EnableArchiveControls();
    void SetReadOnly(int id, bool readOnly);
    void Enable(int id, bool enable);

    bool m_bUnlocked = false;
};
