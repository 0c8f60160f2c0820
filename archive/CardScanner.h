#pragma once
// The memory-card watcher: a worker thread that polls the card drives of "PCMCIA Label" and files every card
// it finds as one roll of the archive, every few seconds or when the operator asks (F2).
#include "platform/win/Sync.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>

class IVolumes;
class OperatorRequests;
namespace fp {
class IFileOps;
}

// What the scanner works on: the card drives, the file calls that move photos, the operator and the pause
// before the final notice. The station gives the real ones; tests give doubles.
struct CardImportPlatform
{
    IVolumes* volumes = nullptr;         // none: no letter has a drive
    fp::IFileOps* files = nullptr;       // none: the system's calls
    OperatorRequests* op = nullptr;      // none: the main sheet's requests
    std::function<void(DWORD ms)> sleep; // none: the thread sleeps
    unsigned copiers = 0;                // threads that copy a card's pictures; 0: one per core
};

class CCardScanner
{
public:
    explicit CCardScanner(CardImportPlatform platform = {});
    // Closes the events. The thread is not stopped: the worker gate is stopped, and the thread has left it,
    // before the scanner goes.
    virtual ~CCardScanner();
    CCardScanner(const CCardScanner&) = delete;
    CCardScanner& operator=(const CCardScanner&) = delete;

    // Starts the thread on the first call the gate admits, then opens the run gate.
    void Resume();
    // Closes the run gate: the pass in progress finishes, then the thread waits.
    void Pause();
    // One scan of every drive in manual mode.
    void ScanNow();
    // Opens the run gate without the start; nothing calls it.
    void OpenRunGate();

    // Files the card in the drive (a one-letter name) as one roll.
    void ImportCard(const std::string& drive);
    // film.ini of a drive (one letter) or of a folder. Reading fills the three outputs; writing takes a new
    // roll number, writes it with the operator and the event, and gives it in nRoll. FALSE when the file
    // could not be read or written (then a write leaves the file as it was).
    BOOL ReadWriteFilmIni(const std::string& location, std::string& strOperator, std::string& strEvent,
                          int& nRoll, BOOL bRead);
    // "<Database Path>images/<operator>/<roll>" and the folders above it; TRUE when it exists afterwards.
    BOOL MakeRollFolders(const std::string& strOperator, int nRoll, std::string& strFolder);
    // Stores a card picture at `target`, never over an existing file; TRUE when it was stored whole.
    BOOL CopyCardImage(const std::string& source, const std::string& target);

    void ScanLoop();

    IVolumes* Volumes() const { return m_platform.volumes; }

private:
    fp::IFileOps& Files() const;
    // The operator, null while there is no main sheet.
    OperatorRequests* Operator();
    // A message box of type 0 with the import's title.
    int Tell(const std::string& message, LONG timeout);

    CEvent m_runGate{false, true};
    CEvent m_scanNow{false, false};
    BOOL m_bStarted = FALSE;
    CardImportPlatform m_platform;
};

// The thread of a scanner (the argument).
UINT CardScanThreadProc(void* pParam);
