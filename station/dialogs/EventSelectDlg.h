#pragma once
// The event selector: a title and a message over a panel, the archive's events in a combo box (capitals,
// alphabetical, an empty entry first) and the operator's name, over the kiosk's background bitmap. The field
// flags say which of the two the operator may change. The OK picture button (or Enter) takes the choice and
// ends with IDOK; Esc ends with IDCANCEL and leaves event and operator as they were given.
#include "station/dialogs/KioskBoxDlg.h"

#include <string>

class QComboBox;
class QLineEdit;

class CEventSelectDlg : public KioskBoxDlg
{
    Q_OBJECT

public:
    static constexpr DWORD EventField = 1;
    static constexpr DWORD OperatorField = 2;

    explicit CEventSelectDlg(QWidget* parent = nullptr);

    // The initial choice: the first event that begins with it is selected, without regard to case.
    void SetEvent(const std::string& event) { m_strEvent = event; }
    void SetOperator(const std::string& operatorName) { m_strOperator = operatorName; }
    void SetFlags(DWORD flags) { m_nFlags = flags; }
    // After IDOK the chosen event ("" when no entry is selected) and operator; else the given ones.
    const std::string& GetEvent() const { return m_strEvent; }
    const std::string& GetOperator() const { return m_strOperator; }

    QComboBox* m_comboEvent = nullptr;
    std::string m_strEvent;
    QLineEdit* m_editOperator = nullptr;
    std::string m_strOperator;
    DWORD m_nFlags = EventField | OperatorField;

    void done(int result) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
