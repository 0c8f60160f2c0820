// The composition engine's edit model as a whole: reset, copied into a photo record and back, and the
// colour presets kept in the settings.
#include "station/MainSheet.h"

#include "imaging/LayoutPhoto.h"
#include "station/PhotoStationApp.h"

#include <cmath>

namespace {

// Each section holds the same six colour keys, written by SaveColorPreset and read back by
// LoadColorPreset. Changing a name here leaves presets stored under the old one unread.
constexpr const char* kAntiqueSetting = "Antique Setting";
constexpr const char* kGraySetting = "Gray Setting";
constexpr const char* kColorSetting = "Color Setting";
// The icon alone starts from a non-zero zoom value; ResetLayout puts the photo and the text at 0.
constexpr int kResetIconZoom = -20;

} // namespace

// Puts the edit model back to its starting values but keeps the photo and the canvas ratio:
// neither the photo's name nor m_fAspectRatio is touched.
void CMainSheet::ResetLayout()
{
    SetPhotoPos(0, 0);
    m_spinZoom.SetValue(0, FALSE, kLayerPhoto);
    m_spinRotation.SetValue(0, FALSE, kLayerPhoto);
    SetTextPos(0, 0);
    m_spinZoom.SetValue(0, FALSE, kLayerText);
    m_spinRotation.SetValue(0, FALSE, kLayerText);
    m_spinFont.SetValue(0, FALSE);
    m_spinFontStyle.SetValue(0, FALSE);
    ApplyFontChange();
    SetIconPos(0, 0);
    m_spinZoom.SetValue(kResetIconZoom, FALSE, kLayerIcon);
    m_spinRotation.SetValue(0, FALSE, kLayerIcon);
    ResetColors();
    if (m_pPrintSettings) m_pPrintSettings->ResetPrintSettings();
    // Empty names switch the three layers off and clear their stored names. The setters return
    // FALSE for an empty name, so that result is no failure here.
    SetText("");
    SetBackgroundImage("");
    SetFrameImage("");
    SetIconImage("");
    // Has to precede the crop corners below: it sets their ranges from the current photo, and
    // values set under another photo's narrower range could be cut short.
    UpdatePositionRanges();
    if (m_imgPhotoSrc.IsValid()) {
        // Corners count in thousandths of the photo's height from its centre, so this selects the
        // whole photo. An aspect ratio of 1.5 gives x = 750 and corners (-750, -500) and (750,
        // 500), the very ends of the ranges UpdatePositionRanges sets.
        const int x = static_cast<int>(m_imgPhotoSrc.GetAspectRatio() * 500);
        m_spinPosX.SetValue(-x, FALSE, kLayerCropFirst);
        m_spinPosY.SetValue(-500, FALSE, kLayerCropFirst);
        m_spinPosX.SetValue(x, FALSE, kLayerCropSecond);
        m_spinPosY.SetValue(500, FALSE, kLayerCropSecond);
    }
}

// Copies the current edit values into the record. Without `full` only the six colour values are
// written and the record's layers, positions, text and print layout stay as they were. The photo's
// own path is not written in either case.
void CMainSheet::SaveLayoutToRecord(CLayoutPhoto& record, BOOL full)
{
    record.m_nRed = m_spinRed.GetValue();
    record.m_nGreen = m_spinGreen.GetValue();
    record.m_nBlue = m_spinBlue.GetValue();
    record.m_nContrast = m_spinContrast.GetValue();
    record.m_nBrightness = m_spinBrightness.GetValue();
    record.m_nSaturation = m_spinSaturation.GetValue();
    if (!full) return;

    // These are the names of the files that last loaded, or empty for a layer switched off, since
    // SetLayer keeps the earlier name when a load fails.
    record.m_strFgImageName = m_strFrameName;
    record.m_strBgImageName = m_strBackgroundName;
    record.m_strIconImageName = m_strIconName;
    record.m_fAspectRatio = m_fAspectRatio;
    record.m_nImageX = m_spinPosX.GetValue(kLayerPhoto);
    record.m_nImageY = m_spinPosY.GetValue(kLayerPhoto);
    record.m_nCropLeft = m_spinPosX.GetValue(kLayerCropFirst);
    record.m_nCropTop = m_spinPosY.GetValue(kLayerCropFirst);
    record.m_nCropRight = m_spinPosX.GetValue(kLayerCropSecond);
    record.m_nCropBottom = m_spinPosY.GetValue(kLayerCropSecond);
    record.m_nZoom = m_spinZoom.GetValue(kLayerPhoto);
    record.m_nRotation = m_spinRotation.GetValue(kLayerPhoto);
    record.m_nIconX = m_spinPosX.GetValue(kLayerIcon);
    record.m_nIconY = m_spinPosY.GetValue(kLayerIcon);
    record.m_nIconZoom = m_spinZoom.GetValue(kLayerIcon);
    record.m_nIconRotation = m_spinRotation.GetValue(kLayerIcon);
    record.m_strText = m_strText;
    record.m_nTextX = m_spinPosX.GetValue(kLayerText);
    record.m_nTextY = m_spinPosY.GetValue(kLayerText);
    record.m_nTextZoom = m_spinZoom.GetValue(kLayerText);
    record.m_nTextRotation = m_spinRotation.GetValue(kLayerText);
    record.m_nFontStyle = m_spinFontStyle.GetValue();
    // The font goes into the record by name, not by its index in the list; LoadLayoutFromRecord
    // looks the index up again.
    record.m_strFontName = CurrentFontName();
    record.m_nTextAlign = m_nTextAlign;
    record.m_crTextColor = m_crTextColor;
    // 0 is stored when there is no print settings object.
    record.m_nPrintLayout = m_pPrintSettings ? m_pPrintSettings->GetChosenLayout() : 0;
}

// Every value is set without notification; the images are rebuilt and rendered once at the end.
void CMainSheet::LoadLayoutFromRecord(const CLayoutPhoto& record)
{
    // The layers come first because the icon's picture is needed for its position range below. An
    // empty name in the record switches that layer off.
    SetBackgroundImage(record.m_strBgImageName);
    SetFrameImage(record.m_strFgImageName);
    SetIconImage(record.m_strIconImageName);
    // A damaged record's ratio would be divided by further on: it stands for the default.
    const float ratio = record.m_fAspectRatio > 0 && std::isfinite(record.m_fAspectRatio)
                            ? record.m_fAspectRatio
                            : GetApp()->GetDefaultAspectRatio();
    // Assigned directly so that SetAspectRatio at the end finds old and new ratio equal and
    // rescales nothing. If 1.5 were still in place for a record of 0.75, a stored x of 400 would
    // become 400 * 0.75 / 1.5 = 200, and the layers' zoom factors would be divided by 1.5.
    m_fAspectRatio = ratio;
    m_spinZoom.SetValue(record.m_nZoom, FALSE, kLayerPhoto);
    m_spinRotation.SetValue(record.m_nRotation, FALSE, kLayerPhoto);
    m_spinRed.SetValue(record.m_nRed, FALSE);
    m_spinGreen.SetValue(record.m_nGreen, FALSE);
    m_spinBlue.SetValue(record.m_nBlue, FALSE);
    m_spinContrast.SetValue(record.m_nContrast, FALSE);
    m_spinBrightness.SetValue(record.m_nBrightness, FALSE);
    m_spinSaturation.SetValue(record.m_nSaturation, FALSE);
    m_strText = record.m_strText;
    m_spinZoom.SetValue(record.m_nTextZoom, FALSE, kLayerText);
    m_spinRotation.SetValue(record.m_nTextRotation, FALSE, kLayerText);
    m_spinFont.SetValue(m_fonts.Find(record.m_strFontName), FALSE);
    m_spinFontStyle.SetValue(record.m_nFontStyle, FALSE);
    m_nTextAlign = record.m_nTextAlign;
    m_crTextColor = record.m_crTextColor;
    m_spinZoom.SetValue(record.m_nIconZoom, FALSE, kLayerIcon);
    m_spinRotation.SetValue(record.m_nIconRotation, FALSE, kLayerIcon);
    // The record's sheet template is not restored: a loaded layout starts from the first.
    if (m_pPrintSettings) m_pPrintSettings->ResetPrintSettings();
    // Ranges depend on the ratio and on each layer's zoom and rotation, so this follows those
    // values and precedes the positions. Otherwise a position valid for this record could be
    // clamped to the range of the previous layout.
    UpdatePositionRanges();
    m_spinPosX.SetValue(record.m_nImageX, FALSE, kLayerPhoto);
    m_spinPosY.SetValue(record.m_nImageY, FALSE, kLayerPhoto);
    // A corner outside the loaded photo's range may be changed here; SetPhotoFromRecord therefore
    // copies the corners back into the record afterwards.
    m_spinPosX.SetValue(record.m_nCropLeft, FALSE, kLayerCropFirst);
    m_spinPosY.SetValue(record.m_nCropTop, FALSE, kLayerCropFirst);
    m_spinPosX.SetValue(record.m_nCropRight, FALSE, kLayerCropSecond);
    m_spinPosY.SetValue(record.m_nCropBottom, FALSE, kLayerCropSecond);
    m_spinPosX.SetValue(record.m_nTextX, FALSE, kLayerText);
    m_spinPosY.SetValue(record.m_nTextY, FALSE, kLayerText);
    m_spinPosX.SetValue(record.m_nIconX, FALSE, kLayerIcon);
    m_spinPosY.SetValue(record.m_nIconY, FALSE, kLayerIcon);
    // Builds the canvases for the ratio, fits the frame to them, recalculates the ranges and
    // draws. The positions and zooms just set pass through unchanged, as m_fAspectRatio already
    // holds this ratio.
    SetAspectRatio(ratio);
}

// Fills the colour controls from one settings section. A key that is not stored yet gives 0, or
// `saturationDefault` for the saturation.
void CMainSheet::LoadColorPreset(const char* section, int saturationDefault)
{
    CPhotoStationApp* app = GetApp();
    m_spinRed.SetValue(app->GetSettingInt(section, "Red", 0), FALSE);
    m_spinGreen.SetValue(app->GetSettingInt(section, "Green", 0), FALSE);
    m_spinBlue.SetValue(app->GetSettingInt(section, "Blue", 0), FALSE);
    m_spinBrightness.SetValue(app->GetSettingInt(section, "Brightness", 0), FALSE);
    m_spinContrast.SetValue(app->GetSettingInt(section, "Contrast", 0), FALSE);
    m_spinSaturation.SetValue(app->GetSettingInt(section, "Saturation", saturationDefault), FALSE);
    // The six values were set without notification, so the new colours are applied once here, not
    // after each value.
    RefreshColor();
}

// Stores the current colour controls under the key names LoadColorPreset reads; the two lists must
// stay the same.
void CMainSheet::SaveColorPreset(const char* section)
{
    CPhotoStationApp* app = GetApp();
    app->WriteProfileInt(section, "Red", m_spinRed.GetValue());
    app->WriteProfileInt(section, "Green", m_spinGreen.GetValue());
    app->WriteProfileInt(section, "Blue", m_spinBlue.GetValue());
    app->WriteProfileInt(section, "Brightness", m_spinBrightness.GetValue());
    app->WriteProfileInt(section, "Contrast", m_spinContrast.GetValue());
    app->WriteProfileInt(section, "Saturation", m_spinSaturation.GetValue());
}

// Before anything is saved, this preset and the gray one load the same values, saturation -100 and
// the rest 0; they differ only once one of them has been stored with other values.
void CMainSheet::LoadAntiqueSetting()
{
    LoadColorPreset(kAntiqueSetting, -100);
}

void CMainSheet::SaveAntiqueSetting()
{
    SaveColorPreset(kAntiqueSetting);
}

void CMainSheet::LoadGraySetting()
{
    LoadColorPreset(kGraySetting, -100);
}

void CMainSheet::SaveGraySetting()
{
    SaveColorPreset(kGraySetting);
}

// Unlike the other two presets, this one starts with all six values at 0, the saturation included.
void CMainSheet::LoadColorSetting()
{
    LoadColorPreset(kColorSetting, 0);
}

void CMainSheet::SaveColorSetting()
{
    SaveColorPreset(kColorSetting);
}
