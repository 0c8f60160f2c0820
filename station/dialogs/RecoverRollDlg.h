#pragma once
// The roll recovery: registers the pictures of a roll folder of the archive as photo rows again, all of them
// or only today's. "RECUPERA" tells how it went and leaves the dialog open for the next roll.
#include "platform/ui/Dialog.h"

#include <string>

class QCheckBox;
class QLineEdit;

class CRecoverRollDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CRecoverRollDlg(QWidget* parent = nullptr);

    std::string m_strRoll;
    std::string m_strOperator;
    BOOL m_bTodayOnly = FALSE;

    void done(int result) override;

protected:
    BOOL OnInitDialog() override;
    // "RECUPERA".
    void OnOK() override;

private:
    // TRUE takes the controls' values into the fields, FALSE shows the fields.
    void UpdateData(BOOL bSaveAndValidate);

    QLineEdit* m_editRoll = nullptr;
    QLineEdit* m_editOperator = nullptr;
    QCheckBox* m_checkToday = nullptr;
};
