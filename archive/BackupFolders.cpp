/*
 * Mirrors a folder tree onto another and copies matching files between two folders for backup and
 * restore. A mirror run counts the source to size the bar, copies what is missing or older, then
 * prunes the target. The loops work on listings read in full beforehand, so creating or deleting
 * entries cannot disturb them. Paths are joined by plain concatenation, so folder arguments must
 * end with '/'. Plain file copies take the source's modification time, which lets the next run
 * pass them over.
 */
#include "archive/BackupFolders.h"

#include "archive/SqliteCopy.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Entry
{
    std::string name;
    bool folder = false;
    bool skipped = false; // hidden, a link, or neither a file nor a folder
    timespec lastWrite{};
};

// The entries of a folder, links not followed; none when the folder cannot be read.
std::optional<std::vector<Entry>> List(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<Entry> entries;
    bool complete = true;
    for (;;) {
        // readdir returns null both at the end and on an error; only an errno cleared beforehand
        // tells the two apart.
        errno = 0;
        dirent* e = ::readdir(dir);
        if (!e) {
            complete = errno == 0;
            break;
        }
        Entry entry;
        entry.name = e->d_name;
        if (entry.name == "." || entry.name == "..") continue;
        struct stat st;
        if (::lstat((folder + entry.name).c_str(), &st) != 0) continue;
        entry.folder = S_ISDIR(st.st_mode);
        // The type comes from lstat, so a link to a folder counts as neither folder nor file and
        // is skipped.
        entry.skipped = entry.name[0] == '.' || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
        entry.lastWrite = st.st_mtim;
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    // A partial listing is refused, because PruneTree would take the unread names for deleted
    // ones.
    if (!complete) return std::nullopt;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// The pointer leads into the vector and holds only while that vector lives unchanged.
const Entry* Find(const std::vector<Entry>& entries, const std::string& name)
{
    for (const Entry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

// Strictly later: 10 s 5 ns is later than 10 s 3 ns, but equal times give false, so an unchanged
// file is not copied again.
bool Later(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Uses stat, not lstat, so a path that is itself a link to a folder is accepted.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether one of the two folders is the other or lies inside it.
bool Overlap(const std::string& a, const std::string& b)
{
    std::error_code error;
    // The added '/' makes the prefix test compare whole folder names: "/data/a/" is no prefix of
    // "/data/ab/", though "/data/a" is one of "/data/ab".
    const std::string x = std::filesystem::weakly_canonical(a, error).string() + "/";
    const std::string y = std::filesystem::weakly_canonical(b, error).string() + "/";
    if (error) return true;
    return x.compare(0, y.size(), y) == 0 || y.compare(0, x.size(), x) == 0;
}

constexpr const char* kJournals[] = {"-wal", "-shm", "-journal"};

// Caps the bar's upper limit at 65535: a count of 70000 gives 65535.
int ToBarRange(int count)
{
    return std::min(count, 0xFFFF);
}

} // namespace

void BackupFolders::MakeFolderPath(const std::string& path)
{
    // Starting at 1 passes over the root's slash. "/a/b/c/" creates /a, /a/b and /a/b/c; without
    // the final slash, c is not created.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
}

int BackupFolders::CountTreeEntries(const std::string& folder)
{
    int count = 0;
    for (const Entry& e : List(folder).value_or(std::vector<Entry>{})) {
        ++count;
        if (e.folder) count += CountTreeEntries(folder + e.name + "/");
        if (count > INT_MAX / 2) break;
    }
    return count;
}

// Ignores the skipped flag: rmdir removes only an empty folder, so hidden files and links inside
// must go as well. If the run is stopped halfway, the rmdir calls on the way out fail on folders
// that still hold entries.
void BackupFolders::DeleteTree(const std::string& folder)
{
    for (const Entry& e : List(folder).value_or(std::vector<Entry>{})) {
        if (!Running()) return;
        m_progress.StepIt();
        const std::string path = folder + e.name;
        if (e.folder) {
            DeleteTree(path + "/");
            ::rmdir(path.c_str());
        } else {
            // A link goes, never what it points to.
            m_files.Unlink(path);
        }
    }
}

void BackupFolders::CopyTreeNewer(const std::string& source, const std::string& target, bool force)
{
    const std::optional<std::vector<Entry>> from = List(source);
    if (!from) return;
    // An unreadable or missing target counts as empty, so everything is copied; an unreadable
    // source ends the call instead.
    const std::vector<Entry> to = List(target).value_or(std::vector<Entry>{});
    for (const Entry& e : *from) {
        if (!Running()) return;
        if (e.skipped) continue;
        m_progress.StepIt();
        const Entry* there = Find(to, e.name);
        const bool copy = force || !there || Later(e.lastWrite, there->lastWrite);
        const std::string src = source + e.name;
        const std::string dst = target + e.name;
        if (e.folder) {
            // For a folder, the time comparison decides only about mkdir, which fails harmlessly
            // if the folder exists. The descent always follows, since a folder's own time does not
            // show changes to files deeper down.
            if (copy) ::mkdir(dst.c_str(), 0755);
            CopyTreeNewer(src + "/", dst + "/", force);
        } else if (copy) {
            CopyFileOver(src, dst);
        }
    }
}

void BackupFolders::PruneTree(const std::string& source, const std::string& target)
{
    // Only a source read whole says what it lacks.
    const std::optional<std::vector<Entry>> from = List(source);
    const std::optional<std::vector<Entry>> to = List(target);
    if (!from || !to) return;
    for (const Entry& e : *to) {
        if (!Running()) return;
        if (e.skipped) continue;
        m_progress.StepIt();
        const std::string path = target + e.name;
        const Entry* there = Find(*from, e.name);
        // A source entry that is a link or special file is never copied, so a target entry of that
        // name is stale and goes too.
        if (!there || there->skipped) {
            if (e.folder)
                DeleteTree(path + "/");
            else
                m_files.Unlink(path);
        } else if (e.folder && there->folder) {
            PruneTree(source + e.name + "/", path + "/");
        }
    }
}

bool BackupFolders::MirrorFolder(const std::string& source, const std::string& target, bool force)
{
    m_progress.SetPos(0);
    // Both checks must come before anything is created or deleted in the target.
    if (!IsFolder(source) || Overlap(source, target)) return false;
    MakeFolderPath(target);
    m_progress.SetRange(0, ToBarRange(CountTreeEntries(source)));
    CopyTreeNewer(source, target, force);
    m_progress.SetRange(0, ToBarRange(CountTreeEntries(target)));
    PruneTree(source, target);
    return true;
}

void BackupFolders::CopyMatchingFiles(const std::string& sourceFolder, const std::string& pattern,
                                      const std::string& targetFolder, bool force)
{
    if (Overlap(sourceFolder, targetFolder)) return;
    const std::optional<std::vector<Entry>> from = List(sourceFolder);
    if (!from) return;
    const std::vector<Entry> to = List(targetFolder).value_or(std::vector<Entry>{});
    // For "photos.db-wal" the suffix is cut and "photos.db" is tested; the file is left out only
    // if that is a database. An unrelated file that merely ends in "-wal" is still copied.
    auto isJournalOfDatabase = [&](const std::string& name) {
        for (const char* suffix : kJournals) {
            const std::string s = suffix;
            if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0 &&
                IsSqliteDatabase(sourceFolder + name.substr(0, name.size() - s.size())))
                return true;
        }
        return false;
    };
    for (const Entry& e : *from) {
        if (!Running()) return;
        if (e.skipped || e.folder || !MatchesPattern(e.name, pattern) || isJournalOfDatabase(e.name))
            continue;
        m_progress.StepIt();
        const std::string src = sourceFolder + e.name;
        const std::string dst = targetFolder + e.name;
        const Entry* there = Find(to, e.name);
        if (IsSqliteDatabase(src)) {
            // The listing's time is not used here: in WAL mode recent writes may sit in the "-wal"
            // file while the main file's time stays unchanged.
            if (force || !there || Later(SqliteLastWrite(src), SqliteLastWrite(dst)))
                CopySqliteDatabase(src, dst);
        } else if (force || !there || Later(e.lastWrite, there->lastWrite)) {
            CopyFileOver(src, dst);
        }
    }
}

// With "*.*", "README" fails the first match, then passes against "*", the pattern without its
// last two characters.
bool BackupFolders::MatchesPattern(const std::string& name, const std::string& pattern)
{
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    // "name.*" also stands for the name without any extension.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
        return ::fnmatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    return false;
}

bool BackupFolders::CopyFileOver(const std::string& source, const std::string& target)
{
    // O_NOFOLLOW refuses a name that became a link after the listing; the fstat below checks the
    // file actually opened.
    const int in = m_files.Open(source, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_files.Close(in);
        return false;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = target.substr(0, slash + 1);
    std::string tmp;
    // For "/b/x.jpg" the temporary name starts with ".x.jpg.", so a leftover is hidden and the
    // listings mark it skipped. Being in the same folder, it can be renamed without crossing file
    // systems.
    const int out = m_files.CreateTemp(folder, "." + target.substr(slash + 1) + ".", tmp);
    if (out < 0) {
        m_files.Close(in);
        return false;
    }
    bool ok = ::fchmod(out, st.st_mode & 07777) == 0;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = m_files.Read(in, buffer, sizeof buffer);
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = m_files.Write(out, buffer, static_cast<size_t>(n));
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    // The times are set after the last write, which would otherwise move the modification time to
    // now.
    ok = ok && m_files.Fsync(out) && ::futimens(out, times) == 0;
    // Close stands first so that the descriptor is released even when an earlier step failed.
    ok = m_files.Close(out) && ok;
    m_files.Close(in);
    ok = ok && m_files.Rename(tmp, target);
    if (!ok) m_files.Unlink(tmp);
    // The folder sync puts the rename itself on disk. If it fails, the result is false although
    // the target already holds the new copy.
    return ok && m_files.SyncFolder(folder);
}
