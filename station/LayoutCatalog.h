#pragma once
// The saved layouts, held in two groups, landscape and portrait, each opened by a built-in layout that is
// never stored. The edit page reads and sets the groups and the current group directly.
#include "station/StoredLayout.h"

#include <string>
#include <vector>

struct LayoutGroup
{
    std::string m_strName;
    std::vector<CStoredLayout> m_items;
};

class CLayoutCatalog
{
public:
    static constexpr int kGroupLandscape = 0;
    static constexpr int kGroupPortrait = 1;

    // Builds the two groups and fills them from [Layout].
    void Load();
    // Stores the layout into the current group and the table: a new one (m_nId -1) is appended, a stored
    // one replaces the item with its m_nId.
    void StoreLayout(const CStoredLayout& layout);
    // Removes item index of the current group and its row; nothing for an index outside the group.
    void DeleteLayout(int index);

    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    int GetItemCount(int group) const { return static_cast<int>(m_groups[group].m_items.size()); }
    CStoredLayout& GetItem(int group, int index) { return m_groups[group].m_items[index]; }

    std::vector<LayoutGroup> m_groups;
    int m_nCurrentGroup = -1;
    int m_nThumbnailSize = 128; // the width at which a replaced layout is rendered again
};
