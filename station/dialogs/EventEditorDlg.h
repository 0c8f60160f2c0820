#pragma once
// The event editor: a name field over the archive's events in [ID] order, with buttons that add the name,
// give it to the selected event, delete the selected event and read the list again. Names are typed in
// capitals.
#include "platform/ui/Dialog.h"

#include <string>

class QLineEdit;
class QListWidget;

class CEventEditorDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CEventEditorDlg(QWidget* parent = nullptr);

    QListWidget* m_listEvents = nullptr;
    QLineEdit* m_editEvent = nullptr;
    std::string m_strEvent; // the text of the name field
    int m_nSelected = -1;   // the selected event, -1 for none

protected:
    BOOL OnInitDialog() override;

private:
    // Reads the field and the selection into the members.
    void UpdateData();
    std::string SelectedEvent() const;
    void OnAddEvent();
    void OnRenameEvent();
    void OnDeleteEvent();
    void OnReadEvents();
};
