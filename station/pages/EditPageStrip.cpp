// The edit page's strip of four items of the current category, and the moves between items, categories and
// selected photos.
#include "archive/FotoInfo.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/StaticText.h"
#include "station/pages/EditPage.h"
#include "station/pages/EditPagePeers.h"

#include <algorithm>
#include <type_traits>

using namespace edit_page;

namespace {

// The size asked for by ShowStrip, both for rendered layouts and for picture files.
constexpr int kThumbnailSize = 128;
const char kNoCategory[] = "Nessuna categoria";

// The resource list behind a mode's strip: frames, backgrounds and icons are pictures, texts are captions.
template <class Visit> void WithResourceList(CMainSheet& sheet, int mode, Visit visit)
{
    switch (mode) {
    case kModeFrames:
        visit(sheet.m_listFrames);
        break;
    case kModeBackgrounds:
        visit(sheet.m_listBackgrounds);
        break;
    case kModeIcons:
        visit(sheet.m_listIcons);
        break;
    case kModeTexts:
        visit(sheet.m_listTexts);
        break;
    default:
        break;
    }
}

// The number of categories and the current one of a mode's list, -1 when there is none.
struct Categories
{
    int count = 0;
    int current = -1;
    int items = 0; // in the current one
};

// Gives one view of both sources, the layout catalogue and the resource lists. In crop mode the
// defaults remain: no categories, current -1, no items. The current index is passed on unchecked,
// so callers compare it with count before indexing, while items stays 0 when it is out of range.
Categories CategoriesOf(CMainSheet& sheet, int mode)
{
    Categories c;
    if (mode == kModeLayouts) {
        CLayoutCatalog& catalog = sheet.m_layoutCatalog;
        c.count = catalog.GetGroupCount();
        c.current = catalog.m_nCurrentGroup;
        if (c.current >= 0 && c.current < c.count) c.items = catalog.GetItemCount(c.current);
        return c;
    }
    WithResourceList(sheet, mode, [&c](auto& list) {
        CSingleLock lock(list.m_cs);
        c.count = list.m_categories.GetSize();
        c.current = list.m_nCurrent;
        if (c.current >= 0 && c.current < c.count)
            c.items = static_cast<int>(list.m_categories[c.current].m_items.size());
    });
    return c;
}

// Stores the index without a range check; StepCategory wraps it beforehand. In crop mode nothing
// is stored.
void SetCurrentCategory(CMainSheet& sheet, int mode, int category)
{
    if (mode == kModeLayouts) {
        sheet.m_layoutCatalog.m_nCurrentGroup = category;
        return;
    }
    WithResourceList(sheet, mode, [category](auto& list) {
        CSingleLock lock(list.m_cs);
        list.m_nCurrent = category;
    });
}

} // namespace

void CEditPage::ShowCategoryName()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet || !m_labelCategory) return;
    // This text stays when the mode has no valid current category, which includes crop.
    std::string name = kNoCategory;
    const Categories c = CategoriesOf(*sheet, m_nMode);
    if (c.current >= 0 && c.current < c.count) {
        if (m_nMode == kModeLayouts)
            name = sheet->m_layoutCatalog.m_groups[c.current].m_strName;
        else
            WithResourceList(*sheet, m_nMode, [&name, &c](auto& list) {
                CSingleLock lock(list.m_cs);
                name = list.m_categories[c.current].m_strName;
            });
    }
    m_labelCategory->SetCaption(name);
}

void CEditPage::ShowStrip()
{
    CMainSheet* sheet = GetMainSheet();
    const int list = FirstItemIndex(m_nMode);
    if (!sheet || list == -1) return;
    const Categories c = CategoriesOf(*sheet, m_nMode);
    for (int k = 0; k < kStripSlots; ++k) {
        CImageHolder* holder = m_stripHolders[k];
        if (!holder) continue;
        const int item = m_firstItem[list] + k;
        // Every slot is emptied before the range test, so slots past the end show nothing. With
        // three items and the first at 0, slot 3 maps to item 3 and stays blank.
        holder->SetImage(nullptr);
        holder->SetCaption("");
        holder->SetSelected(FALSE);
        if (c.current < 0 || c.current >= c.count || item < 0 || item >= c.items) continue;
        if (m_nMode == kModeLayouts) {
            holder->SetImage(
                sheet->m_layoutCatalog.GetItem(c.current, item).GetRenderedImage(kThumbnailSize));
        } else if (m_nMode == kModeTexts) {
            CSingleLock lock(sheet->m_listTexts.m_cs);
            const CCaptionText& text =
                sheet->m_listTexts.m_categories[c.current].m_items[static_cast<size_t>(item)];
            std::string caption = text.m_strText;
            // Works on a copy, turning "A\r\nB" into "A\nB" for display; the stored caption keeps
            // its carriage returns for OnStripItem.
            caption.erase(std::remove(caption.begin(), caption.end(), '\r'), caption.end());
            holder->SetCaption(caption);
            holder->SetAlignment(static_cast<short>(text.m_nAlign));
        } else {
            WithResourceList(*sheet, m_nMode, [&](auto& resources) {
                CSingleLock lock(resources.m_cs);
                auto& file = resources.m_categories[c.current].m_items[static_cast<size_t>(item)];
                // The lambda is also compiled for lists whose elements are not CPhotoFile, and if
                // constexpr drops the GetImage call for those.
                if constexpr (std::is_same_v<std::decay_t<decltype(file)>, CPhotoFile>)
                    holder->SetImage(file.GetImage(kThumbnailSize));
            });
        }
    }
}

// Changes the category and its label but does not redraw the strip; callers finish with ShowStrip.
void CEditPage::StepCategory(int step)
{
    CMainSheet* sheet = GetMainSheet();
    const int list = FirstItemIndex(m_nMode);
    if (!sheet || list == -1) return;
    // The old position belongs to the category being left, so the new one starts at its first
    // item. OnStripBack overwrites this afterwards.
    m_firstItem[list] = 0;
    const Categories c = CategoriesOf(*sheet, m_nMode);
    // Adding count before the second remainder keeps the index from going negative, as % in C++
    // keeps the sign. With five categories, stepping back from 0 gives -1, then 4, and stepping on
    // from 4 gives 0. The count test avoids a division by zero.
    if (c.count > 0) SetCurrentCategory(*sheet, m_nMode, ((c.current + step) % c.count + c.count) % c.count);
    ShowCategoryName();
}

void CEditPage::OnCategoryNext(Qt::KeyboardModifiers modifiers)
{
    OnCategoryStep(+1, modifiers);
}

void CEditPage::OnCategoryPrev(Qt::KeyboardModifiers modifiers)
{
    OnCategoryStep(-1, modifiers);
}

void CEditPage::OnCategoryStep(int step, Qt::KeyboardModifiers modifiers)
{
    // With Ctrl the buttons move through the selected photos instead.
    if (modifiers & Qt::ControlModifier) return StepSelected(step < 0 ? TRUE : FALSE);
    if (m_nMode == kModeCrop) return;
    // The group changes first, so that OnApplyDefault below takes item 0 of the new group.
    StepCategory(step);
    if (m_nMode == kModeLayouts) {
        // A photo whose layout is still a default one takes the new group's default.
        SaveCurrentPhoto();
        CFotoInfo current;
        IPhotoSelection* selection = Selection();
        // With TRUE the comparison is against the default layout, so a photo with a layout of its
        // own keeps it when the operator only browses groups.
        if (selection && !selection->IsCurrentPhotoChanged(current, TRUE)) OnApplyDefault();
    }
    ShowStrip();
}

void CEditPage::OnStripForward()
{
    CMainSheet* sheet = GetMainSheet();
    const int list = FirstItemIndex(m_nMode);
    if (!sheet || list == -1) return;
    const int first = m_firstItem[list] + 1;
    // Moves on by one item only while four remain to fill the strip. With five items the first
    // goes from 0 to 1, since 5 - 1 = 4. The next press leaves 5 - 2 = 3 and steps to the next
    // category.
    if (CategoriesOf(*sheet, m_nMode).items - first < kStripSlots) {
        // Saved layouts stay put; the other lists go on to the next category.
        if (m_nMode != kModeLayouts) StepCategory(+1);
    } else {
        m_firstItem[list] = first;
    }
    ShowStrip();
}

void CEditPage::OnStripBack()
{
    CMainSheet* sheet = GetMainSheet();
    const int list = FirstItemIndex(m_nMode);
    if (!sheet || list == -1) return;
    const int first = m_firstItem[list] - 1;
    if (first >= 0) {
        m_firstItem[list] = first;
    } else if (m_nMode != kModeLayouts) {
        // The previous category's last four.
        StepCategory(-1);
        // Counted after StepCategory, so items is that of the category just entered. Ten items
        // give a first item of 6, showing 6 to 9; three items would give -1, which is raised to 0.
        m_firstItem[list] = std::max(CategoriesOf(*sheet, m_nMode).items - kStripSlots, 0);
    }
    ShowStrip();
}

void CEditPage::OnStripItem(int slot, Qt::KeyboardModifiers modifiers)
{
    CMainSheet* sheet = GetMainSheet();
    const int list = FirstItemIndex(m_nMode);
    if (!sheet || list == -1) return;
    const Categories c = CategoriesOf(*sheet, m_nMode);
    // Turns the slot into an index within the category: slot 3 with the first item at 2 is item 5.
    // A click on a blank slot falls outside the range and is ignored.
    const int item = m_firstItem[list] + slot;
    if (c.current < 0 || c.current >= c.count || item < 0 || item >= c.items) return;

    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (m_nMode) {
    case kModeLayouts: {
        // A copy, so with Ctrl the editor's layout is written into this local object and reaches
        // the catalogue only through StoreLayout. Shift is tested before Ctrl and wins when both
        // are held.
        CStoredLayout layout = sheet->m_layoutCatalog.GetItem(c.current, item);
        if (shift) {
            // The group's built-in default stays.
            if (item != 0) sheet->m_layoutCatalog.DeleteLayout(item);
        } else if (ctrl) {
            sheet->SaveLayoutToRecord(layout, TRUE);
            sheet->m_layoutCatalog.StoreLayout(layout);
        } else {
            ApplyLayout(layout);
        }
        ShowStrip();
        // Returns past the final DrawPreview, because ApplyLayout draws for itself and the other
        // two branches change the catalogue.
        return;
    }
    case kModeTexts: {
        CCaptionText text;
        {
            CSingleLock lock(sheet->m_listTexts.m_cs);
            text = sheet->m_listTexts.m_categories[c.current].m_items[static_cast<size_t>(item)];
        }
        sheet->SetText(text.m_strText, text.m_nAlign);
        m_nAlign = text.m_nAlign;
        m_strCaption = text.m_strText;
        ShowAlignment();
        SetCaptionField(text.m_strText);
        break;
    }
    default: {
        std::string file;
        WithResourceList(*sheet, m_nMode, [&](auto& resources) {
            CSingleLock lock(resources.m_cs);
            file = resources.m_categories[c.current].m_items[static_cast<size_t>(item)].m_strPath;
        });
        if (m_nMode == kModeFrames)
            sheet->SetFrameImage(file);
        else if (m_nMode == kModeBackgrounds)
            sheet->SetBackgroundImage(file);
        else
            sheet->SetIconImage(file);
        break;
    }
    }
    DrawPreview();
}

// The order matters: the layout is loaded, its font applied, the picture rendered and only then
// drawn.
void CEditPage::ApplyLayout(const CLayoutPhoto& layout)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return;
    sheet->LoadLayoutFromRecord(layout);
    sheet->ApplyFontChange();
    sheet->Render(2, FALSE);
    DrawPreview();
}

// Casts across from the sheet's photo source to the selection interface. The result is null
// without a sheet, without a source, or when the source does not implement IPhotoSelection, so
// each caller tests it.
IPhotoSelection* CEditPage::Selection() const
{
    CMainSheet* sheet = GetMainSheet();
    return sheet ? dynamic_cast<IPhotoSelection*>(sheet->m_pCurrentPhoto) : nullptr;
}

void CEditPage::SaveCurrentPhoto()
{
    if (IPhotoSelection* selection = Selection()) selection->SaveCurrentPhoto();
}

void CEditPage::StepSelected(BOOL backward)
{
    IPhotoSelection* selection = Selection();
    if (!selection) return;
    // Saved before the move, because the move puts another photo's layout into the editor.
    selection->SaveCurrentPhoto();
    if (backward)
        selection->PrevSelected();
    else
        selection->NextSelected();
    ShowCounterAndDraw();
}
