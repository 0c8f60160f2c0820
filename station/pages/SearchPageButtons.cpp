// The search page's buttons that act on the selected photos as a whole, and the station's own buttons.
#include "archive/ArchivePhotoFile.h"
#include "archive/DatabaseAccess.h"
#include "archive/FotoSet.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/pages/SearchPage.h"

#include <QApplication>

#include <algorithm>
#include <functional>

namespace {

constexpr DWORD kYesNo = 4;
constexpr int kYes = 1;
constexpr DWORD kSpoolerDetails = 16;

} // namespace

bool CSearchPage::Ask(const std::string& question)
{
    CMainSheet* sheet = GetMainSheet();
    return sheet && sheet->ShowMessageBox(kBoxTitle, question, kYesNo, 0) == kYes;
}

BOOL CSearchPage::SeekRow(CFotoSet& set, LONG nId)
{
    set.m_strFilter = "[ID] Like " + std::to_string(nId);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    return !set.IsEOF();
}

void CSearchPage::DeleteSelected()
{
    // 1.-2.
    if (m_selection.empty()) return;
    if (!Ask("Rimuovere le fotografie selezionate?")) return;
    if (!Ask("ATTENZIONE le fotografie rimosse non saranno\nrecuperabili. Rimuovere le fotografie "
             "selezionate?"))
        return;

    // 3.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LONG current = CurrentId();
    const std::string& databasePath = GetApp()->m_strDatabasePath;
    CFotoSet set;

    // Each position leaves m_selection as its record leaves the selection or the list, and the positions
    // above a removed record move down with it: after an error the selection still names exactly the records
    // left selected.
    auto unselect = [this](int p) {
        m_photos[p].m_bSelected = FALSE;
        m_selection.erase(std::find(m_selection.begin(), m_selection.end(), p));
    };
    auto remove = [this, &unselect](int p) {
        unselect(p);
        for (int& q : m_selection)
            if (q > p) --q;
        std::lock_guard lock(m_csSearch);
        m_photos.RemoveAt(p);
    };

    // 4. From the highest position down.
    std::vector<int> order = m_selection;
    std::sort(order.begin(), order.end(), std::greater<>());
    bool failed = false;
    try {
        for (int p : order) {
            CFotoInfo& record = m_photos[p];
            if (record.IsBlank()) {
                std::lock_guard lock(m_csSearch);
                unselect(p);
                record.ResetLayout();
                record.Unload();
                record.GetRenderedImage(GetApp()->m_nThumbSize);
                continue;
            }
            if (!SeekRow(set, record.m_nId)) continue;
            // A row whose operator or file name would lead out of the images folder is not ours to delete.
            if (MakeArchivePhotoPath(databasePath, set.m_OPERATORE, set.m_RULLINO, set.m_NOME_FILE).empty())
                continue;
            const std::string op = set.m_OPERATORE;
            const LONG roll = set.m_RULLINO;
            const std::string file = set.m_NOME_FILE;
            set.Delete();
            DeleteArchivePhotoFile(databasePath, op, roll, file);
            remove(p);
        }
        if (set.IsOpen()) set.Close();
    } catch (const CDBException& e) {
        // 6. What was deleted stays deleted; the selection keeps the rest.
        ReportDbError(set, e);
        failed = true;
    }

    // 5. The records that could not go leave the selection too.
    if (!failed) {
        for (int p : std::vector<int>(m_selection))
            unselect(p);
        m_nStripFirst = 0;
    }
    RefindCurrent(current);
    ClampStrip();

    // 7.
    ShowCounters();
    ShowThumbnails();
    ShowSelectionStrip();
    QApplication::restoreOverrideCursor();
}

void CSearchPage::ResetSelectedLayouts()
{
    if (m_selection.empty()) return;
    if (!Ask("Azzerare i layout delle fotografie selezionate?")) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CFotoSet set;
    try {
        for (int p : m_selection) {
            CFotoInfo& record = m_photos[p];
            {
                // Rendered again at the next refresh, never while the prefetch renders it.
                std::lock_guard lock(m_csSearch);
                record.ResetLayout();
                record.Unload();
            }
            if (record.IsBlank() || !SeekRow(set, record.m_nId)) continue;
            set.Edit();
            set.CopyLayoutFrom(record);
            set.Update();
        }
        if (set.IsOpen()) set.Close();
    } catch (const CDBException& e) {
        ReportDbError(set, e);
    }
    ShowCounters();
    ShowThumbnails();
    ShowSelectionStrip();
    QApplication::restoreOverrideCursor();
}

void CSearchPage::OnSpooler()
{
    if (CMainSheet* sheet = GetMainSheet())
        sheet->ShowSpooler("FOTO PIAZZA: Spooler di stampa", std::nullopt, kSpoolerDetails);
}

void CSearchPage::OnShutdown()
{
    if (!Ask("Confermi lo spegnimento del sistema?")) return;
    if (CMainSheet* sheet = GetMainSheet()) sheet->EndDialog(0);
}
