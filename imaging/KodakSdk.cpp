#include "imaging/KodakSdk.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "platform/camera/CameraImageFile.h"

namespace {

constexpr int kBandRows = 32;

} // namespace

BOOL CKodakSdk::GetImageSize(const std::string& path, int& width, int& height)
{
    camera::CameraImageFile file;
    m_nStatus = file.Open(path);
    if (m_nStatus != camera::kStatusOk) return FALSE;
    m_nStatus = file.SetRotateType(0);
    const camera::ImageInfo info = file.GetInfo();
    file.Close();
    if (m_nStatus != camera::kStatusOk) return FALSE;
    width = info.width;
    height = info.height;
    return TRUE;
}

BOOL CKodakSdk::LoadImageFile(const std::string& name, CImage& target, int alphaMode, int step)
{
    // 1. Open the file.
    camera::CameraImageFile file;
    m_nStatus = file.Open(m_strFolder + name);
    if (m_nStatus != camera::kStatusOk) return FALSE;

    // 2. No rotation; the output window is the whole image.
    m_nStatus = file.SetRotateType(0);
    const camera::ImageInfo info = file.GetInfo();

    // 3. The target, filled with 0. A size no image holds, or a step below 1, is not read: the SDK's
    // sub-sampling would refuse it too.
    if (step < 1 || !IsPictureSize(info.width / step, info.height / step)) {
        m_nStatus = camera::kStatusBadParameter;
        return FALSE;
    }
    const BOOL bAlpha = alphaMode == 2 ? TRUE : FALSE;
    if (!target.Create(info.width / step, info.height / step, bAlpha, TRUE, 0)) {
        m_nStatus = camera::kStatusNoMemory;
        return FALSE;
    }

    // 4. Sub-sampling, the pixel type, the window, and pad bytes that put the rows in the target's stride.
    m_nStatus = file.SetSubSample(step);
    m_nStatus = file.SetImageType(bAlpha ? camera::kImageTypeBgra : camera::kImageTypeBgr);
    m_nStatus = file.SetOutputWindow(0, 0, info.width, info.height);
    const int pixelBytes = bAlpha ? 4 : 3;
    m_nStatus = file.SetImagePadBytes(target.GetRowBytes() - target.GetWidth() * pixelBytes);

    // 5. No colour management: the layer renders the camera's own colours.
    // 6. The picture in bands of 32 rows from the target's row 0 up, the top row first.
    const std::size_t rowBytes = std::size_t(target.GetRowBytes());
    m_nStatus = file.GetImage(
        target.GetRow(0), kBandRows, [rowBytes](BYTE* band, int rows) { return band + rowBytes * rows; },
        [](int message) {
            return message >= camera::kProgressStart && message <= camera::kProgressEnd ? 1 : 0;
        });

    // 7. Row 0 is the picture's bottom row.
    target.Mirror(0);

    // 8. Close the image.
    file.Close();
    return m_nStatus == camera::kStatusOk ? TRUE : FALSE;
}
