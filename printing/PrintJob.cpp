#include "archive/SpoolerSet.h"
#include "archive/StorySet.h"
#include "imaging/ResourceList.h"
#include "imaging/SheetTemplate.h"
#include "printing/SpoolerDlg.h"
#include "station/App.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

constexpr int kToneTableResource = 9200;
constexpr int kLaminateCurrent = 0;
constexpr int kLaminateNone = 2;
constexpr int kScaleBorderless = 5;
constexpr int kScaleFit = 1;
constexpr int kTurnToPage = 2;
constexpr int kCentred = 1;
// System printers give their page in millimetres; the sheet is rendered at 12 pixels to the millimetre.
constexpr int kSystemPixelsPerMm = 12;

// The template at the index in the list's current category, copied under the list's lock: its loader may be
// reading the items meanwhile.
bool CopySheetTemplate(CResourceList<CSheetTemplate>& list, int nIndex, CSheetTemplate& copy)
{
    CSingleLock lock(list.m_cs);
    const int category = list.m_nCurrent;
    if (category < 0 || category >= list.m_categories.GetSize()) return false;
    const auto& items = list.m_categories[category].m_items;
    if (nIndex < 0 || nIndex >= static_cast<int>(items.size())) return false;
    copy = items[static_cast<size_t>(nIndex)];
    return true;
}

// 4. The template at the item's index in the current category of the sheet templates; without a list or out
// of range, the one-cell default.
CSheetTemplate SheetTemplateOf(const CSpoolItem& item, CResourceList<CSheetTemplate>* pTemplates)
{
    static const CSheetTemplate defaultTemplate = [] {
        CSheetTemplate plain;
        plain.Load();
        return plain;
    }();
    CSheetTemplate copy;
    if (!pTemplates || !CopySheetTemplate(*pTemplates, item.m_nPrintLayout, copy)) return defaultTemplate;
    // A template that the list's loader has not read yet is read here.
    if (copy.GetCellCount() == 0) copy.Load();
    return copy;
}

// Copies `rows` rows of `from`, starting at its row 0, to `to` from row `at` on; both are as wide.
void CopyRows(const CImage& from, int rows, CImage& to, int at)
{
    const int bytes = std::min(from.GetRowBytes(), to.GetRowBytes());
    for (int r = 0; r < rows && r + at < to.GetHeight() && r < from.GetHeight(); ++r)
        std::memcpy(to.GetRow(r + at), from.GetRow(r), static_cast<size_t>(bytes));
}

// The printed rows go; the copies the sheet left over go back to the queue on the last job's own row. Each
// row changes in one statement, so no copy is both put back and still kept printing.
void SettleRows(const CSpoolJob& job)
{
    CSpoolerSet set;
    const LONG nLast = job.nKind == kJobPair ? job.nJobId2 : job.nJobId1;
    if (job.nKind == kJobPair) set.DeleteJob(job.nJobId1);
    if (job.nRemainder > 0)
        set.PutBackJob(nLast, job.nRemainder);
    else
        set.DeleteJob(nLast);
}

} // namespace

void PrintJobThread(CSpoolJob& job, CPrinterPool& pool, CResourceList<CSheetTemplate>* pTemplates)
{
    CPhotoStationApp* app = GetApp();
    // Once the driver has printed, the rows go whatever follows: printed again, the job would print twice.
    bool bPrintReturned = false;
    bool bRowsDeleted = false;
    try {
        // 1. The sheet, the half, the tables.
        CImage sheet;
        CImage half;
        CStorySet story;

        // 2.
        const int laminate =
            app->GetSettingInt("Program Setting", "Laminate", 0) ? kLaminateCurrent : kLaminateNone;

        // 3. The paper and the sheet's sides.
        MEDIAINFO info;
        int bSystem = 0;
        const MediaCode paper = job.printer->GetMediaInfo(&info, &bSystem);
        int longSide = 0;
        int shortSide = 0;
        if (bSystem == 1) {
            const bool bWide = info.nWidthPixels > info.nHeightPixels;
            longSide = kSystemPixelsPerMm * (bWide ? info.nWidthMM : info.nHeightMM);
            shortSide = kSystemPixelsPerMm * (bWide ? info.nHeightMM : info.nWidthMM);
        } else {
            longSide = std::max(info.nWidthPixels, info.nHeightPixels);
            shortSide = std::min(info.nWidthPixels, info.nHeightPixels);
        }

        // 5. Render.
        CSheetTemplate template1 = SheetTemplateOf(job.item1, pTemplates);
        switch (job.nKind) {
        case kJobPair: {
            CSheetTemplate template2 = SheetTemplateOf(job.item2, pTemplates);
            template2.RenderSheet(job.item2, half, shortSide, 0);
            template1.RenderSheet(job.item1, sheet, shortSide, half.GetHeight());
            CopyRows(half, half.GetHeight(), sheet, half.GetHeight());
            break;
        }
        case kJobHalfTwice: {
            const int halfHeight = static_cast<int>(shortSide / app->GetDefaultAspectRatio());
            template1.RenderSheet(job.item1, sheet, shortSide, halfHeight);
            CopyRows(sheet, halfHeight, sheet, halfHeight);
            break;
        }
        default:
            template1.RenderSheet(job.item1, sheet, longSide, 0);
            break;
        }

        // 6.
        sheet.ResetROI(0);

        // 7. The printer's setup with the tone table.
        job.printer->SetupFromResource(job.item1.m_nCopies, 0, 0, 0, laminate, kToneTableResource);

        // 8. Print.
        const int scale =
            app->GetSettingInt("Program Setting", "Suppress Border", 1) ? kScaleBorderless : kScaleFit;
        const int printed = job.printer->Print(sheet, scale, kTurnToPage, kCentred, job.item1.m_bMirror);
        bPrintReturned = true;

        // 9. The rows go, also when nothing printed: the operator declined every retry.
        SettleRows(job);
        bRowsDeleted = true;

        // 10. The prints in the activity totals.
        if (printed > 0) {
            const bool bHalf = job.nKind != kJobSingle;
            const StoryCode code = PrintStoryCode(paper, bSystem != 0, bHalf);
            story.AddTotals(job.item1.m_strOperator, 0, job.nKind == kJobHalfTwice ? 2 * printed : printed,
                            code);
            if (job.nKind == kJobPair) story.AddTotals(job.item2.m_strOperator, 0, printed, code);
        }
    } catch (const std::exception&) {
        // Before the print the rows stay printing for the next recovery.
        if (bPrintReturned && !bRowsDeleted) SettleRows(job);
    }
    // 11. The claims and the printer go.
    ReleaseJobClaims(job);
    pool.ReleasePrinter(job.printer);
}
