// CLayoutPhoto::Render: the finished print of one photo from its layout, the single definition of what a
// print looks like. Drawing order is stacking order: background, photo, frame, icon, caption.
#include "imaging/LayoutPhoto.h"

#include "imaging/CaptionFormat.h"
#include "imaging/ColorMatrix.h"
#include "imaging/GainCurve.h"
#include "imaging/IplLut.h"
#include "platform/gdi/DC.h"
#include "platform/ipl/Ipl.h"
#include "platform/ipl/WorkerPool.h"
#include "platform/share/PathMapper.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>

namespace {

// Beyond this size on the print an element is taken for a damaged row: nothing on a print is that large, and
// the pixel and font arithmetic further on stays far inside its integer range.
constexpr double kMaxElementPixels = 1 << 24;

// Below this many pixels (a thumbnail, a small preview) the picture files are read and made ready in turn:
// their work is shorter than handing it to other threads.
constexpr std::int64_t kSideBySidePixels = 1 << 18;

// 1.02^exponent print heights; false when that is no usable size on a print of printHeight pixels, and the
// element is left out.
bool ElementScale(int exponent, int printHeight, float& scale)
{
    scale = std::pow(1.02f, static_cast<float>(exponent));
    return std::isfinite(scale) && scale > 0 && double(scale) * printHeight <= kMaxElementPixels;
}

// A picture file at full size (nMaxLoadSide 0) or bounded, from its preview trailer where it has one.
bool LoadPicture(CImage& image, const std::string& path, int alphaMode, int nMaxLoadSide)
{
    const std::string local = MakeLocalPath(path);
    if (nMaxLoadSide == 0) return image.Load(local, alphaMode, 1);
    return image.LoadWithPreview(local, alphaMode, FALSE, nMaxLoadSide, TRUE);
}

// 4. Preparation: the crop first, so colour work runs only over it. The image to place is work when it was
// made, else the photo with its crop region.
void PreparePhoto(const CLayoutPhoto& layout, CImage& photo, CImage& work)
{
    const bool alpha = photo.HasAlpha() != 0;
    if (alpha) iplPreMultiplyAlpha(photo.GetIplImage(), -1);
    CFRect crop(layout.m_nCropLeft / 1000.0f, layout.m_nCropTop / 1000.0f, layout.m_nCropRight / 1000.0f,
                layout.m_nCropBottom / 1000.0f);
    crop.Normalize();
    photo.SetROIFromCrop(0, crop);

    const bool twist =
        layout.m_nRed || layout.m_nGreen || layout.m_nBlue || layout.m_nSaturation || layout.m_nBrightness;
    const bool contrast = layout.m_nContrast != 0;
    // A photo with alpha is composited whole (the composite resets its region), so its crop is copied into
    // the working image too: the print crops as the edit page's preview does.
    const RECT roi = photo.GetROIRect();
    if (!(twist || contrast || alpha) ||
        !work.Create(roi.right - roi.left, roi.bottom - roi.top, alpha ? TRUE : FALSE, FALSE))
        return;
    if (twist) {
        ColorMatrix matrix;
        ColorAdjustmentMatrix(layout.m_nRed, layout.m_nGreen, layout.m_nBlue, layout.m_nSaturation,
                              layout.m_nBrightness, matrix);
        photo.ApplyColorTwist(matrix, work);
    } else if (!contrast) {
        iplCopy(photo.GetIplImage(), work.GetIplImage());
    }
    if (contrast) {
        CIplLut lut;
        FillContrastLut((layout.m_nContrast / 100.0f + 1) / 2, lut);
        CIplLut identity;
        IplLUT* luts[4] = {lut.GetLut(), lut.GetLut(), lut.GetLut(), identity.GetLut()};
        iplContrastStretch((twist ? work : photo).GetIplImage(), work.GetIplImage(), luts);
    }
}

} // namespace

void CLayoutPhoto::Render(int nWidth, CImage& target, int nMaxLoadSide)
{
    // 1. Target. An aspect ratio that is no positive number (a damaged row) gives no print. Its pixels are
    // not filled here: the background or the white of step 2 covers every one.
    target.Destroy();
    const float a = m_fAspectRatio;
    if (!(a > 0) || !std::isfinite(a) || nWidth < 1) return;
    const int width = a > 1 ? nWidth : static_cast<int>(static_cast<float>(nWidth) * a);
    const int height = a > 1 ? static_cast<int>(static_cast<float>(nWidth) / a) : nWidth;
    if (!target.Create(width, height, FALSE, FALSE)) return;

    // The picture files are read and made ready side by side, for a large print; they meet on the print in
    // stacking order below.
    float scale = 0;
    const bool drawPhoto = ElementScale(m_nZoom, height, scale);
    float iconScale = 0;
    const bool drawIcon = !m_strIconImageName.empty() && ElementScale(m_nIconZoom, height, iconScale);
    CImage photo, work, frameOnPrint, icon;
    bool havePhoto = false, haveFrame = false, haveIcon = false;
    const std::function<void()> layers[] = {
        // 2. Background, or white.
        [&] {
            CImage background;
            target.ResetROI();
            if (!m_strBgImageName.empty() && LoadPicture(background, m_strBgImageName, 0, nMaxLoadSide)) {
                background.ResetROI();
                background.ResizeTo(target);
            } else {
                target.Fill(255);
            }
        },
        // 3. Photo source: the file, or a grey placeholder for a print without a photo. 4. Its preparation.
        [&] {
            if (!drawPhoto) return;
            havePhoto = m_strPath.empty() ? photo.Create(75, 50, FALSE, TRUE, 192) != FALSE
                                          : LoadPicture(photo, m_strPath, 1, nMaxLoadSide);
            if (havePhoto) PreparePhoto(*this, photo, work);
        },
        // 7. Frame, stretched to the print's size.
        [&] {
            CImage frame;
            if (m_strFgImageName.empty() || !LoadPicture(frame, m_strFgImageName, 2, nMaxLoadSide) ||
                !frame.HasAlpha() || !frameOnPrint.Create(width, height, TRUE))
                return;
            frame.ResetROI();
            iplPreMultiplyAlpha(frame.GetIplImage(), -1);
            frame.ResizeTo(frameOnPrint);
            haveFrame = true;
        },
        // 8. Icon.
        [&] {
            haveIcon = drawIcon && LoadPicture(icon, m_strIconImageName, 2, nMaxLoadSide) && icon.HasAlpha();
            if (!haveIcon) return;
            iplPreMultiplyAlpha(icon.GetIplImage(), -1);
            icon.ResetROI();
        },
    };
    if (std::int64_t(width) * height < kSideBySidePixels)
        for (const std::function<void()>& layer : layers)
            layer();
    else
        RunSideBySide(layers, std::size(layers));

    // 5. Placement: the crop's height becomes scale print heights, its centre lands at the photo position.
    if (havePhoto) {
        CImage& placed = work.IsValid() ? work : photo;
        AffineMatrix matrix;
        CImage::BuildTransform(scale, scale, m_nRotation / 100.0f, m_nImageX / 1000.0f, m_nImageY / 1000.0f,
                               matrix);
        if (placed.HasAlpha())
            placed.WarpCompositeOnto(matrix, target);
        else
            placed.WarpInto(matrix, target);
    }
    // 6. The photo and its working image go before the frame is laid on.
    work.Destroy();
    photo.Destroy();

    // 7. Frame, over the whole print.
    if (haveFrame) {
        target.ResetROI();
        frameOnPrint.CompositeOnto(target);
        frameOnPrint.Destroy();
    }

    // 8. Icon.
    if (haveIcon) {
        AffineMatrix matrix;
        CImage::BuildTransform(iconScale, iconScale, m_nIconRotation / 100.0f, m_nIconX / 1000.0f,
                               m_nIconY / 1000.0f, matrix);
        icon.WarpCompositeOnto(matrix, target);
    }
    target.ResetROI();

    // 9. Caption, its date codes formatted with the moment of printing. A size that gives no font height is
    // left out.
    float textSize = 0;
    if (!m_strText.empty() && ElementScale(m_nTextZoom, height, textSize) &&
        static_cast<int>(height * textSize) >= 1) {
        CDC* dc = target.GetMemDC();
        CFont font;
        target.CreateTextFont(m_strFontName, textSize, m_nTextRotation / 100.0f, m_nFontStyle, font);
        dc->SetTextColor(m_crTextColor);
        dc->SetBkMode(TRANSPARENT);
        CRgn clip;
        clip.CreateRectRgn(0, 0, width, height);
        dc->SelectClipRgn(&clip);
        target.DrawTextLines(FormatCaptionText(m_strText, CurrentLocalTime()), m_nTextX / 1000.0f,
                             m_nTextY / 1000.0f, font, m_nTextAlign);
        dc->SelectClipRgn(nullptr);
        target.ReleaseMemDC();
    }
}
