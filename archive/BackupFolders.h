#pragma once
// The folder routines of the backup and restore: a folder mirrored onto another, and the database files of a
// folder copied to another. Each reports to the progress bar and stops between entries once the running flag
// is cleared. Entries that they skip: "." and "..", hidden entries (a name starting with '.'), links and
// whatever is neither a file nor a folder; a link is never followed, so nothing outside the two folders is
// read, written or deleted.
#include "platform/win/FileOps.h"

#include <atomic>
#include <string>

// The progress bar as the routines drive it.
class IBackupProgress
{
public:
    virtual ~IBackupProgress() = default;
    virtual void SetPos(int pos) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void StepIt() = 0;
};

class BackupFolders
{
public:
    // The copies go through `files`: the system's calls, or a test's that fail.
    BackupFolders(IBackupProgress& progress, const std::atomic<int>& running,
                  fp::IFileOps& files = fp::SystemFiles())
        : m_progress(progress), m_running(running), m_files(files)
    {
    }

    // Creates every folder that ends before a separator of the path; errors are ignored.
    void MakeFolderPath(const std::string& path);
    // The entries below a folder, each subfolder counting one plus its own entries.
    int CountTreeEntries(const std::string& folder);
    // Deletes everything inside the folder; the folder itself stays.
    void DeleteTree(const std::string& folder);
    // Copies the entries that the target lacks or holds older, or all of them when forced.
    void CopyTreeNewer(const std::string& source, const std::string& target, bool force);
    // Deletes from the target what the source lacks; a folder is emptied and stays.
    void PruneTree(const std::string& source, const std::string& target);
    // Makes the target hold what the source holds. Nothing is done when the source is not a folder (a disk
    // not mounted would otherwise empty the target) or when one folder lies inside the other.
    bool MirrorFolder(const std::string& source, const std::string& target, bool force);
    // Copies the files of the source folder that match the pattern ("*.*" also matches names without a dot;
    // case is ignored). An SQLite database goes through the engine's own backup, which copies it whole and
    // consistent while stations use it; its journal files are left out.
    void CopyMatchingFiles(const std::string& sourceFolder, const std::string& pattern,
                           const std::string& targetFolder, bool force);

    // Whether `name` matches the pattern as the routines match it.
    static bool MatchesPattern(const std::string& name, const std::string& pattern);

private:
    bool Running() const { return m_running.load() != 0; }
    // Copies a file under a temporary name beside the target, with the source's times, and renames it over
    // the target: a copy cut short leaves the target as it was.
    bool CopyFileOver(const std::string& source, const std::string& target);

    IBackupProgress& m_progress;
    const std::atomic<int>& m_running;
    fp::IFileOps& m_files;
};
