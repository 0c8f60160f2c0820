#pragma once
// A picture file name with its image, loaded on demand under a lock of its own. It is the item of the frame,
// background and icon lists and the base of every photo with a layout.
#include "imaging/Image.h"
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <string>

class CPhotoFile
{
public:
    CPhotoFile() = default;
    virtual ~CPhotoFile() = default;
    // Copies carry the path and the make-preview flag, never the image: a copy loads its own on demand.
    CPhotoFile(const CPhotoFile& other);
    // Leaves the held image in place: a new path shows only after Unload.
    CPhotoFile& operator=(const CPhotoFile& other);

    // The item interface of the resource lists.
    void SetMakePreview(BOOL bMakePreview) { m_bMakePreview = bMakePreview; }
    // Loads a bounded image (from the preview trailer where there is one) unless an image is held, whatever
    // its size.
    void Load(int nMaxSide);

    void Unload();
    // The held image's size, loading it at 128 on the long side when none is held.
    int GetWidth();
    int GetHeight();
    // The held image, loaded at nMaxSide first when none is held; null when it cannot be loaded.
    CImage* GetImage(int nMaxSide);
    CImage* GetImageObject() { return &m_image; }

    std::string m_strPath;
    CImage m_image;
    CCriticalSection m_cs; // guards m_image
    BOOL m_bMakePreview = FALSE;
    BOOL m_bLoaded = FALSE; // result of the last load or render
};
