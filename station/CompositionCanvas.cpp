// The composition engine's canvas: its size from the print's aspect ratio and "Image Base Size", and the
// ranges within which each layer can move until it just leaves it.
#include "station/MainSheet.h"

#include "station/CompositionUnits.h"
#include "station/PhotoStationApp.h"

#include <cmath>

namespace {

// Width and height of the canvas: the long side is the base size.
void CanvasSize(float ratio, float base, int& width, int& height)
{
    const float side = static_cast<float>(TruncateToInt(base));
    if (ratio >= 1) {
        width = TruncateToInt(side);
        height = TruncateToInt(side / ratio + 0.5f);
    } else {
        width = TruncateToInt(ratio * side + 0.5f);
        height = TruncateToInt(side);
    }
}

} // namespace

// A ratio of zero, below or no number at all (a damaged record) would be divided by further on and give
// empty canvases and endless positions: it stands for the default aspect ratio.
void CMainSheet::SetAspectRatio(float ratio)
{
    if (!(ratio > 0) || !std::isfinite(ratio)) ratio = GetApp()->GetDefaultAspectRatio();

    // 1. Keep the old ratio and take the new one.
    const float old = m_fAspectRatio > 0 && std::isfinite(m_fAspectRatio) ? m_fAspectRatio : ratio;
    m_fAspectRatio = ratio;

    // 2. A new canvas of that ratio.
    int width = 0;
    int height = 0;
    CanvasSize(ratio, m_fBaseSize, width, height);
    m_imgCanvas.Create(width, height, FALSE, TRUE, 0);
    m_imgComposed.Create(width, height, FALSE, TRUE, 0);
    m_imgAfterFrame.Create(width, height, FALSE, TRUE, 0);
    m_imgAfterIcon.Create(width, height, FALSE, TRUE, 0);
    m_imgFrame.Create(width, height, TRUE, TRUE, 0);
    if (m_imgFrameSrc.IsValid()) {
        m_imgFrameSrc.ResetROI();
        m_imgFrameSrc.ResizeTo(m_imgFrame);
    }

    // 3. Each layer keeps its place relative to the canvas width. Worked in thousandths, so that an unchanged
    // ratio leaves every position exactly as it is.
    for (int layer = kLayerPhoto; layer <= kLayerText; ++layer)
        m_spinPosX.SetValue(TruncateToInt(m_spinPosX.GetValue(layer) * double(ratio) / old), FALSE, layer);

    // 4. For the orientation swap (ratio = 1 / old) this keeps every layer's size in pixels: the canvas
    // height changes by the factor old.
    if (ratio != old) {
        for (int layer = kLayerPhoto; layer <= kLayerText; ++layer)
            SetLayerZoomFactor(layer, GetLayerZoomFactor(layer) / old);
    }

    // 5. New position ranges, and draw again.
    UpdatePositionRanges();
    Render(1, TRUE);
}

// Every range is set without notification: a value outside is clamped silently.
void CMainSheet::UpdatePositionRanges()
{
    if (!m_imgCanvas.IsValid()) return;

    // 1. The crop corners within the photo.
    if (m_imgPhotoSrc.IsValid()) {
        const int x = TruncateToInt(m_imgPhotoSrc.GetAspectRatio() * 500);
        for (int corner : {kLayerCropFirst, kLayerCropSecond}) {
            m_spinPosX.SetRange(-x, x, FALSE, corner);
            m_spinPosY.SetRange(-500, 500, FALSE, corner);
        }
    }

    // A layer whose box is w x h canvas heights moves until it just leaves the canvas.
    const float r = m_fAspectRatio;
    auto setRange = [this, r](int layer, float w, float h) {
        const int x = TruncateToInt((w + r) * 500);
        const int y = TruncateToInt((h + 1) * 500);
        m_spinPosX.SetRange(-x, x, FALSE, layer);
        m_spinPosY.SetRange(-y, y, FALSE, layer);
    };
    CFRect bounds;

    // 2. The photo's range.
    if (m_imgPhoto.IsValid()) {
        const float zoom = GetPhotoZoomFactor();
        m_imgPhoto.GetTransformedBounds(zoom, zoom, GetPhotoRotation(), bounds);
        setRange(kLayerPhoto, bounds.Width(), bounds.Height());
    }

    // 3. The icon's range.
    if (m_imgIconSrc.IsValid()) {
        const float zoom = GetIconZoomFactor();
        m_imgIconSrc.GetTransformedBounds(zoom, zoom, GetIconRotation(), bounds);
        setRange(kLayerIcon, bounds.Width(), bounds.Height());
    }

    // 4. The text's box is measured in pixels; in canvas heights it is set as the photo's and the icon's.
    if (!m_fontText.GetSafeHandle()) CreateCaptionFont();
    m_imgComposed.GetTextBounds(m_strText, m_fontText, bounds);
    const float canvasHeight = static_cast<float>(m_imgComposed.GetHeight());
    if (canvasHeight > 0) setRange(kLayerText, bounds.Width() / canvasHeight, bounds.Height() / canvasHeight);
}
