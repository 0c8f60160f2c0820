// The composition engine's render: six stages from the background to the caption. Stages 1 to 3 build the
// canvas; stages 4 to 6 either keep each stage's picture (cached) so that a later step can start from the
// icon or the caption, or compose straight into the finished picture (direct) while a stepper is held.
#include "station/MainSheet.h"

#include "imaging/CaptionFormat.h"
#include "imaging/ColorMatrix.h"
#include "imaging/GainCurve.h"
#include "imaging/IplLut.h"
#include "platform/gdi/DC.h"
#include "platform/ipl/Ipl.h"

#include <algorithm>

namespace {

// The canvas-sized pictures are all of one size, so a copy is one pass over the whole picture.
void CopyWhole(CImage& source, CImage& target)
{
    if (!source.IsValid() || !target.IsValid()) return;
    source.ResetROI();
    target.ResetROI();
    iplCopy(source.GetIplImage(), target.GetIplImage());
}

} // namespace

void CMainSheet::Render(int firstStage, BOOL direct)
{
    for (int stage = std::max(firstStage, 1); stage <= 6; ++stage) {
        switch (stage) {
        case 1:
            RenderBackground();
            break;
        case 2:
            RenderPhotoColor();
            break;
        case 3:
            RenderPhoto();
            break;
        case 4:
            RenderFrame(direct);
            break;
        case 5:
            RenderIcon(direct);
            break;
        default:
            RenderText(direct);
            break;
        }
    }
}

// 1. Background: the whole background stretched over the whole canvas, or white.
void CMainSheet::RenderBackground()
{
    if (!m_imgCanvas.IsValid()) return;
    m_imgCanvas.ResetROI();
    if (m_imgBackgroundSrc.IsValid()) {
        m_imgBackgroundSrc.ResetROI();
        m_imgBackgroundSrc.ResizeTo(m_imgCanvas);
    } else {
        m_imgCanvas.Fill(255);
    }
}

// 2. Photo colour: the crop of the photo, colour-twisted and contrast-stretched with the print's own
// arithmetic, so that the preview shows what prints.
void CMainSheet::RenderPhotoColor()
{
    if (!m_imgPhotoSrc.IsValid()) return;

    // 2.1.
    ColorMatrix matrix;
    ColorAdjustmentMatrix(m_spinRed.GetValue(), m_spinGreen.GetValue(), m_spinBlue.GetValue(),
                          m_spinSaturation.GetValue(), m_spinBrightness.GetValue(), matrix);

    // 2.2. A crop less than one pixel wide or high stands for the whole photo.
    const RECT crop = GetCropPixels();
    m_imgPhotoSrc.ResetROI();
    if (crop.right - crop.left >= 1 && crop.bottom - crop.top >= 1)
        m_imgPhotoSrc.SetROI(0, crop.left, crop.top, crop.right - crop.left, crop.bottom - crop.top);
    const RECT roi = m_imgPhotoSrc.GetROIRect();
    const int width = roi.right - roi.left;
    const int height = roi.bottom - roi.top;

    // 2.3.
    const bool alpha = m_imgPhotoSrc.HasAlpha() != 0;
    const bool reusable = m_imgPhoto.IsValid() && m_imgPhoto.GetWidth() == width &&
                          m_imgPhoto.GetHeight() == height && (m_imgPhoto.HasAlpha() != 0) == alpha;
    if (!reusable && !m_imgPhoto.Create(width, height, alpha ? TRUE : FALSE)) return;
    m_imgPhoto.ResetROI();

    // 2.4.
    m_imgPhotoSrc.ApplyColorTwist(matrix, m_imgPhoto);

    // 2.5.
    CIplLut contrast;
    FillContrastLut((m_spinContrast.GetValue() / 100.0f + 1) / 2, contrast);
    CIplLut identity;
    IplLUT* tables[4] = {contrast.GetLut(), contrast.GetLut(), contrast.GetLut(), identity.GetLut()};
    iplContrastStretch(m_imgPhoto.GetIplImage(), m_imgPhoto.GetIplImage(), tables);
}

// 3. Photo placement: the crop's height becomes 1.02^zoom canvas heights, its centre lands at the position.
void CMainSheet::RenderPhoto()
{
    if (!m_imgPhoto.IsValid() || !m_imgCanvas.IsValid()) return;
    const float scale = GetPhotoZoomFactor();
    const CFPoint pos = GetPhotoPos();
    AffineMatrix matrix;
    CImage::BuildTransform(scale, scale, GetPhotoRotation(), pos.x, pos.y, matrix);
    m_imgPhoto.ResetROI();
    m_imgCanvas.ResetROI();
    if (m_imgPhoto.HasAlpha())
        m_imgPhoto.WarpCompositeOnto(matrix, m_imgCanvas);
    else
        m_imgPhoto.WarpInto(matrix, m_imgCanvas);
}

// 4. Frame. Whether a frame is on is told by its source: m_imgFrame may still hold a frame turned off.
void CMainSheet::RenderFrame(BOOL direct)
{
    CImage& target = direct ? m_imgComposed : m_imgAfterFrame;
    if (!m_imgFrameSrc.IsValid()) {
        CopyWhole(m_imgCanvas, target);
        return;
    }
    if (!m_imgCanvas.IsValid() || !target.IsValid()) return;
    // The frame is canvas-sized already, so it goes over the canvas straight into the target in one pass.
    m_imgFrame.ResetROI();
    m_imgCanvas.ResetROI();
    target.ResetROI();
    iplAlphaComposite(m_imgFrame.GetIplImage(), m_imgCanvas.GetIplImage(), target.GetIplImage(),
                      IPL_COMPOSITE_OVER, nullptr, true);
}

// 5. Icon.
void CMainSheet::RenderIcon(BOOL direct)
{
    CImage* target = &m_imgComposed;
    if (!direct) {
        CopyWhole(m_imgAfterFrame, m_imgAfterIcon);
        target = &m_imgAfterIcon;
    }
    if (!m_imgIconSrc.IsValid() || !target->IsValid()) return;
    const float scale = GetIconZoomFactor();
    const CFPoint pos = GetIconPos();
    AffineMatrix matrix;
    CImage::BuildTransform(scale, scale, GetIconRotation(), pos.x, pos.y, matrix);
    m_imgIconSrc.ResetROI();
    target->ResetROI();
    m_imgIconSrc.WarpCompositeOnto(matrix, *target);
    target->ResetROI();
}

// 6. Caption, its date and time codes formatted with the present moment.
void CMainSheet::RenderText(BOOL direct)
{
    if (!direct) CopyWhole(m_imgAfterIcon, m_imgComposed);
    if (!m_imgComposed.IsValid()) return;
    if (!m_fontText.GetSafeHandle()) CreateCaptionFont();
    const std::string text = FormatCaptionText(m_strText, CurrentLocalTime());
    if (text.empty()) return;
    m_imgComposed.ResetROI();
    CDC* dc = m_imgComposed.GetMemDC();
    dc->SetTextColor(m_crTextColor);
    dc->SetBkMode(TRANSPARENT);
    CRgn clip;
    clip.CreateRectRgn(0, 0, m_imgComposed.GetWidth(), m_imgComposed.GetHeight());
    dc->SelectClipRgn(&clip);
    const CFPoint pos = GetTextPos();
    m_imgComposed.DrawTextLines(text, pos.x, pos.y, m_fontText, m_nTextAlign);
    dc->SelectClipRgn(nullptr);
    m_imgComposed.ReleaseMemDC();
}

void CMainSheet::RenderPhotoStep()
{
    Render(1, TRUE);
}

void CMainSheet::RenderPhotoSizeStep()
{
    UpdatePositionRanges();
    Render(1, TRUE);
}

void CMainSheet::RenderIconStep()
{
    Render(5, FALSE);
}

void CMainSheet::RenderIconSizeStep()
{
    UpdatePositionRanges();
    Render(5, FALSE);
}

void CMainSheet::RenderTextStep()
{
    Render(6, FALSE);
}
