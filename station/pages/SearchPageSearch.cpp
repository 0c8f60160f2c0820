// The search page's search: the filter from the fields, the load of the results, the event assignment and the
// event list.
#include "archive/DatabaseAccess.h"
#include "archive/FotoSet.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/EditText.h"
#include "station/dialogs/DatePickerDlg.h"
#include "station/dialogs/EventList.h"
#include "station/pages/SearchPage.h"

#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <cstdlib>

namespace {

std::string Caption(const CEditText* field)
{
    return field ? field->GetCaption() : std::string();
}

} // namespace

std::string CSearchPage::TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

BOOL CSearchPage::BuildFilter(std::string& filter, std::string& photoNumber)
{
    SearchFields fields;
    fields.roll = Caption(m_editRoll);
    fields.operatorName = Caption(m_editOperator);
    fields.fromDate = Caption(m_editFrom);
    fields.toDate = Caption(m_editTo);
    if (m_comboEvent && m_comboEvent->currentIndex() >= 0)
        fields.event = m_comboEvent->currentText().toStdString();
    const int window = GetApp()->GetSettingInt(kProgramSetting, "Search window", 60);
    const SearchFilter built = BuildSearchFilter(fields, window, m_clock());
    if (!built.ok) {
        if (CMainSheet* sheet = GetMainSheet()) sheet->ShowMessageBox(kBoxTitle, built.error, 0, 0);
        return FALSE;
    }
    filter = built.filter;
    photoNumber = built.photoNumber;
    return TRUE;
}

void CSearchPage::RunSearch(const std::string& filter, BOOL bKeep)
{
    std::lock_guard lock(m_csSearch);
    const LONG current = CurrentId();
    // 1. A new list.
    if (!bKeep) {
        ClearResults();
        m_photos.Load(filter);
        return;
    }
    // 2. The selected photos stay, all selected, in list order, followed by the new rows.
    if (m_photos.GetSize() > 0) {
        m_selection.clear();
        m_photos.RemoveAt(m_photos.GetSize() - 1);
        for (int p = m_photos.GetSize() - 1; p >= 0; --p)
            if (!m_photos[p].m_bSelected) m_photos.RemoveAt(p);
        for (int p = 0; p < m_photos.GetSize(); ++p)
            m_selection.push_back(p);
    }
    m_photos.Load(filter, TRUE);
    // The kept photos moved up and the blank record is a new one.
    RefindCurrent(current == kBlankFotoId ? 0 : current);
    ClampStrip();
}

void CSearchPage::OnSearch(Qt::KeyboardModifiers modifiers)
{
    // 1.
    RestartSlideShow();

    // 2. With Shift: the event goes to the selected photos, and nothing else.
    if (modifiers & Qt::ShiftModifier) {
        AssignEvent();
        return;
    }

    // 3. The search.
    std::string filter;
    std::string photoNumber;
    if (!BuildFilter(filter, photoNumber)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (CMainSheet* sheet = GetMainSheet()) sheet->ResetLayout();
    RunSearch(filter, (modifiers & Qt::ControlModifier) ? TRUE : FALSE);

    // 4. The jump to the page of the last photo numbered at most N.
    if (!photoNumber.empty()) {
        const long n = std::strtol(photoNumber.c_str(), nullptr, 10);
        int found = -1;
        for (int p = 0; p + 1 < m_photos.GetSize(); ++p)
            if (m_photos[p].m_nCounter <= n) found = p;
        m_nFirst = found < 0 ? 0 : found / m_nPerPage * m_nPerPage;
    }

    // 5.
    QApplication::restoreOverrideCursor();
    ShowCounters();
    ShowThumbnails();
    ShowSelectionStrip();
}

// Each selected photo's row gets the event first; the record in memory follows only a row that was written,
// so after a database error memory and archive still agree.
void CSearchPage::AssignEvent()
{
    if (m_selection.empty()) return;
    const std::string event =
        m_comboEvent && m_comboEvent->currentIndex() >= 0 ? m_comboEvent->currentText().toStdString() : "";
    std::vector<char> question(event.size() + 96);
    std::snprintf(question.data(), question.size(), "Assegnare l'evento \"%s\"\nalle fotografie selezionate?",
                  event.c_str());
    if (!Ask(question.data())) return;

    CFotoSet set;
    try {
        for (int p : m_selection) {
            CFotoInfo& record = m_photos[p];
            if (!SeekRow(set, record.m_nId)) continue;
            set.Edit();
            set.m_EVENTO = event;
            set.Update();
            record.m_strEvent = event;
        }
        if (set.IsOpen()) set.Close();
    } catch (const CDBException& e) {
        ReportDbError(set, e);
    }
}

void CSearchPage::ClearFields()
{
    for (CEditText* field : m_fields)
        if (field) field->SetCaption("");
    if (m_comboEvent) m_comboEvent->setCurrentIndex(0);
}

void CSearchPage::ClearResults()
{
    std::lock_guard lock(m_csSearch);
    m_photos.RemoveAll();
    m_selection.clear();
    m_nFirst = 0;
    m_nStripFirst = 0;
    m_nCurrent = -1;
}

void CSearchPage::FillEventCombo()
{
    if (!m_comboEvent) return;
    const QString remembered = m_comboEvent->currentIndex() >= 0 ? m_comboEvent->currentText() : QString();
    ::FillEventCombo(*m_comboEvent);
    for (int i = 0; i < m_comboEvent->count(); ++i)
        m_comboEvent->setItemText(i,
                                  QString::fromStdString(TrimRight(m_comboEvent->itemText(i).toStdString())));
    for (int i = 0; i < m_comboEvent->count(); ++i) {
        if (m_comboEvent->itemText(i).startsWith(remembered)) {
            m_comboEvent->setCurrentIndex(i);
            break;
        }
    }
}

void CSearchPage::OnFieldDoubleClick(CEditText* field)
{
    CDatePickerDlg picker(this);
    if (picker.DoModal() != 1) return;
    const COleDateTime day = picker.GetDate();
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day.GetDay(), day.GetMonth(), day.GetYear());
    field->SetCaption(text);
}
