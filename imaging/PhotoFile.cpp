#include "imaging/PhotoFile.h"

#include "platform/share/PathMapper.h"

CPhotoFile::CPhotoFile(const CPhotoFile& other)
    : m_strPath(other.m_strPath), m_bMakePreview(other.m_bMakePreview)
{
}

CPhotoFile& CPhotoFile::operator=(const CPhotoFile& other)
{
    m_strPath = other.m_strPath;
    m_bMakePreview = other.m_bMakePreview;
    return *this;
}

void CPhotoFile::Unload()
{
    CSingleLock lock(m_cs);
    if (m_image.IsValid()) {
        m_image.Destroy();
        m_bLoaded = FALSE;
    }
}

void CPhotoFile::Load(int nMaxSide)
{
    CSingleLock lock(m_cs);
    if (!m_image.IsValid())
        m_bLoaded = m_image.LoadWithPreview(MakeLocalPath(m_strPath), 0, m_bMakePreview, nMaxSide, TRUE);
}

// The size queries and GetImage test for a held image under the lock too (it is recursive), so they are safe
// to call while a loader thread works on the same item.
int CPhotoFile::GetWidth()
{
    CSingleLock lock(m_cs);
    if (!m_image.IsValid()) Load(128);
    return m_image.GetWidth();
}

int CPhotoFile::GetHeight()
{
    CSingleLock lock(m_cs);
    if (!m_image.IsValid()) Load(128);
    return m_image.GetHeight();
}

CImage* CPhotoFile::GetImage(int nMaxSide)
{
    CSingleLock lock(m_cs);
    if (!m_image.IsValid()) Load(nMaxSide);
    return m_image.IsValid() ? &m_image : nullptr;
}
