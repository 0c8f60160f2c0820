#pragma once
// CPhotoList: the photos a search produced, or that a slide show shows, read from [Fotografie] with a filter
// the caller builds. After a load the last record is the blank record, which the search page shows as its
// last tile.
#include "archive/FotoInfo.h"

#include <mutex>
#include <string>
#include <vector>

class CPhotoList
{
public:
    // Empties the list unless appending, then appends the filter's photos.
    void Load(const std::string& strFilter, BOOL bAppend = FALSE);
    // Appends one record per row in date, roll and counter order, then the blank record. The caller
    // serialises loads against readers.
    void AppendPhotos(const std::string& strFilter);
    // Destroys every record, under the lock.
    void RemoveAll();
    void RemoveAt(int nIndex, int nCount = 1);
    void Add(const CFotoInfo& info) { m_photos.push_back(info); }

    int GetSize() const { return static_cast<int>(m_photos.size()); }
    CFotoInfo& operator[](int nIndex) { return m_photos[nIndex]; }
    const CFotoInfo& operator[](int nIndex) const { return m_photos[nIndex]; }

    // Guards emptying the list and removing records from it.
    std::recursive_mutex m_cs;

private:
    std::vector<CFotoInfo> m_photos;
};

// The blank record: a print without an archive photo.
CFotoInfo MakeBlankFotoInfo();
