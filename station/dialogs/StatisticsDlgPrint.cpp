// The statistics on a system printer: the tree's lines, roots in order each followed by its children,
// expanded or not, on pages with the range's title.
#include "station/dialogs/StatisticsDlg.h"

#include "archive/SqlLiterals.h"
#include "platform/gdi/DC.h"
#include "platform/spool/SystemSpool.h"
#include "platform/ui/PrintDialog.h"
#include "station/dialogs/StatisticsPrintout.h"
#include "station/dialogs/StatisticsView.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstring>

namespace {

constexpr char kDocumentName[] = "Fotopiazza - Statistica";
constexpr char kPrintFace[] = "Courier New";
constexpr int kPrintPoints = 10;

std::vector<StatisticsLine> TreeLines(CColumnTreeCtrl& tree)
{
    // The level has to follow the item's depth, because the layout picks the column format by it.
    std::vector<StatisticsLine> lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = tree.topLevelItem(i);
        lines.push_back({CColumnTreeCtrl::GetItemText(root), 0});
        for (int j = 0; j < root->childCount(); ++j)
            lines.push_back({CColumnTreeCtrl::GetItemText(root->child(j)), 1});
    }
    return lines;
}

} // namespace

void CStatisticsDlg::OnPrintStatistics()
{
    // 1. The printer, for the whole document.
    IPrintSpool* spool = SystemSpool::Get();
    CPrintDialog dialog(spool ? spool->LocalPrinters() : std::vector<std::string>{}, this);
    if (dialog.DoModal() != 1) return;
    std::unique_ptr<ISpoolPrinter> printer = spool->OpenPrinter(dialog.GetDeviceName());
    if (!printer) return;

    // 2. The print font and the measures of the page.
    const SpoolPage page = printer->Page();
    LOGFONT logFont;
    // A negative height asks for the character height without internal leading. At 600 dpi, 10
    // points give -(10 * 600) / 72 = -83 pixels.
    logFont.lfHeight = -(kPrintPoints * page.dpi) / 72;
    logFont.lfWeight = FW_NORMAL;
    std::strncpy(logFont.lfFaceName, kPrintFace, sizeof logFont.lfFaceName - 1);
    // A print that returned early, for example on an empty tree, still holds its font, so that one
    // is released before the new one is created.
    m_printFont.DeleteObject();
    if (!m_printFont.CreateFontIndirect(&logFont)) return;
    CDC measure;
    measure.CreateMemoryDC(nullptr, nullptr);
    measure.SelectObject(&m_printFont);
    // Text extent alone leaves out the gap between lines, so the font's leading is added. The
    // layout uses this sum as its unit for every vertical position.
    m_nLineHeight = measure.GetTextExtent("A").cy + QFontMetrics(m_printFont.QtFont()).leading();
    m_nLineWidth = measure.GetTextExtent(kStatisticsRuler).cx;
    const StatisticsMetrics metrics{m_nLineHeight, m_nLineWidth, page.widthPixels, page.heightPixels};
    // Nine line heights are kept for header and bottom margin: 6600 pixels at 100 a line give
    // (6600 - 900) / 100 = 57 lines. The layout works out its own count and margin from the
    // metrics.
    m_nLinesPerPage = (page.heightPixels - 9 * m_nLineHeight) / std::max(m_nLineHeight, 1);
    m_nLeftMargin = (page.widthPixels - m_nLineWidth) / 2;

    // 3. Nothing before the first "Conferma".
    const std::vector<StatisticsLine> lines = TreeLines(*m_pView->GetTreeCtrl());
    m_nItems = int(lines.size());
    if (lines.empty()) return;

    // 4. The document, a page at a time.
    const std::vector<PrintedPage> pages =
        LayoutStatisticsPages(lines, metrics, SqlDateLiteral(m_dateStart), SqlDateLiteral(m_dateEnd));
    m_nPages = int(pages.size());
    if (!printer->StartDoc(kDocumentName)) return;
    for (const PrintedPage& printed : pages) {
        QImage* target = printer->StartPage();
        // A page that cannot be started ends the loop, but the document is still closed below.
        if (!target) break;
        {
            // The inner block ends the painter before EndPage, since the page image must not be
            // handed on while it is being painted.
            QPainter painter(target);
            CDC dc;
            dc.Attach(&painter, DT_RASPRINTER);
            dc.SelectObject(&m_printFont);
            dc.SetBkMode(TRANSPARENT);
            for (const PrintedText& text : printed.texts)
                dc.TextOut(text.x, text.y, text.text);
            // The rules need a pen and line calls, so they go straight to the painter behind the
            // device context.
            dc.Paint([&](QPainter& p) {
                p.setPen(Qt::black);
                for (const PrintedRule& rule : printed.rules)
                    p.drawLine(rule.x1, rule.y, rule.x2, rule.y);
            });
            dc.DeleteDC();
        }
        if (!printer->EndPage()) break;
    }
    // Reached after a failed page too, so a document once started is also ended.
    printer->EndDoc();
    m_printFont.DeleteObject();
}
