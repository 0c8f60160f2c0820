// The composition engine's layers: background, frame, icon and photo, each read from its file through the
// path mapper, bounded to 1024 pixels on the long side.
#include "station/MainSheet.h"

#include "imaging/LayoutPhoto.h"
#include "platform/ipl/Ipl.h"
#include "platform/share/PathMapper.h"

namespace {

constexpr int kMaxLoadSide = 1024;
// How the files are read: no alpha; alpha when the file has it; always alpha.
constexpr int kNoAlpha = 0;
constexpr int kAlphaOfFile = 1;
constexpr int kWithAlpha = 2;

BOOL LoadLayer(CImage& image, const std::string& file, int alphaMode, BOOL bMakePreview)
{
    return image.LoadWithPreview(MakeLocalPath(file), alphaMode, bMakePreview, kMaxLoadSide, TRUE);
}

void PreMultiply(CImage& image)
{
    if (image.HasAlpha()) iplPreMultiplyAlpha(image.GetIplImage(), -1);
}

// An empty name turns the layer off. A file that loads becomes the layer, its alpha premultiplied; one that
// does not keeps the name the layer had.
BOOL SetLayer(CImage& image, std::string& name, const std::string& file, int alphaMode)
{
    if (file.empty()) {
        image.Destroy();
        name.clear();
        return FALSE;
    }
    if (!LoadLayer(image, file, alphaMode, FALSE)) return FALSE;
    PreMultiply(image);
    name = file;
    return TRUE;
}

} // namespace

BOOL CMainSheet::SetBackgroundImage(const std::string& file)
{
    const BOOL loaded = SetLayer(m_imgBackgroundSrc, m_strBackgroundName, file, kNoAlpha);
    Render(1, FALSE);
    return loaded;
}

BOOL CMainSheet::SetFrameImage(const std::string& file)
{
    const BOOL loaded = SetLayer(m_imgFrameSrc, m_strFrameName, file, kWithAlpha);
    if (loaded) {
        m_imgFrameSrc.ResetROI();
        m_imgFrame.ResetROI();
        m_imgFrameSrc.ResizeTo(m_imgFrame);
    }
    UpdatePositionRanges();
    Render(1, FALSE);
    return loaded;
}

BOOL CMainSheet::SetIconImage(const std::string& file)
{
    const BOOL loaded = SetLayer(m_imgIconSrc, m_strIconName, file, kWithAlpha);
    UpdatePositionRanges();
    Render(5, FALSE);
    return loaded;
}

// The photo layer is on exactly while its name is set: a photo that does not load leaves no picture behind,
// neither its own nor the one before it.
BOOL CMainSheet::LoadPhotoSource(BOOL bMakePreview)
{
    if (!m_strPhotoName.empty() && LoadLayer(m_imgPhotoSrc, m_strPhotoName, kAlphaOfFile, bMakePreview)) {
        PreMultiply(m_imgPhotoSrc);
        return TRUE;
    }
    m_strPhotoName.clear();
    m_imgPhotoSrc.Destroy();
    m_imgPhoto.Destroy();
    return FALSE;
}

BOOL CMainSheet::SetPhotoFromRecord(CLayoutPhoto& record)
{
    m_strPhotoName = record.m_strPath;
    const BOOL loaded = LoadPhotoSource(FALSE);
    LoadLayoutFromRecord(record);
    // The corners may have been brought into the photo's range. Without a photo there is no range of its
    // own to bring them into, and the record keeps its crop.
    if (loaded) {
        record.m_nCropLeft = m_spinPosX.GetValue(kLayerCropFirst);
        record.m_nCropTop = m_spinPosY.GetValue(kLayerCropFirst);
        record.m_nCropRight = m_spinPosX.GetValue(kLayerCropSecond);
        record.m_nCropBottom = m_spinPosY.GetValue(kLayerCropSecond);
    }
    ApplyFontChange();
    Render(2, FALSE);
    return loaded;
}

BOOL CMainSheet::ReloadPhoto()
{
    const BOOL loaded = LoadPhotoSource(TRUE);
    ApplyFontChange();
    Render(2, FALSE);
    return loaded;
}
