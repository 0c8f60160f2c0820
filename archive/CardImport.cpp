// The import of one card as one roll of the archive.
#include "archive/CardFiles.h"
#include "archive/CardImage.h"
#include "archive/CardScanner.h"
#include "archive/CardStager.h"
#include "archive/FotoSet.h"
#include "archive/StorySet.h"
#include "platform/ipl/Ipl.h"
#include "platform/share/PathMapper.h"
#include "platform/volume/Volumes.h"
#include "platform/win/FileOps.h"
#include "platform/win/Files.h"
#include "station/App.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char kTitle[] = "FOTO PIAZZA";
const char kNullOperator[] = "NULL";
constexpr LONG kNoticeSeconds = 2;
constexpr DWORD kSelectorFlags = 3; // event and operator can be changed
constexpr DWORD kFinalPauseMs = 4000;
// Far beyond any roll; only a folder that answers "taken" to every name gets there.
constexpr int kLastSuffix = 100000;
// Pictures named under one sync of the roll folder: the filing catches up with the copiers in bigger steps
// when it falls behind, and a cut leaves at most these complete copies without their rows.
constexpr std::size_t kMostInGroup = 16;

const char kEmptyCard[] = "Numero rullino %d dell'operatore %s";
const char kChooseEvent[] = "Selezionare evento ed operatore per rullino %d";
const char kCopyStarts[] = "Inizio copia rullino %d dell'operatore %s";
const char kCopyDone[] = "Copia rullino %d terminata.\nIl nuovo numero rullino dell'operatore %s  è %d";
const char kCardNotCleaned[] = "Copia rullino %d terminata.\nImpossibile ripulire o aggiornare la scheda "
                               "dell'operatore %s:\nsulla scheda il numero rullino è %d";
const char kBadOperator[] = "Nome operatore non valido: \"%s\".\nLa scheda non è stata copiata.";

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

} // namespace

// The file name without its folder and its last extension.
std::string NameWithoutExtension(const std::string& path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// 9.1. The archive name: the picture's name with ".jpg", or with 0, 1, 2 ... before it while that name is
// taken. A name that another station takes between the look and the rename moves on to the next.
std::string PlaceUnderFreeName(fp::IFileOps& files, const std::string& staged, const std::string& folder,
                               const std::string& stem)
{
    for (int suffix = -1; suffix <= kLastSuffix; ++suffix) {
        const std::string name = stem + (suffix < 0 ? "" : std::to_string(suffix)) + ".jpg";
        if (FileExists(folder + name)) continue;
        if (PlaceCardImage(files, staged, folder + name)) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

OperatorRequests* CCardScanner::Operator()
{
    return m_platform.op ? m_platform.op : GetOperatorRequests();
}

int CCardScanner::Tell(const std::string& message, LONG timeout)
{
    OperatorRequests* op = Operator();
    return op ? op->ShowMessageBox(kTitle, message, 0, timeout) : 0;
}

BOOL CCardScanner::MakeRollFolders(const std::string& strOperator, int nRoll, std::string& strFolder)
{
    fp::IFileOps& files = Files();
    const std::string images = GetApp()->m_strDatabasePath + "images";
    const std::string op = images + "/" + strOperator;
    strFolder = op + "/" + std::to_string(nRoll);
    files.MakeFolder(MakeLocalPath(images));
    files.MakeFolder(MakeLocalPath(op));
    return files.MakeFolder(MakeLocalPath(strFolder)) ? TRUE : FALSE;
}

void CCardScanner::ImportCard(const std::string& drive)
{
    if (drive.empty() || !m_platform.volumes) return;
    IVolumes& volumes = *m_platform.volumes;
    const char letter = drive[0];
    CPhotoStationApp* app = GetApp();
    fp::IFileOps& files = Files();

    // 1. A card reader or a disc drive must hold a medium; one that cannot be asked goes on.
    const DriveKind kind = volumes.GetDriveKind(letter);
    if (kind == DriveKind::Unknown || kind == DriveKind::NoRoot) return;
    if ((kind == DriveKind::Removable || kind == DriveKind::CdRom) &&
        volumes.CheckMedium(letter) == MediumState::Absent)
        return;
    const std::string root = volumes.Root(letter);

    // 2. A card without film.ini is none of the station's. An operator name that is no folder name is refused
    // before anything on the card changes.
    std::string strOperator;
    std::string strEvent;
    int nRoll = 0;
    if (!ReadWriteFilmIni(drive, strOperator, strEvent, nRoll, TRUE)) return;
    if (!strOperator.empty() && !fp::IsSafePathComponent(strOperator)) {
        Tell(Format(kBadOperator, strOperator.c_str()), 0);
        return;
    }

    // 3. List the card's pictures from its root down.
    std::vector<std::string> pictures;
    ListCardFiles(root, TRUE, pictures, files);

    // 4. The small pictures deleted reach the card before the operator may pull it.
    if (pictures.empty()) {
        volumes.Sync(letter);
        if (app->GetSettingInt(kProgramSetting, "Unmount Volume", 0)) DismountVolume(&volumes, drive);
        Tell(Format(kEmptyCard, nRoll, strOperator.c_str()), kNoticeSeconds);
        return;
    }

    // 5. Ask for the event and operator, or announce the copy.
    if (app->GetSettingInt(kProgramSetting, "Ask for event", 0)) {
        if (OperatorRequests* op = Operator())
            op->ShowEventSelector(kTitle, Format(kChooseEvent, nRoll), strEvent, strOperator, kSelectorFlags);
    } else {
        Tell(Format(kCopyStarts, nRoll, strOperator.c_str()), kNoticeSeconds);
    }

    // 6. A roll without operator is filed under "NULL".
    if (strOperator.empty()) strOperator = kNullOperator;
    if (!fp::IsSafePathComponent(strOperator)) {
        Tell(Format(kBadOperator, strOperator.c_str()), 0);
        return;
    }

    // 7. Create the roll folders.
    std::string strFolder;
    MakeRollFolders(strOperator, nRoll, strFolder);
    const std::string folder = MakeLocalPath(strFolder) + "/";

    // 8. Today at 00:00, and the highest counter already filed for this roll today.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    LONG nCounter = CFotoSet().GetLastCounter(strOperator, nRoll, today);

    // 9. The pictures are made ready (copied or re-encoded, with their trailers, on disk under temporary
    // names) on all cores, ahead of the filing; names, rows, counters and deletions follow one picture at a
    // time in list order. A card file goes only after its copy has its name on disk and its row.
    const BOOL bCardDelete = app->GetSettingInt(kProgramSetting, "Card Delete", 1);
    const CardCopySettings settings = CardCopySettings::Read();
    const unsigned copiers =
        m_platform.copiers ? m_platform.copiers : std::max(1u, std::thread::hardware_concurrency());
    const auto stage = [&files, &folder, &settings](const std::string& source) {
        // Every core already stages a picture of its own.
        const IplOnThisThread alone;
        try {
            return StageCardImage(files, source, folder, settings);
        } catch (...) {
            return std::string();
        }
    };
    // The filing takes the pictures in order: a window of about two pictures a stager keeps the others busy
    // while one picture takes longer (one stager: one picture at a time).
    CardStager stager(
        pictures, stage, [&files](const std::string& staged) { files.Unlink(staged); }, copiers,
        2 * (copiers - 1));
    bool bCardKept = false; // a picture copied but not deleted from the card
    for (std::size_t next = 0; next < pictures.size();) {
        // 9.1. and 9.2. The pictures ready now, in order, each under its archive name; one sync of the
        // folder puts all their names on disk before the first of their rows.
        std::vector<std::pair<std::size_t, std::string>> named;
        do {
            const std::string staged = stager.Take(next);
            // On failure the picture stays on the card and no row is added.
            if (!staged.empty()) {
                std::string name =
                    PlaceUnderFreeName(files, staged, folder, NameWithoutExtension(pictures[next]));
                if (name.empty())
                    files.Unlink(staged);
                else
                    named.emplace_back(next, std::move(name));
            }
            ++next;
        } while (next < pictures.size() && named.size() < kMostInGroup && stager.Ready(next));
        if (named.empty()) continue;
        files.SyncFolder(folder);
        // 9.3. A row that could not be written takes its copy back: the card keeps the picture.
        for (const auto& [index, name] : named) {
            if (!CFotoSet().AddFoto(strOperator, strEvent, nRoll, nCounter + 1, today, name)) {
                files.Unlink(folder + name);
                continue;
            }
            ++nCounter;
            if (bCardDelete && !files.Unlink(pictures[index])) bCardKept = true;
        }
    }

    // 10. Nothing copied and no earlier rows of this roll today: no booking, no notice.
    if (nCounter == 0) return;

    // 11. Book the roll with its highest counter.
    CStorySet().AddTotals(strOperator, nCounter, 0, STORY_IMPORT);

    // 12. The roll number on the card moves on only when film.ini was written whole.
    const int nImportedRoll = nRoll;
    bool bCardUpdated = true;
    if (bCardDelete)
        bCardUpdated = ReadWriteFilmIni(drive, strOperator, strEvent, nRoll, FALSE) && !bCardKept;

    // 13. Whatever "Unmount Volume" says, the card's deletions and its film.ini are on it before the operator
    // is told it can be pulled.
    volumes.Sync(letter);
    if (app->GetSettingInt(kProgramSetting, "Unmount Volume", 0)) DismountVolume(&volumes, drive);

    // 14. Pause before the last notice.
    if (m_platform.sleep)
        m_platform.sleep(kFinalPauseMs);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(kFinalPauseMs));

    // 15. The operator closes it: the scanner waits.
    if (bCardUpdated)
        Tell(Format(kCopyDone, nImportedRoll, strOperator.c_str(), nRoll), 0);
    else
        Tell(Format(kCardNotCleaned, nImportedRoll, strOperator.c_str(), nRoll), 0);
}
