#pragma once
// The roll settings: prepares a memory card for a photographer. Choosing a drive shows what the card's
// film.ini says; "APPLICA" writes the operator, a newly taken roll number and the event to the card and
// releases it; "EDITOR EVENTI" edits the events.
#include "platform/ui/Dialog.h"

#include <string>

class CCardScanner;
class QComboBox;
class QLineEdit;
class QListWidget;

class CRollSettingsDlg : public CDialog
{
    Q_OBJECT

public:
    // The scanner whose film.ini reader and card drives the dialog uses; none: the main sheet's.
    explicit CRollSettingsDlg(CCardScanner* scanner = nullptr, QWidget* parent = nullptr);

    QComboBox* m_comboEvent = nullptr;
    QListWidget* m_listDrives = nullptr;
    std::string m_strDrive;
    std::string m_strOperator;
    std::string m_strRoll;
    std::string m_strEvent;

    void done(int result) override;

protected:
    BOOL OnInitDialog() override;

private:
    // TRUE takes the controls' values into the fields, FALSE shows the operator and the roll.
    void UpdateData(BOOL bSaveAndValidate);
    void OnSelChangeDrive();
    void OnApply();
    void OnEventEditor();
    CCardScanner* Scanner() const;
    // Whether the drive of `m_strDrive` holds a card to write on.
    bool CardPresent() const;

    CCardScanner* m_pScanner;
    QLineEdit* m_editOperator = nullptr;
    QLineEdit* m_editRoll = nullptr;
};
