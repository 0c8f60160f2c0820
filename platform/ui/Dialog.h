#pragma once
// The base of the station's dialogs: a modal window whose controls are addressed by their ids, painted in the
// process-wide dialog colours. Enter ends it through OnOK, Esc and the window's close through OnCancel.
#include "platform/win/WinTypes.h"

#include <QDialog>

#include <map>

class CDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CDialog(QWidget* parent = nullptr);

    // Runs OnInitDialog, then the modal loop; returns the value given to EndDialog.
    int DoModal();
    void EndDialog(int result);

    QWidget* GetDlgItem(int id) const;
    template <class T> T* GetDlgItem(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    void AddDlgItem(int id, QWidget* control);

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // Centres the dialog over its owner: the parent's window, else the active window, else the primary
    // screen. A dialog without a parent is kept above that owner.
    void CenterWindow();

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::map<int, QWidget*> m_items;
};
