// Previews of a photo in a sheet template, for the print page.
#include "station/MainSheet.h"

#include "archive/FotoInfo.h"
#include "platform/gdi/DC.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kPreviewSheetWidth = 800;
constexpr int kCaptionBandHeight = 100;

} // namespace

void CMainSheet::RenderLayoutPreview(LayoutPreviewRequest& request, CImage& target)
{
    // 1. The template is copied under the list's lock, which its thumbnail loader holds while it reads the
    // templates' cells.
    CSheetTemplate sheetTemplate(CSheetTemplate::kDefaultName);
    {
        CSingleLock lock(m_listLayouts.m_cs);
        m_listLayouts.m_nCurrent = 0;
        if (m_listLayouts.m_categories.GetSize() > 0) {
            const auto& items = m_listLayouts.m_categories[0].m_items;
            if (request.nTemplate >= 0 && request.nTemplate < static_cast<int>(items.size()))
                sheetTemplate = items[static_cast<size_t>(request.nTemplate)];
        }
    }
    if (sheetTemplate.GetCellCount() == 0) sheetTemplate.Load();

    // 2. Size mode 0: the composition placed in the cells.
    const int mode = request.nSizeMode;
    if (mode == 0) {
        sheetTemplate.PlaceInCells(m_imgComposed, target, kPreviewSheetWidth, 0);
        return;
    }
    // 3. A positive mode: the whole sheet rendered.
    if (mode > 0) {
        sheetTemplate.RenderSheet(request.record, target, mode, 0);
        return;
    }
    // 4. The caption band lies above the template's area.
    const int width = static_cast<int>(std::min<long long>(-static_cast<long long>(mode), INT_MAX));
    const float f = sheetTemplate.RenderSheet(request.record, target, width, kCaptionBandHeight);
    if (!target.IsValid()) return;
    CFont font;
    target.CreateTextFont(m_fonts.GetSize() > 0 ? m_fonts[0] : std::string(), (1 - f) * 6, 0, 0, font);
    target.ResetROI();
    CDC* dc = target.GetMemDC();
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    target.DrawTextLines(m_strPreviewCaption, 0, 0.5f - (1 - f) / 3, font, 0);
    target.ReleaseMemDC();
}

void CMainSheet::RenderCurrentPreview(int nTemplate, CImage& target)
{
    CFotoInfo photo;
    if (!m_pCurrentPhoto || !m_pCurrentPhoto->GetCurrentPhoto(photo)) return;
    LayoutPreviewRequest request{photo, nTemplate, 0};
    RenderLayoutPreview(request, target);
}
