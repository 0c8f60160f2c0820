// The current photo: the one the edit and print pages show, taken from the selection, compared with the
// editor's layout and saved back into its record and row.
#include "archive/FotoSet.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/pages/SearchPage.h"

#include <algorithm>

namespace {

// The photo zoom and rotation of the default portrait layout.
constexpr int kPortraitZoom = -20;
constexpr int kPortraitRotation = 157;

} // namespace

BOOL CSearchPage::GetCurrentPhoto(CFotoInfo& record)
{
    if (m_nCurrent < 0 || m_nCurrent >= m_photos.GetSize()) return FALSE;
    record = m_photos[m_nCurrent];
    return TRUE;
}

BOOL CSearchPage::SetCurrentFromSelection(int n)
{
    if (n < 0 || n >= static_cast<int>(m_selection.size())) return FALSE;
    m_nSelCurrent = n;
    m_nCurrent = m_selection[static_cast<size_t>(n)];
    if (CMainSheet* sheet = GetMainSheet()) sheet->SetPhotoFromRecord(m_photos[m_nCurrent]);
    return TRUE;
}

BOOL CSearchPage::NextSelected()
{
    const int size = static_cast<int>(m_selection.size());
    if (size == 0) return FALSE;
    return SetCurrentFromSelection(m_nSelCurrent + 1 >= size ? 0 : m_nSelCurrent + 1);
}

BOOL CSearchPage::PrevSelected()
{
    const int size = static_cast<int>(m_selection.size());
    if (size == 0) return FALSE;
    return SetCurrentFromSelection(m_nSelCurrent - 1 < 0 ? size - 1 : m_nSelCurrent - 1);
}

BOOL CSearchPage::IsCurrentPhotoChanged(CFotoInfo& photo, BOOL bAgainstDefault)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet) return FALSE;
    CLayoutPhoto editor;
    sheet->SaveLayoutToRecord(editor, TRUE);

    // 1. A default layout whose crop covers the whole photo.
    CLayoutPhoto record = photo;
    if (bAgainstDefault) {
        record.ResetLayout();
        const float halfWidth = sheet->m_imgPhotoSrc.GetAspectRatio() / 2;
        record.m_nCropLeft = static_cast<int>(-halfWidth * 1000);
        record.m_nCropRight = static_cast<int>(halfWidth * 1000);
        record.m_nCropTop = -500;
        record.m_nCropBottom = 500;
    }

    // 2.-3. The names, then the photo's place and crop.
    if (editor.m_strFgImageName != record.m_strFgImageName ||
        editor.m_strBgImageName != record.m_strBgImageName ||
        editor.m_strIconImageName != record.m_strIconImageName)
        return TRUE;
    if (!bAgainstDefault && editor.m_fAspectRatio != record.m_fAspectRatio) return TRUE;
    if (editor.m_nImageX != record.m_nImageX || editor.m_nImageY != record.m_nImageY ||
        editor.m_nCropLeft != record.m_nCropLeft || editor.m_nCropTop != record.m_nCropTop ||
        editor.m_nCropRight != record.m_nCropRight || editor.m_nCropBottom != record.m_nCropBottom)
        return TRUE;

    // 4.
    if (!bAgainstDefault && (editor.m_nZoom != record.m_nZoom || editor.m_nRotation != record.m_nRotation))
        return TRUE;

    // 5. Colours, icon, text and the chosen sheet template.
    if (editor.m_nRed != record.m_nRed || editor.m_nGreen != record.m_nGreen ||
        editor.m_nBlue != record.m_nBlue || editor.m_nContrast != record.m_nContrast ||
        editor.m_nBrightness != record.m_nBrightness || editor.m_nSaturation != record.m_nSaturation ||
        editor.m_nIconX != record.m_nIconX || editor.m_nIconY != record.m_nIconY ||
        editor.m_nIconZoom != record.m_nIconZoom || editor.m_nIconRotation != record.m_nIconRotation ||
        editor.m_nTextX != record.m_nTextX || editor.m_nTextY != record.m_nTextY ||
        editor.m_nTextZoom != record.m_nTextZoom || editor.m_nTextRotation != record.m_nTextRotation ||
        editor.m_nFontStyle != record.m_nFontStyle || editor.m_strText != record.m_strText ||
        editor.m_strFontName != record.m_strFontName || editor.m_nTextAlign != record.m_nTextAlign ||
        editor.m_crTextColor != record.m_crTextColor || editor.m_nPrintLayout != photo.m_nPrintLayout)
        return TRUE;

    // 6. Against the defaults, the photo's own zoom and turn decide: a landscape layout is the default one
    // unturned and unzoomed, a portrait one only as the default portrait layout.
    if (bAgainstDefault) {
        if (sheet->GetAspectRatio() > 1) return editor.m_nZoom != 0 || editor.m_nRotation != 0;
        return !(editor.m_nZoom == kPortraitZoom && editor.m_nRotation == kPortraitRotation);
    }
    return FALSE;
}

void CSearchPage::SaveCurrentPhoto()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet || m_nCurrent < 0 || m_nCurrent >= m_photos.GetSize()) return;
    if (!IsCurrentPhotoChanged(m_photos[m_nCurrent], FALSE)) return;
    // The prefetch may be rendering this very record: the layout changes and the render happen between its
    // passes.
    std::lock_guard lock(m_csSearch);
    CFotoInfo& record = m_photos[m_nCurrent];
    sheet->SaveLayoutToRecord(record, TRUE);
    record.Unload();
    record.GetRenderedImage(GetApp()->m_nThumbSize);
    if (!record.IsBlank()) CFotoSet().SaveLayout(record);
}

void CSearchPage::ForEachSelected(const std::function<void(CFotoInfo& record)>& visit)
{
    std::lock_guard lock(m_csSearch);
    for (int p : m_selection)
        visit(m_photos[p]);
}

void CSearchPage::RefindCurrent(LONG nId)
{
    m_nCurrent = -1;
    m_nSelCurrent = 0;
    if (nId == 0) return;
    for (int p = 0; p < m_photos.GetSize(); ++p) {
        if (m_photos[p].m_nId != nId) continue;
        m_nCurrent = p;
        const auto at = std::find(m_selection.begin(), m_selection.end(), p);
        if (at != m_selection.end()) m_nSelCurrent = static_cast<int>(at - m_selection.begin());
        return;
    }
}

LONG CSearchPage::CurrentId() const
{
    if (m_nCurrent < 0 || m_nCurrent >= m_photos.GetSize()) return 0;
    return m_photos[m_nCurrent].m_nId;
}
