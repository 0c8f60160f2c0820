// The pseudo-rolls: picture files that come on no memory card, filed as one new roll of a pseudo-operator
// each time, like a card but without its size check and level correction.
#include "archive/CardImage.h"
#include "archive/FotoSet.h"
#include "archive/SqlLiterals.h"
#include "archive/StorySet.h"
#include "platform/share/PathMapper.h"
#include "platform/win/FileOps.h"
#include "platform/win/Files.h"
#include "station/MainSheet.h"
#include "station/pages/SearchPage.h"

#include <cstdio>

namespace {

const char kChooseEvent[] = "Selezionare evento per rullino %d";
const char kImported[] = "Immagini importate come rullino %d\ndell'operatore %s";
const char kNoRollNumber[] =
    "Impossibile ottenere un nuovo numero rullino:\nle immagini non sono state importate.";
constexpr DWORD kEventOnly = 1;

std::string Format(const char* format, int number, const std::string& text = {})
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, number, text.c_str());
    return buffer;
}

COleDateTime Today()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

} // namespace

BOOL CSearchPage::AddPhotoToArchive(const std::string& strOperator, const std::string& strEvent, LONG nRoll,
                                    LONG nCounter, const COleDateTime& date, const std::string& strFileName)
{
    CFotoSet set;
    return set.AddFoto(strOperator, strEvent, nRoll, nCounter, date, strFileName);
}

int CSearchPage::ImportFilesAsRoll(const std::vector<std::string>& paths, const std::string& strOperator,
                                   std::vector<std::string>* pFiled)
{
    CMainSheet* sheet = GetMainSheet();
    // 1. Today at 00:00.
    const COleDateTime today = Today();

    // 2. A new roll. Without a number (the serving station out of reach) every such import would end up in
    // one roll 0: nothing is imported then.
    BOOL bTaken = FALSE;
    const int nRoll = static_cast<int>(GetApp()->GetNextFilmNumber(true, &bTaken));
    if (!bTaken) {
        sheet->ShowMessageBox(kBoxTitle, kNoRollNumber, 0, 0);
        return 0;
    }

    // 3. The event; the operator stays.
    std::string strEvent;
    std::string strAsked = strOperator;
    sheet->ShowEventSelector(kBoxTitle, Format(kChooseEvent, nRoll), strEvent, strAsked, kEventOnly);

    // 4. The roll's folders.
    std::string strFolder;
    sheet->m_cardScanner.MakeRollFolders(strOperator, nRoll, strFolder);
    const std::string folder = MakeLocalPath(strFolder) + "/";

    // 5. A roll taken afresh has no counter yet.
    LONG nCounter = CFotoSet().GetLastCounter(strOperator, nRoll, today);

    // 6. Each file copied (a JPEG) or saved as JPEG, with its trailer, on disk under its archive name before
    // its row is written.
    CardCopySettings settings = CardCopySettings::Read();
    settings.nStretch = 0;
    settings.nMinX = 0;
    settings.nMinY = 0;
    fp::IFileOps& files = fp::SystemFiles();
    for (const std::string& path : paths) {
        const std::string stem = NameWithoutExtension(path);
        if (!fp::IsSafePathComponent(stem + ".jpg")) continue;
        const std::string staged = StageCardImage(files, path, folder, settings);
        if (staged.empty()) continue;
        const std::string name = PlaceUnderFreeName(files, staged, folder, stem);
        if (name.empty()) {
            files.Unlink(staged);
            continue;
        }
        files.SyncFolder(folder);
        const LONG nNext = nCounter + 1;
        // A row that could not be written takes its copy back.
        if (!AddPhotoToArchive(strOperator, strEvent, nRoll, nNext, today, name)) {
            files.Unlink(folder + name);
            continue;
        }
        nCounter = nNext;
        if (pFiled) pFiled->push_back(path);
    }

    // 7. Book the roll.
    if (nCounter > 0) CStorySet().AddTotals(strOperator, nCounter, 0, STORY_IMPORT);

    // 8. Told also when nothing was filed.
    sheet->ShowMessageBox(kBoxTitle, Format(kImported, nRoll, strOperator), 0, 0);
    // 9.
    return nRoll;
}

void CSearchPage::ShowImportedRoll(const std::string& strOperator, int nRoll)
{
    const std::string filter = "[OPERATORE] Like '" + strOperator + "' AND [RULLINO] Like " +
                               std::to_string(nRoll) + " AND [DATA] = " + SqlDateLiteral(Today());
    RunSearch(filter, FALSE);
    ShowCounters();
    ShowThumbnails();
    ShowSelectionStrip();
}
