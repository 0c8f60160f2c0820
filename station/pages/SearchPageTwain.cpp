// The TWAIN button: pictures acquired from a scanner or camera, filed as a "Twain" roll once the source has
// closed.
#include "platform/twain/Twain.h"
#include "platform/win/FileOps.h"
#include "station/MainSheet.h"
#include "station/pages/SearchPage.h"

#include <algorithm>
#include <cstdio>

namespace {

const char kKeptFiles[] = "%d immagini acquisite non sono state importate:\nrestano nella cartella %s";

} // namespace

void CSearchPage::OnTwainAcquire(Qt::KeyboardModifiers modifiers)
{
    CMainSheet* sheet = GetMainSheet();
    // 1.
    sheet->m_cardScanner.Pause();
    // 2. Ctrl: only the choice of the source.
    if (modifiers & Qt::ControlModifier) {
        sheet->SelectSource(sheet);
    } else {
        sheet->m_twainFiles.clear();
        sheet->Acquire(TWSX_MEMORY, sheet);
    }
    // 3. The acquisition goes on through the sheet's callbacks.
    sheet->m_cardScanner.Resume();
}

void CSearchPage::ImportTwainFiles()
{
    CMainSheet* sheet = GetMainSheet();
    // 1. They are all JPEG files, copied as they are.
    std::vector<std::string> filed;
    const int nRoll = ImportFilesAsRoll(sheet->m_twainFiles, kTwainOperator, &filed);

    // 2. Only a picture filed in the roll goes; the others stay where they were saved, and the operator
    // hears of them.
    std::vector<std::string> kept;
    for (const std::string& path : sheet->m_twainFiles) {
        if (std::find(filed.begin(), filed.end(), path) != filed.end())
            fp::SystemFiles().Unlink(path);
        else
            kept.push_back(path);
    }
    sheet->m_twainFiles.clear();
    if (!kept.empty()) {
        const std::string& first = kept.front();
        const std::string folder = first.substr(0, first.rfind('/') + 1);
        char text[512];
        std::snprintf(text, sizeof text, kKeptFiles, static_cast<int>(kept.size()), folder.c_str());
        sheet->ShowMessageBox(kBoxTitle, text, 0, 0);
    }

    // 3. The new roll.
    if (nRoll > 0) ShowImportedRoll(kTwainOperator, nRoll);
}
