// The composition engine's edit model: the twelve steppers as the main sheet configures them, and the
// getters and setters that turn their channels into positions, zoom factors, rotations, the crop, the caption
// and the colours.
#include "station/MainSheet.h"

#include "station/CompositionUnits.h"

#include <algorithm>
#include <cmath>

namespace {

// These lists go to SetSteps with a hand-written count, 4 here and 1 for kSingleStep, so a list
// that grows or shrinks needs its calls changed too.
constexpr short kFineSteps[] = {1, 2, 4, 6};
constexpr short kPositionSteps[] = {1, 5, 20, 50};
constexpr short kSingleStep[] = {1};
// Indexed by the layer number, so the order must follow the layer constants. As powers of 1.02,
// 128 reaches a factor of about 12.6 and 256 about 159; the negative ends give the reciprocals.
constexpr int kZoomRange[] = {128, 256, 128}; // photo, icon, text
// In hundredths of a radian: 628 stands for 6.28, close to two pi. An eighth of that is 78.5,
// hence the float for the snap step.
constexpr int kFullTurn = 628;
constexpr float kEighthTurn = 78.5f;
constexpr int kFontStyles = 4;

} // namespace

// The zoom and rotation rows configure the three layer channels, the crop corners having neither.
void CMainSheet::ConfigureSteppers()
{
    for (int layer = kLayerPhoto; layer <= kLayerText; ++layer) {
        m_spinZoom.SetRange(-kZoomRange[layer], kZoomRange[layer], FALSE, layer);
        m_spinZoom.SetSteps(kFineSteps, 4, layer);
        m_spinRotation.SetRange(0, kFullTurn, FALSE, layer);
        m_spinRotation.SetSteps(kPositionSteps, 4, layer);
        m_spinRotation.SetWrap(TRUE, layer);
        m_spinRotation.SetSnapStep(kEighthTurn, layer);
    }
    for (int layer = kLayerPhoto; layer <= kLayerCropSecond; ++layer) {
        m_spinPosX.SetSteps(kPositionSteps, 4, layer);
        m_spinPosY.SetSteps(kPositionSteps, 4, layer);
    }
    // Zero is the value ResetColors returns to. For contrast, RenderPhotoColor turns -100, 0 and
    // 100 into 0, 0.5 and 1.
    for (CSpinButtonPair* colour :
         {&m_spinRed, &m_spinGreen, &m_spinBlue, &m_spinContrast, &m_spinBrightness, &m_spinSaturation}) {
        colour->SetRange(-100, 100, FALSE);
        colour->SetSteps(kFineSteps, 4);
    }
    // The font list is filled when the window exists; until then the range holds index 0 alone.
    m_spinFont.SetRange(0, std::max(m_fonts.GetSize() - 1, 0), FALSE);
    m_spinFont.SetSteps(kSingleStep, 1);
    m_spinFontStyle.SetRange(0, kFontStyles - 1, FALSE);
    m_spinFontStyle.SetSteps(kSingleStep, 1);
}

CFPoint CMainSheet::GetLayerPos(int layer) const
{
    return CFPoint(m_spinPosX.GetValue(layer) / 1000.0f, m_spinPosY.GetValue(layer) / 1000.0f);
}

void CMainSheet::SetLayerPos(int layer, float x, float y)
{
    m_spinPosX.SetValue(TruncateToInt(double(x) * 1000), FALSE, layer);
    m_spinPosY.SetValue(TruncateToInt(double(y) * 1000), FALSE, layer);
}

// The stepper holds an exponent, so each step changes the size by the same ratio: 0 gives 1, 35
// about 2 and -35 about 0.5.
float CMainSheet::GetLayerZoomFactor(int layer) const
{
    return std::pow(1.02f, static_cast<float>(m_spinZoom.GetValue(layer)));
}

// The exponent rounded half away from zero; a factor that is no positive number gives the smallest zoom.
void CMainSheet::SetLayerZoomFactor(int layer, float factor)
{
    // A factor of 1.99 gives about 34.75, which must become 35; truncation alone would make it 34.
    // Zero, a negative factor and NaN all fail the comparison, and TruncateToInt bounds the
    // resulting minus infinity to INT_MIN.
    const double exponent = factor > 0 ? std::log(double(factor)) / std::log(1.02) : -HUGE_VAL;
    m_spinZoom.SetValue(TruncateToInt(std::round(exponent)), FALSE, layer);
}

float CMainSheet::GetLayerRotation(int layer) const
{
    return m_spinRotation.GetValue(layer) / 100.0f;
}

// The two corners are separate channels and can pass each other, hence the normalizing.
CFRect CMainSheet::GetCropRect() const
{
    CFRect rect(
        m_spinPosX.GetValue(kLayerCropFirst) / 1000.0f, m_spinPosY.GetValue(kLayerCropFirst) / 1000.0f,
        m_spinPosX.GetValue(kLayerCropSecond) / 1000.0f, m_spinPosY.GetValue(kLayerCropSecond) / 1000.0f);
    rect.Normalize();
    return rect;
}

void CMainSheet::SetCropRect(const CFRect& rect)
{
    SetLayerPos(kLayerCropFirst, rect.left, rect.top);
    SetLayerPos(kLayerCropSecond, rect.right, rect.bottom);
}

void CMainSheet::ResetCrop()
{
    if (!m_imgPhotoSrc.IsValid()) return;
    const float a = m_imgPhotoSrc.GetAspectRatio();
    // Crop coordinates start at the photo's centre and count in photo heights. An aspect ratio of
    // 1.5 gives -0.75 to 0.75 across and 0.5 to -0.5 from top to bottom.
    SetCropRect(CFRect(-a / 2, 0.5f, a / 2, -0.5f));
}

RECT CMainSheet::GetCropPixels() const
{
    RECT pixels{0, 0, 0, 0};
    if (!m_imgPhotoSrc.IsValid()) return pixels;
    const CFRect crop = GetCropRect();
    const double width = m_imgPhotoSrc.GetWidth();
    const double height = m_imgPhotoSrc.GetHeight();
    const double a = m_imgPhotoSrc.GetAspectRatio();
    const double h = m_imgPhotoSrc.GetNormalizedHeight();
    // For a photo 1500 pixels wide with ratio 1.5, -0.75 gives 750 - 749.5, cut to 0, and 0.75
    // gives 1499.5, cut to 1499, the last column.
    auto x = [&](float v) { return TruncateToInt(width / 2 + (width - 1) * v / a); };
    auto y = [&](float v) { return TruncateToInt(height / 2 + (height - 1) * v / h); };
    pixels.left = x(crop.left);
    pixels.right = x(crop.right);
    pixels.top = y(crop.top);
    pixels.bottom = y(crop.bottom);
    // RenderPhotoColor takes a width or height below 1 as a request for the whole photo, so
    // reversed edges would lose the crop.
    if (pixels.left > pixels.right) std::swap(pixels.left, pixels.right);
    if (pixels.top > pixels.bottom) std::swap(pixels.top, pixels.bottom);
    return pixels;
}

// Both axes are divided by the height, the unit of the crop. In a photo of 1500 by 1000, left 150
// becomes -0.6 and top 100 becomes 0.4; the minus sign is there because pixel rows count downward.
void CMainSheet::SetCropFromPixels(const RECT& rect)
{
    if (!m_imgPhotoSrc.IsValid()) return;
    const float width = static_cast<float>(m_imgPhotoSrc.GetWidth());
    const float height = static_cast<float>(m_imgPhotoSrc.GetHeight());
    SetCropRect(CFRect((rect.left - width / 2) / height, -(rect.top - height / 2) / height,
                       (rect.right - width / 2) / height, -(rect.bottom - height / 2) / height));
}

// An align of -1 or a colour of COLORREF(-1) keeps the present one. Rendering from stage 6 without
// direct first copies the picture cached after the icon, which removes the old caption.
void CMainSheet::SetText(const std::string& text, int align, COLORREF color)
{
    m_strText = text;
    if (align != -1) m_nTextAlign = align;
    if (color != COLORREF(-1)) m_crTextColor = color;
    Render(6, FALSE);
}

void CMainSheet::SetTextAlign(int align)
{
    m_nTextAlign = align;
    Render(6, FALSE);
}

void CMainSheet::SetTextColor(COLORREF color)
{
    m_crTextColor = color;
    Render(6, FALSE);
}

std::string CMainSheet::CurrentFontName() const
{
    const int index = m_spinFont.GetValue();
    return index >= 0 && index < m_fonts.GetSize() ? m_fonts[index] : std::string();
}

// Sized on the finished picture: its height is the canvas height the text units count in.
BOOL CMainSheet::CreateCaptionFont()
{
    return m_imgComposed.CreateTextFont(CurrentFontName(), GetTextZoomFactor(), GetTextRotation(),
                                        m_spinFontStyle.GetValue(), m_fontText);
}

void CMainSheet::ApplyFontChange()
{
    // RenderText makes a font only when there is none, so a changed name or style must be turned
    // into a new font before the render.
    if (m_imgComposed.IsValid()) CreateCaptionFont();
    UpdatePositionRanges();
    Render(6, FALSE);
}

void CMainSheet::ResetColors()
{
    for (CSpinButtonPair* colour :
         {&m_spinRed, &m_spinGreen, &m_spinBlue, &m_spinContrast, &m_spinBrightness, &m_spinSaturation})
        colour->SetValue(0, FALSE);
    RefreshColor();
}

void CMainSheet::RefreshColor()
{
    if (m_imgPhotoSrc.IsValid()) Render(2, TRUE);
}
