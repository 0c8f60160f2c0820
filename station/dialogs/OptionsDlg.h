#pragma once
// The options: one button per administrative task, each opening its dialog over this one, and the reset of
// the roll counter.
#include "platform/ui/Dialog.h"

class COptionsDlg : public CDialog
{
    Q_OBJECT

public:
    explicit COptionsDlg(QWidget* parent = nullptr);

    void done(int result) override;

    void OnRollSettings();
    void OnResetCounter();
    void OnReport();
    void OnStatistics();
    void OnRecoverRoll();
    void OnEventEditor();
    void OnBackup();

protected:
    BOOL OnInitDialog() override;
};
