// The report's three lists, each from its own reading of the activity totals in the range of days.
#include "station/dialogs/ReportDlg.h"

#include "archive/DatabaseAccess.h"
#include "archive/StorySet.h"
#include "station/controls/MyListCtrl.h"
#include "station/dialogs/DayRange.h"

namespace {

// Clears the two top bits, which StoryCodeLabel treats as the split and system marks, so that a
// marked code is still compared by its kind.
constexpr DWORD kKindBits = 0x3FFFFFFFu;

std::string Number(long value)
{
    return std::to_string(value);
}

// The item is made without a parent and handed over by addTopLevelItem, after which the list owns
// and deletes it. The cells fill the columns from 0 in the order given.
void AddRow(CMyListCtrl* list, std::initializer_list<std::string> cells)
{
    auto* item = new QTreeWidgetItem;
    int column = 0;
    for (const std::string& cell : cells)
        item->setText(column++, QString::fromStdString(cell));
    list->addTopLevelItem(item);
}

// Common to the three fills: the pickers' range, the set opened on it with the fill's sort, the list
// emptied, the rows walked, the set closed and the fields shown.
template <typename Walk> void Fill(CStorySet& set, CMyListCtrl* list, const char* sort, Walk&& walk)
{
    // The walk takes no argument: it reads the current record from the same set, which the
    // caller's lambda holds by reference. The old rows are cleared only after Open has returned.
    RunDbOperation(set, [&] {
        set.m_strSort = sort;
        set.Open();
        list->clear();
        for (; !set.IsEOF(); set.MoveNext())
            walk();
        set.Close();
    });
}

} // namespace

// Writes one row per stored record, without grouping, and adds up the four grand totals on the
// same pass. The other two fills leave those totals alone.
void CReportDlg::FillDayList()
{
    if (!m_listDay) return;
    // The dates must come out of the pickers before the filter is built from them.
    UpdateData(TRUE);
    CStorySet set;
    set.m_strFilter = MakeDayRangeFilter(m_dateStart, m_dateEnd).Joined();
    long imported = 0, printed = 0, exported = 0, mailed = 0;
    Fill(set, m_listDay, "[DATA]", [&] {
        AddRow(m_listDay, {DayMonthYearText(set.m_DATA), set.m_OPERATORE, Number(set.m_IMPORTATE),
                           Number(set.m_STAMPATE), StoryCodeLabel(set.m_FORMATO_CARTA, set.m_STAMPATE)});
        imported += set.m_IMPORTATE;
        // With the marks masked off, 0x80000000 | STORY_EXPORT_SMALL still counts as exported. A
        // code in neither range, unknown ones included, falls through to the printed total.
        const DWORD k = static_cast<DWORD>(set.m_FORMATO_CARTA) & kKindBits;
        if (k >= DWORD(STORY_EXPORT_SMALL) && k <= DWORD(STORY_EXPORT_FULL_PROCESSED))
            exported += set.m_STAMPATE;
        else if (k >= DWORD(STORY_MAIL_SMALL) && k <= DWORD(STORY_MAIL_FULL_PROCESSED))
            mailed += set.m_STAMPATE;
        else
            printed += set.m_STAMPATE;
    });
    // The sums start at zero on each call and reach the fields after the walk, so a second
    // "Conferma" replaces the totals instead of adding to them.
    m_strImported = Number(imported);
    m_strPrinted = Number(printed);
    m_strExported = Number(exported);
    m_strMailed = Number(mailed);
    UpdateData(FALSE);
}

// Sums runs of neighbouring rows, which works only because the sort puts equal operators and codes
// together. Rows A/3 with 2 prints, A/3 with 5 and A/4 with 1 give two lines, 7 and 1.
void CReportDlg::FillOperatorPaperList()
{
    if (!m_listOperatorPaper) return;
    UpdateData(TRUE);
    CStorySet set;
    set.m_strFilter = MakeDayRangeFilter(m_dateStart, m_dateEnd).Joined();
    std::string lastOperator, label;
    StoryCode lastCode = 0;
    long prints = 0;
    Fill(set, m_listOperatorPaper, "[OPERATORE],[FORMATO_CARTA]", [&] {
        // A group runs while the operator and the whole code stay the same.
        if (prints != 0 && (set.m_OPERATORE != lastOperator || set.m_FORMATO_CARTA != lastCode)) {
            // A code without a label, such as that of an import, gets no line. The line uses the
            // values kept from the previous record, as the set already stands on the next group.
            if (!label.empty()) AddRow(m_listOperatorPaper, {lastOperator, label, Number(prints)});
            prints = 0;
        }
        label = StoryCodeLabel(set.m_FORMATO_CARTA, set.m_STAMPATE);
        prints += set.m_STAMPATE;
        lastOperator = set.m_OPERATORE;
        lastCode = set.m_FORMATO_CARTA;
    });
    // No later row closes the last group, so it is written here. When nothing was read the label
    // is still empty and no line appears.
    if (!label.empty()) AddRow(m_listOperatorPaper, {lastOperator, label, Number(prints)});
    UpdateData(FALSE);
}

// The same run of sums with the operator left out: 2 prints by one operator and 3 by another on
// the same code become one line of 5. The mark bits are part of the comparison, so split work has
// its own line.
void CReportDlg::FillPaperList()
{
    if (!m_listPaper) return;
    UpdateData(TRUE);
    CStorySet set;
    set.m_strFilter = MakeDayRangeFilter(m_dateStart, m_dateEnd).Joined();
    std::string label;
    StoryCode lastCode = 0;
    long prints = 0;
    Fill(set, m_listPaper, "[FORMATO_CARTA]", [&] {
        if (prints != 0 && set.m_FORMATO_CARTA != lastCode) {
            if (!label.empty()) AddRow(m_listPaper, {label, Number(prints)});
            prints = 0;
        }
        label = StoryCodeLabel(set.m_FORMATO_CARTA, set.m_STAMPATE);
        prints += set.m_STAMPATE;
        lastCode = set.m_FORMATO_CARTA;
    });
    if (!label.empty()) AddRow(m_listPaper, {label, Number(prints)});
    UpdateData(FALSE);
}
