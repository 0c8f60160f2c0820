#include "station/StoredLayout.h"

#include "archive/DatabaseAccess.h"
#include "archive/LayoutSet.h"

#include <cstdio>

namespace {

std::string IdFilter(LONG nId)
{
    char filter[48];
    std::snprintf(filter, sizeof filter, "[ID] Like %ld", static_cast<long>(nId));
    return filter;
}

} // namespace

void CStoredLayout::ReadFromSet(const CLayoutSet& set)
{
    SetLayoutFromRow(set);
    m_nId = set.m_ID;
    m_strPath.clear();
}

void CStoredLayout::Save()
{
    CLayoutSet set;
    RunDbOperation(set, [&] {
        // 1.
        set.m_strFilter = IdFilter(m_nId);
        set.Open();
        // 2.
        const bool added = set.IsEOF();
        if (added)
            set.AddNew();
        else
            set.Edit();
        // 3.
        set.CopyLayoutFrom(*this);
        set.Update();
        // 4.-5. The key is the one the insert gave back: the table's last row may be another station's, and
        // an engine need not return rows in the order they were added.
        m_nId = added ? set.GetLastInsertId() : set.m_ID;
        set.Close();
    });
}

void CStoredLayout::Delete()
{
    CLayoutSet set;
    RunDbOperation(set, [&] {
        set.m_strFilter = IdFilter(m_nId);
        set.Open();
        if (!set.IsEOF()) set.Delete();
        set.Close();
    });
}
