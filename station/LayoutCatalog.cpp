/*
 * Holds saved layouts in memory by orientation and passes changes on through each item's own Save
 * and Delete. Load rebuilds both groups and selects the first. Storing and deleting then work on
 * the current group, whose index they use unchecked, so Load has to come first.
 */
#include "station/LayoutCatalog.h"

#include "archive/DatabaseAccess.h"
#include "archive/LayoutSet.h"
#include "station/App.h"

namespace {

// The portrait default: a photo turned by a quarter turn and shrunk to fit the portrait sheet.
constexpr int kPortraitZoom = -20;
constexpr int kPortraitRotation = 157;

LayoutGroup MakeGroup(const char* name, float fAspectRatio)
{
    LayoutGroup group{name, {CStoredLayout()}};
    group.m_items[0].m_fAspectRatio = fAspectRatio;
    return group;
}

} // namespace

void CLayoutCatalog::Load()
{
    // 1.
    const float ratio = GetApp()->GetDefaultAspectRatio();
    m_groups.clear();
    // The order of these two calls must match kGroupLandscape (0) and kGroupPortrait (1), which
    // index the vector below.
    m_groups.push_back(MakeGroup("Orizzontale", ratio));
    m_groups.push_back(MakeGroup("Verticale", 1.0f / ratio));
    m_groups[kGroupPortrait].m_items[0].m_nZoom = kPortraitZoom;
    m_groups[kGroupPortrait].m_items[0].m_nRotation = kPortraitRotation;

    // 2.-3. An error keeps what was read so far.
    CLayoutSet set;
    RunDbOperation(set, [&] {
        for (set.Open(); !set.IsEOF(); set.MoveNext()) {
            CStoredLayout layout;
            layout.ReadFromSet(set);
            // A square layout, ratio exactly 1.0, counts as landscape; 0.73 goes to portrait.
            const int group = layout.m_fAspectRatio >= 1.0f ? kGroupLandscape : kGroupPortrait;
            m_groups[group].m_items.push_back(layout);
        }
        set.Close();
    });

    // 4.
    m_nCurrentGroup = 0;
}

void CLayoutCatalog::StoreLayout(const CStoredLayout& layout)
{
    std::vector<CStoredLayout>& items = m_groups[m_nCurrentGroup].m_items;
    CStoredLayout* stored = nullptr;
    if (layout.m_nId == -1) {
        // 1.
        items.push_back(layout);
        // Taken only after push_back, which may move the items to new memory.
        stored = &items.back();
    } else {
        // 2.
        for (CStoredLayout& item : items) {
            if (item.m_nId != layout.m_nId) continue;
            item = layout;
            item.Prepare(TRUE, m_nThumbnailSize);
            stored = &item;
            break;
        }
        // An id absent from the current group changes nothing and saves nothing; the other group
        // is not searched.
        if (!stored) return;
    }
    // 3.
    stored->Save();
}

void CLayoutCatalog::DeleteLayout(int index)
{
    std::vector<CStoredLayout>& items = m_groups[m_nCurrentGroup].m_items;
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    // Delete needs the item, so it runs before erase, which moves later items down one index.
    items[index].Delete();
    items.erase(items.begin() + index);
}
