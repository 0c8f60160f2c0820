// The search page's selection, paging, the strip and the current photo that the edit and print pages use.
#include "platform/share/DrivePaths.h"
#include "platform/win/FileOps.h"
#include "platform/win/Files.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/controls/ImageHolder.h"
#include "station/pages/SearchPage.h"

#include <algorithm>
#include <cerrno>

namespace {

const char kExportFolder[] = "c:\\documenti\\immagini\\";

// Copies the file into the folder under its own name, or with 1, 2, 3 ... before the extension where that
// name is taken; never over a file. False on any other failure.
bool ExportCopy(const std::string& source, const std::string& folder)
{
    // The whole file is in memory before anything is written, so an unreadable source leaves
    // nothing behind in the folder.
    const std::optional<std::string> data = fp::ReadWholeFile(source);
    if (!data) return false;
    const size_t slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    // Only the last dot splits the name: "a.b.jpg" gives "a.b" and ".jpg", so the second copy
    // becomes "a.b1.jpg". Without a dot the number goes at the very end.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);

    fp::IFileOps& files = fp::SystemFiles();
    std::string temp;
    // The data is written under a temporary name in the same folder first, so the final name
    // appears only by a rename, once the content is complete.
    if (!fp::WriteTempFile(files, folder, ".export", *data, temp)) return false;
    for (int n = 0;; ++n) {
        // Folder and name are joined without a separator, so the folder has to end in one.
        const std::string target = folder + stem + (n == 0 ? "" : std::to_string(n)) + ext;
        if (files.RenameNoReplace(temp, target)) return true;
        // Only a taken name is worth another number; any other error would repeat for every n and
        // the loop would not end.
        if (errno != EEXIST) break;
    }
    files.Unlink(temp);
    return false;
}

} // namespace

// k is a slot of the page shown, p the position in m_photos. A record's m_bSelected and its
// position in m_selection change together; the strip and the counters read the list, the
// thumbnails the flag.
void CSearchPage::ToggleThumbnail(int k, Qt::KeyboardModifiers modifiers)
{
    // 1.
    RestartRunningSlideShow();
    // 2.
    const int p = m_nFirst + k;
    if (p >= m_photos.GetSize()) return;
    CFotoInfo& record = m_photos[p];

    // 3. With Shift: a copy of the photo's file for the customer.
    if (modifiers & Qt::ShiftModifier) {
        const std::string folder = fp::MapDrivePath(kExportFolder);
        if (folder.empty() || !ExportCopy(record.m_strPath, folder)) {
            if (CMainSheet* sheet = GetMainSheet())
                sheet->ShowMessageBox(kBoxTitle, "Impossibile esportare l' immagine\nVerificare il floppy", 0,
                                      0);
        }
        // An export leaves the selection as it was.
        return;
    }

    // 4. Toggle.
    if (record.m_bSelected) {
        record.m_bSelected = FALSE;
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), p), m_selection.end());
        // The size is the one after the removal. With six selected and the strip at 2, removing
        // one leaves five: 2 + 4 >= 5, so the strip moves back to 1 and its four slots stay
        // filled.
        if (m_nStripFirst + 4 >= static_cast<int>(m_selection.size()))
            m_nStripFirst = std::max(0, m_nStripFirst - 1);
    } else {
        record.m_bSelected = TRUE;
        // Keeps an ascending list ascending: 5 goes into {2, 7} as {2, 5, 7}.
        m_selection.insert(std::upper_bound(m_selection.begin(), m_selection.end(), p), p);
    }

    // 5.
    if (m_thumbs[k]) m_thumbs[k]->SetSelected(record.m_bSelected);
    ShowCounters();
    ShowSelectionStrip();
}

void CSearchPage::PageBack(Qt::KeyboardModifiers modifiers)
{
    RestartSlideShow();
    const int old = m_nFirst;
    // Shift goes back five pages and stops at the first, Ctrl goes straight to it.
    if (modifiers & Qt::ShiftModifier)
        m_nFirst = std::max(0, m_nFirst - 5 * m_nPerPage);
    else if (modifiers & Qt::ControlModifier)
        m_nFirst = 0;
    else if (m_nFirst - m_nPerPage >= 0)
        m_nFirst -= m_nPerPage;
    if (m_nFirst != old) ShowThumbnails();
    ShowCounters();
}

void CSearchPage::PageForward(Qt::KeyboardModifiers modifiers)
{
    RestartSlideShow();
    const int old = m_nFirst;
    const int size = m_photos.GetSize();
    // Start of the last page, rounded up: 20 records at 9 a page make 3 pages, so 18. An empty
    // list would give -9, hence the max.
    const int lastPage = std::max(0, ((size + m_nPerPage - 1) / m_nPerPage - 1) * m_nPerPage);
    // With 50 records at 9 a page, Shift from 0 finds 54 >= 50 and takes the last page, 45; with
    // 60 it moves five pages on, also to 45.
    if (modifiers & Qt::ShiftModifier)
        m_nFirst = old + 6 * m_nPerPage >= size ? lastPage : old + 5 * m_nPerPage;
    else if (modifiers & Qt::ControlModifier)
        m_nFirst = lastPage;
    else if (m_nFirst + m_nPerPage < size)
        m_nFirst += m_nPerPage;
    if (m_nFirst != old) ShowThumbnails();
    ShowCounters();
}

void CSearchPage::StripBack()
{
    RestartRunningSlideShow();
    if (m_nStripFirst - 1 >= 0) --m_nStripFirst;
    ShowSelectionStrip();
}

void CSearchPage::StripForward()
{
    RestartRunningSlideShow();
    // The last start still fills four slots: with six selected it is 2. The cast keeps the
    // subtraction signed when fewer than three are selected.
    if (m_nStripFirst + 1 < static_cast<int>(m_selection.size()) - 3) ++m_nStripFirst;
    ShowSelectionStrip();
}

void CSearchPage::SelectAll(Qt::KeyboardModifiers modifiers)
{
    const int size = m_photos.GetSize();
    if (modifiers & Qt::ControlModifier) {
        // The current page, each position moved to the selection's end.
        for (int p = m_nFirst; p < m_nFirst + m_nPerPage && p < size; ++p) {
            // Removing first keeps each position in the list once: {1, 6} with page 0 to 3 becomes
            // {6, 0, 1, 2, 3}.
            m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), p), m_selection.end());
            m_selection.push_back(p);
            m_photos[p].m_bSelected = TRUE;
        }
    } else if (modifiers & Qt::ShiftModifier) {
        // Inverts the selection. Old entries drop out as the loop reaches them, so the new ones
        // remain in list order: of five records, {1, 3} becomes {0, 2, 4}.
        for (int p = 0; p < size; ++p) {
            CFotoInfo& record = m_photos[p];
            if (record.m_bSelected)
                m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), p), m_selection.end());
            else
                m_selection.push_back(p);
            record.m_bSelected = !record.m_bSelected;
        }
    } else {
        m_selection.clear();
        for (int p = 0; p < size; ++p) {
            m_photos[p].m_bSelected = TRUE;
            m_selection.push_back(p);
        }
    }
    // With Ctrl the list never shrinks, so the strip's position stays valid; an inversion can
    // shorten it.
    if (!(modifiers & Qt::ControlModifier)) m_nStripFirst = 0;
    ShowCounters();
    ShowSelectionStrip();
    ShowThumbnails();
}

void CSearchPage::DeselectAll(Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier) {
        for (int p = m_nFirst; p < m_nFirst + m_nPerPage && p < m_photos.GetSize(); ++p) {
            m_photos[p].m_bSelected = FALSE;
            m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), p), m_selection.end());
        }
        // The list may now be too short for the strip's old position.
        ClampStrip();
    } else {
        // The list tells which flags to clear, so it is emptied only afterwards.
        for (int p : m_selection)
            m_photos[p].m_bSelected = FALSE;
        m_selection.clear();
        m_nStripFirst = 0;
    }
    ShowCounters();
    ShowSelectionStrip();
    ShowThumbnails();
}

void CSearchPage::ClampStrip()
{
    // Six selected allow at most 2; with fewer than four the limit is negative and the outer max
    // makes it 0.
    m_nStripFirst = std::max(0, std::min(m_nStripFirst, static_cast<int>(m_selection.size()) - 4));
}

void CSearchPage::OnStripClick(int k)
{
    RestartRunningSlideShow();
    // The index counts entries of m_selection, not positions in m_photos.
    if (SetCurrentFromSelection(m_nStripFirst + k)) PressNext();
}

// The current photo is the first selected one, or the blank record when nothing is selected.
void CSearchPage::OnEdit()
{
    if (!TakeFirstSelected()) return;
    PressNext();
}

void CSearchPage::OnPrint()
{
    if (!TakeFirstSelected()) return;
    if (CMainSheet* sheet = GetMainSheet()) sheet->SetActivePage(CMainSheet::kPrintPage);
}

BOOL CSearchPage::TakeFirstSelected()
{
    if (m_photos.GetSize() == 0) return FALSE;
    if (m_selection.empty()) {
        // The blank record is the last of the list. It is selected like a photo, in flag and list,
        // and stays so after the call.
        const int blank = m_photos.GetSize() - 1;
        m_photos[blank].m_bSelected = TRUE;
        m_selection.push_back(blank);
    }
    return SetCurrentFromSelection(0);
}
