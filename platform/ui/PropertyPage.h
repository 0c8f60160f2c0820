#pragma once
// CPropertyPage: one page of a property sheet run as a wizard. The sheet shows one page at a time and asks
// the page it leaves (OnKillActive) and the page it comes to (OnSetActive) whether the move may happen. A
// page's controls are addressed by their ids, as a dialog's are.
#include "platform/win/WinTypes.h"

#include <QWidget>

#include <map>

class QEvent;

// The wizard buttons a page can press on its sheet.
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;

class CPropertyPage : public QWidget
{
    Q_OBJECT

public:
    explicit CPropertyPage(int templateId = 0, QWidget* parent = nullptr);

    int GetTemplateId() const { return m_nTemplateId; }

    // FALSE keeps the sheet where it is.
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    // Offered every event meant for the page or one of its controls before anything else; TRUE swallows it.
    virtual BOOL PreTranslateMessage(QObject* target, QEvent* event);

    QWidget* GetDlgItem(int id) const;
    template <class T> T* GetDlgItem(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    void AddDlgItem(int id, QWidget* control);

    // True when the object is the page or lies inside it.
    bool Owns(const QObject* target) const;

private:
    int m_nTemplateId;
    std::map<int, QWidget*> m_items;
};
