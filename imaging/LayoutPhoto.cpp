/*
 * Fills a photo's print settings from defaults or from a table row, then turns them into one held
 * image, m_image, which is either the plain photo or the rendered print. Prepare fills that image
 * without locking; GetRenderedImage takes m_cs first and calls it when nothing is held. Changing
 * the settings does not drop a held image, so a print with new settings needs Prepare(TRUE, ...).
 */
#include "imaging/LayoutPhoto.h"

#include "imaging/ImageFileType.h"
#include "platform/share/PathMapper.h"
#include "platform/win/Files.h"
#include "station/App.h"

#include <algorithm>

CLayoutPhoto::CLayoutPhoto()
{
    // Reads the default aspect ratio from the application object, which must therefore exist
    // before the first CLayoutPhoto.
    ResetLayout();
}

void CLayoutPhoto::ResetLayout()
{
    m_strFgImageName.clear();
    m_strBgImageName.clear();
    m_strIconImageName.clear();
    m_fAspectRatio = GetApp()->GetDefaultAspectRatio();
    m_nImageX = m_nImageY = 0;
    // Zoom 0 is 1.02^0 = 1: the crop's height is printed at exactly the print's height.
    m_nZoom = m_nRotation = 0;
    // After normalising, a rectangle that holds any photo: no crop.
    m_nCropLeft = -32767;
    m_nCropTop = -32767;
    m_nCropRight = 32767;
    m_nCropBottom = 32767;
    m_nRed = m_nGreen = m_nBlue = 0;
    m_nContrast = m_nBrightness = m_nSaturation = 0;
    m_nIconX = m_nIconY = m_nIconZoom = m_nIconRotation = 0;
    m_nTextX = m_nTextY = m_nTextZoom = m_nTextRotation = 0;
    m_nFontStyle = 0;
    m_strFontName = "Times New Roman";
    m_strText.clear();
    m_nTextAlign = 0;
    m_crTextColor = RGB(0, 0, 0);
    m_nPrintLayout = 0;
}

CLayoutPhoto CLayoutPhoto::SetFromFotoSet(const IPhotoRow& row)
{
    m_strPath = MakeArchivePhotoPath(GetApp()->m_strDatabasePath, row.GetText("OPERATORE"),
                                     row.GetLong("RULLINO"), row.GetText("NOME_FILE"));
    SetLayoutFromRow(row);
    return *this;
}

// m_nPrintLayout and m_strPath keep their earlier values.
void CLayoutPhoto::SetLayoutFromRow(const IPhotoRow& row)
{
    auto number = [&row](const char* column) { return static_cast<int>(row.GetLong(column)); };
    m_strFgImageName = row.GetText("FG_IMAGE_NAME");
    m_strBgImageName = row.GetText("BG_IMAGE_NAME");
    m_strIconImageName = row.GetText("ICON_IMAGE_NAME");
    m_fAspectRatio = row.GetSingle("ASPECT_RATIO");
    m_nImageX = number("IMAGEX");
    m_nImageY = number("IMAGEY");
    m_nZoom = number("ZOOM");
    m_nRotation = number("ROTATION");
    m_nCropLeft = number("CROPLEFT");
    m_nCropTop = number("CROPTOP");
    m_nCropRight = number("CROPRIGHT");
    m_nCropBottom = number("CROPBOTTOM");
    m_nRed = number("RED");
    m_nGreen = number("GREEN");
    m_nBlue = number("BLUE");
    m_nContrast = number("CONTRAST");
    m_nBrightness = number("BRIGHTNESS");
    m_nSaturation = number("SATURATION");
    m_nIconX = number("ICONX");
    m_nIconY = number("ICONY");
    m_nIconZoom = number("ICONZOOM");
    m_nIconRotation = number("ICONROTATION");
    m_nTextX = number("TEXTX");
    m_nTextY = number("TEXTY");
    m_nTextZoom = number("TEXTZOOM");
    m_nTextRotation = number("TEXTROTATION");
    m_nFontStyle = number("FONTSTYLE");
    m_strFontName = row.GetText("FONTNAME");
    m_strText = row.GetText("TEXT");
    m_nTextAlign = number("TEXTALIGN");
    m_crTextColor = static_cast<COLORREF>(row.GetLong("TEXTCOLOR"));
}

std::string MakeArchivePhotoPath(const std::string& databasePath, const std::string& strOperator, long nRoll,
                                 const std::string& strFileName)
{
    // The roll, a number, cannot carry a separator. "/db/", "op1", 12 and "a.jpg" give
    // "/db/images/op1/12/a.jpg", so databasePath must end with a slash.
    if (!fp::IsSafePathComponent(strOperator) || !fp::IsSafePathComponent(strFileName)) return {};
    return databasePath + "images/" + strOperator + "/" + std::to_string(nRoll) + "/" + strFileName;
}

void CLayoutPhoto::Prepare(BOOL bRender, int nSize)
{
    if (bRender) {
        // nSize 0: the photo file's own long side, the sources read at full size. A file that cannot be
        // probed gives size 0 and no print.
        int size = nSize;
        if (size == 0) {
            int width = 0, height = 0;
            if (GetImageFileSize(MakeLocalPath(m_strPath), width, height)) size = std::max(width, height);
        }
        // For a 3000 x 2000 photo and nSize 0 this is Render(3000, m_image, 0); passing size as
        // the last argument too would bound the sources at 3000.
        Render(size, m_image, nSize);
        m_bLoaded = m_image.IsValid();
        return;
    }
    // A held print counts too: asking for the plain photo does not replace it, and m_bLoaded stays
    // as it was.
    if (m_image.IsValid()) return;
    const std::string local = MakeLocalPath(m_strPath);
    m_bLoaded = nSize != 0 ? m_image.LoadWithPreview(local, 0, m_bMakePreview, nSize, TRUE)
                           : m_image.Load(local, 0, 1);
}

BOOL CLayoutPhoto::IsPrepared()
{
    CSingleLock lock(m_cs);
    return m_image.IsValid();
}

CImage* CLayoutPhoto::GetRenderedImage(int nSize)
{
    // Kept through the rendering, so a second thread waits and then finds the image instead of
    // rendering it again.
    CSingleLock lock(m_cs);
    if (!m_image.IsValid()) Prepare(TRUE, nSize);
    return m_image.IsValid() ? &m_image : nullptr;
}
