/*
 * Copies a SQLite database through the engine's backup interface and tells when one last changed.
 * CopySqliteDatabase first checks the target's header: a database is overwritten through its own
 * connection, anything else is replaced by a finished temporary file. The temporary copy must be
 * complete and synced before the rename, and the folder is synced after it, so a crash does not
 * leave a partial file under the target's name.
 */
#include "archive/SqliteCopy.h"

#include "platform/win/FileOps.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// How long a copy waits for a station that holds the database's write lock.
constexpr int kBusyTimeoutMs = 10000;
// With pauses of 100 ms this adds up to 10 seconds of sleeping, besides any waiting inside SQLite.
constexpr int kBusyRetries = 100;

// Seconds decide first; nanoseconds count only when they are equal.
bool Later(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

sqlite3* Open(const std::string& path, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

// Copies every page of the source database into the target database in one step.
bool RunBackup(const std::string& source, const std::string& target)
{
    sqlite3* from = Open(source, SQLITE_OPEN_READONLY);
    // Opened without the create flag, so the target file must exist; the empty file from mkstemp
    // serves as an empty database.
    sqlite3* to = from ? Open(target, SQLITE_OPEN_READWRITE) : nullptr;
    bool ok = false;
    if (sqlite3_backup* backup = to ? sqlite3_backup_init(to, "main", from, "main") : nullptr) {
        // -1 asks for all remaining pages in one step.
        int rc = sqlite3_backup_step(backup, -1);
        for (int retry = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && retry < kBusyRetries; ++retry) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            rc = sqlite3_backup_step(backup, -1);
        }
        ok = rc == SQLITE_DONE;
        // Finish stands first in the test so that it runs after a failed step too and frees the
        // backup.
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    if (to && sqlite3_close(to) != SQLITE_OK) ok = false;
    sqlite3_close(from);
    return ok;
}

bool SyncFile(const std::string& path)
{
    fp::IFileOps& files = fp::SystemFiles();
    const int fd = files.Open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = files.Fsync(fd);
    // Close comes first so that a failed sync does not leak the descriptor.
    return files.Close(fd) && ok;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The slash is kept so that a file name can be appended: /data/a.db gives /data/.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

} // namespace

bool IsSqliteDatabase(const std::string& path)
{
    static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                     'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    // A symbolic link is refused, so it counts as no database.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    char head[16];
    // A file shorter than 16 bytes, an empty one included, fails here.
    const bool ok = ::read(fd, head, sizeof head) == sizeof head && std::memcmp(head, kHeader, 16) == 0;
    ::close(fd);
    return ok;
}

timespec SqliteLastWrite(const std::string& path)
{
    // Stays zero when neither file exists.
    timespec when{};
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) when = st.st_mtim;
    // Changes sit in the write-ahead log until a checkpoint moves them into the file.
    if (::lstat((path + "-wal").c_str(), &st) == 0 && Later(st.st_mtim, when)) when = st.st_mtim;
    return when;
}

bool CopySqliteDatabase(const std::string& source, const std::string& target)
{
    if (IsSqliteDatabase(target)) return RunBackup(source, target);

    // The temporary file sits in the target's folder because a rename cannot cross file systems.
    std::string tmp = FolderOf(target) + "." + target.substr(target.rfind('/') + 1) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    ok = ok && RunBackup(source, tmp) && SyncFile(tmp);
    ok = ok && std::rename(tmp.c_str(), target.c_str()) == 0;
    ::unlink((tmp + "-journal").c_str());
    // After a successful rename the temporary name is gone, so only a failure has something to
    // remove.
    if (!ok) ::unlink(tmp.c_str());
    return ok && fp::SystemFiles().SyncFolder(FolderOf(target));
}
