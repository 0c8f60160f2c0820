#include "archive/PhotoList.h"

#include "archive/DatabaseAccess.h"
#include "archive/FotoSet.h"

CFotoInfo MakeBlankFotoInfo()
{
    CFotoInfo blank;
    blank.m_nId = kBlankFotoId;
    return blank;
}

void CPhotoList::Load(const std::string& strFilter, BOOL bAppend)
{
    if (!bAppend) RemoveAll();
    AppendPhotos(strFilter);
}

void CPhotoList::AppendPhotos(const std::string& strFilter)
{
    CFotoSet set;
    set.m_strFilter = strFilter;
    set.m_strSort = "[DATA],[RULLINO],[CONTATORE]";
    // A new record reads the default layout from the settings: one is made and each row starts from a copy.
    const CFotoInfo fresh;
    RunDbOperation(set, [&] {
        // 1. Open the set unless it is open.
        if (!set.IsOpen()) set.Open();
        // 2. One record per row; GetFotoInfo gives each its path below the images folder.
        for (; !set.IsEOF(); set.MoveNext()) {
            CFotoInfo& info = m_photos.emplace_back(fresh);
            set.GetFotoInfo(info);
            info.m_bSelected = FALSE;
        }
        // 3. Close the set.
        set.Close();
    });
    // The blank record ends the list after an error too: the search page takes the last record for it.
    m_photos.push_back(MakeBlankFotoInfo());
}

void CPhotoList::RemoveAll()
{
    std::lock_guard lock(m_cs);
    std::vector<CFotoInfo>().swap(m_photos);
}

void CPhotoList::RemoveAt(int nIndex, int nCount)
{
    std::lock_guard lock(m_cs);
    m_photos.erase(m_photos.begin() + nIndex, m_photos.begin() + nIndex + nCount);
}
