#include "imaging/PhotoFile.h"

CPhotoFile::CPhotoFile(const CPhotoFile& other) : m_strPath(other.m_strPath), m_bMakePreview(other.m_bMakePreview) {}

CPhotoFile& CPhotoFile::operator=(const CPhotoFile& other)
{
    m_strPath = other.m_strPath;
    m_bMakePreview = other.m_bMakePreview;
    return *this;
}

void CPhotoFile::Unload()
{
    CSingleLock lock(m_cs);
    if (m_image.IsValid())
    {
        m_image.Destroy();
        m_bLoaded = FALSE;
    }
}
