#pragma once
// The resource library: a list of categories (subfolders) of items (files) of one kind - frames, backgrounds,
// icons (CPhotoFile), caption texts (CCaptionText) or sheet templates (CSheetTemplate) - with a loader thread
// that reads every item's thumbnail once, in the background. Items offer SetMakePreview(flag), Load(size) and
// copying.
#include "imaging/SheetTemplate.h"
#include "platform/share/PathMapper.h"
#include "platform/ui/ThreadGate.h"
#include "platform/win/Files.h"
#include "platform/win/NamePattern.h"
#include "platform/win/Sync.h"
#include "platform/win/ThreadPriority.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

template <class T> class CResourceCategory
{
public:
    virtual ~CResourceCategory() = default;

    std::vector<T> m_items;
    std::string m_strName; // the subfolder's name
};

template <class T> class CResourceCategoryArray
{
public:
    void SetSize(int n) { m_data.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    int GetSize() const { return static_cast<int>(m_data.size()); }
    CResourceCategory<T>& operator[](int i) { return m_data[static_cast<size_t>(i)]; }
    const CResourceCategory<T>& operator[](int i) const { return m_data[static_cast<size_t>(i)]; }
    void Add(CResourceCategory<T> category) { m_data.push_back(std::move(category)); }

private:
    std::vector<CResourceCategory<T>> m_data;
};

template <class T> class CResourceList
{
public:
    CResourceList() = default;
    virtual ~CResourceList() = default;
    CResourceList(const CResourceList&) = delete;
    CResourceList& operator=(const CResourceList&) = delete;

    // Appends a category and makes it current.
    void AddCategory(const std::string& name);
    // Appends a copy of the item to the current category.
    void AddItem(const T& item);

    // Fills the list from base (a folder ending with '/'): each subfolder whose name does not begin with '.'
    // is a category, each of its regular files that matches the pattern an item. Sheet templates get the
    // built-in
    // "_default" as the first item of the first category, or a category "Default" of their own when there is
    // none.
    void Scan(const std::string& base, const std::string& pattern);
    // Starts the loader at the lowest priority when the gate admits it; FALSE when it is stopped.
    BOOL StartThumbnailLoader(CThreadGate& gate);
    // The loader: every item of every category, one at a time under the list's lock, until the list's run
    // flag is cleared or the gate stops. The gate is left by whoever started it (the gate's lease).
    static void ThumbnailLoaderProc(CResourceList* list, CThreadGate& gate);

    std::atomic<BOOL> m_bRun{FALSE};
    CCriticalSection m_cs; // held by the loader around each item, and by users while the loader may run
    std::string m_strPattern;
    CResourceCategoryArray<T> m_categories;
    int m_nCurrent = -1;
    int m_nThumbSize = 128;
};

template <class T> void CResourceList<T>::AddCategory(const std::string& name)
{
    CResourceCategory<T> category;
    category.m_strName = name;
    m_categories.Add(std::move(category));
    m_nCurrent = m_categories.GetSize() - 1;
}

template <class T> void CResourceList<T>::AddItem(const T& item)
{
    m_categories[m_nCurrent].m_items.push_back(item);
}

template <class T> void CResourceList<T>::Scan(const std::string& base, const std::string& pattern)
{
    constexpr bool kTemplates = std::is_same_v<T, CSheetTemplate>;
    auto isFolder = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    // Only regular files are items: opening a named pipe or a device would block the loader under the
    // list's lock.
    auto isFile = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    m_strPattern = pattern;
    const std::string local = MakeLocalPath(base);
    for (const std::string& name : fp::ListFolderSorted(local)) {
        if (name[0] == '.' || !isFolder(local + name)) continue;
        AddCategory(name);
        if constexpr (kTemplates) {
            if (m_categories.GetSize() == 1) AddItem(CSheetTemplate(CSheetTemplate::kDefaultName));
        }
        for (const std::string& file : fp::ListFolderSorted(local + name + "/")) {
            if (!isFile(local + name + "/" + file) || !fp::MatchesNamePattern(file, pattern)) continue;
            T item;
            item.m_strPath = base + name + "/" + file;
            AddItem(item);
        }
    }
    if constexpr (kTemplates) {
        if (m_categories.GetSize() == 0) {
            AddCategory("Default");
            AddItem(CSheetTemplate(CSheetTemplate::kDefaultName));
        }
    }
    m_nCurrent = 0;
    m_nThumbSize = 128;
}

template <class T> BOOL CResourceList<T>::StartThumbnailLoader(CThreadGate& gate)
{
    return gate.StartWorker([this, &gate] {
        fp::SetCurrentThreadPriority(THREAD_PRIORITY_LOWEST);
        ThumbnailLoaderProc(this, gate);
    });
}

template <class T> void CResourceList<T>::ThumbnailLoaderProc(CResourceList* list, CThreadGate& gate)
{
    list->m_bRun = TRUE;
    try {
        auto going = [&] { return list->m_bRun && gate.IsRunning(); };
        // Each item is looked up afresh under the lock: the list may be emptied or refilled between two items
        // (at shutdown, at a rescan), and a position kept from before would point into freed items.
        bool more = true;
        for (int c = 0; more && going(); ++c) {
            for (size_t i = 0; going(); ++i) {
                CSingleLock lock(list->m_cs);
                if (!list->m_bRun || c >= list->m_categories.GetSize()) {
                    more = false;
                    break;
                }
                std::vector<T>& items = list->m_categories[c].m_items;
                if (i >= items.size()) break;
                items[i].SetMakePreview(TRUE);
                items[i].Load(list->m_nThumbSize);
            }
        }
    } catch (...) {
        // A damaged item ends this list's thumbnails; the station goes on without them.
    }
    list->m_bRun = FALSE;
}
