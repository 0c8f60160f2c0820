#include "archive/FilmIni.h"

#include "archive/CardScanner.h"
#include "platform/volume/Volumes.h"
#include "platform/win/FileOps.h"
#include "platform/win/Strings.h"
#include "platform/win/TextFile.h"
#include "station/App.h"

#include <QString>

#include <fcntl.h>

namespace {

const char kFileName[] = "film.ini";
// One name, so that a write cut short leaves at most one stray file on the card, and the next write takes it.
const char kNewFileName[] = "film.ini.new";

} // namespace

void ParseFilmIni(const std::vector<std::string>& lines, FilmIni& ini)
{
    for (const std::string& line : lines) {
        const QString upper = QString::fromStdString(line).toUpper();
        const auto value = [&](const char* key) { return upper.mid(QString(key).size()).toStdString(); };
        if (upper.contains("OPERATOR="))
            ini.strOperator = value("OPERATOR=");
        else if (upper.contains("FILM="))
            ini.nRoll = fp::LeadingNumber(value("FILM="));
        else if (upper.contains("EVENT="))
            ini.strEvent = value("EVENT=");
    }
}

std::string FormatFilmIni(const std::string& strOperator, int nRoll, const std::string& strEvent)
{
    return "OPERATOR=" + strOperator + "\r\nFILM=" + std::to_string(nRoll) + "\r\nEVENT=" + strEvent + "\r\n";
}

BOOL CCardScanner::ReadWriteFilmIni(const std::string& location, std::string& strOperator,
                                    std::string& strEvent, int& nRoll, BOOL bRead)
{
    // A one-letter location is a drive.
    std::string folder = location;
    if (location.size() == 1)
        folder = m_platform.volumes ? m_platform.volumes->Root(location[0]) : std::string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string path = folder + kFileName;

    if (bRead) {
        // 1. Open the file; a missing one gives empty texts and roll 0.
        const std::optional<std::vector<std::string>> lines =
            folder.empty() ? std::nullopt : fp::ReadTextLines(path);
        if (!lines) {
            strOperator.clear();
            strEvent.clear();
            nRoll = 0;
            return FALSE;
        }
        // 2. and 3.
        FilmIni ini{strOperator, strEvent, nRoll};
        ParseFilmIni(*lines, ini);
        strOperator = ini.strOperator;
        strEvent = ini.strEvent;
        nRoll = ini.nRoll;
        return TRUE;
    }

    // 1. The new file is made beside the old one before a roll number is taken, and replaces it only when it
    // is whole: a card pulled or a cut in between leaves the old file, never an empty one.
    if (folder.empty()) return FALSE;
    fp::IFileOps& files = Files();
    const std::string temp = folder + kNewFileName;
    const int fd = files.Open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    if (fd < 0) return FALSE;
    // 2. A number the counter could not hand out leaves the card as it was.
    BOOL taken = FALSE;
    const int nNewRoll = static_cast<int>(GetApp()->GetNextFilmNumber(true, &taken));
    const std::string text = FormatFilmIni(strOperator, nNewRoll, strEvent);
    bool written = taken && files.Write(fd, text.data(), text.size()) && files.Fsync(fd);
    written = files.Close(fd) && written;
    written = written && files.Rename(temp, path);
    if (!written) {
        // 3. A failed write leaves no half-written file behind.
        files.Unlink(temp);
        return FALSE;
    }
    files.SyncFolder(folder);
    nRoll = nNewRoll;
    return TRUE;
}
