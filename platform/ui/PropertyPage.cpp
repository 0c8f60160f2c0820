/*
 * Holds the defaults of a page, which let each move happen and each event pass, and a map from ids
 * to controls.
 */
#include "platform/ui/PropertyPage.h"

CPropertyPage::CPropertyPage(int templateId, QWidget* parent) : QWidget(parent), m_nTemplateId(templateId) {}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(QObject*, QEvent*)
{
    return FALSE;
}

QWidget* CPropertyPage::GetDlgItem(int id) const
{
    // An unknown id gives null and adds no entry.
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

void CPropertyPage::AddDlgItem(int id, QWidget* control)
{
    m_items[id] = control;
}

bool CPropertyPage::Owns(const QObject* target) const
{
    // Starts at the target itself, so the page owns itself; null gives false.
    for (const QObject* o = target; o; o = o->parent())
        if (o == this) return true;
    return false;
}
