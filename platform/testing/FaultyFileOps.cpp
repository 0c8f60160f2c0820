/*
 * Passes file operations on to the system's, after a test's hook has decided whether each one
 * runs, fails or kills the process. Apart from Close, every operation goes through Allow first,
 * which also numbers and logs those that change something. Descriptors are mapped to paths so that
 * reads, writes and syncs can be reported by file.
 */
#include "platform/testing/FaultyFileOps.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

std::vector<std::string> FaultyFileOps::Log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

int FaultyFileOps::Changes() const
{
    std::lock_guard lock(m_mutex);
    return m_changes;
}

std::string FaultyFileOps::PathOf(int fd) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_paths.find(fd);
    return it == m_paths.end() ? std::string() : it->second;
}

bool FaultyFileOps::Allow(const char* what, const std::string& path, bool changes)
{
    Call call{0, what, path};
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard lock(m_mutex);
        if (changes) {
            // Changing calls count from 1 and reads keep index 0. A call is counted and logged
            // before the verdict, so failed ones are included.
            call.index = ++m_changes;
            m_log.push_back(call.what + " " + path);
            // Copied under the lock but called after it is released, so the observer can use Log()
            // or Changes() without a deadlock.
            observer = onCall;
        }
    }
    const Verdict verdict = decide ? decide(call) : Verdict::Run;
    // SIGKILL cannot be caught: the process ends before the operation, with no destructors run or
    // buffers flushed.
    if (verdict == Verdict::Kill) ::kill(::getpid(), SIGKILL);
    if (verdict == Verdict::Fail) {
        errno = failErrno;
        return false;
    }
    if (observer) observer(call.what + " " + path);
    return true;
}

int FaultyFileOps::Open(const std::string& path, int flags, unsigned mode)
{
    // Only creating or truncating counts as a change; opening an existing file for writing is a
    // plain open.
    const bool changes = (flags & (O_CREAT | O_TRUNC)) != 0;
    if (!Allow(changes ? "create" : "open", path, changes)) return -1;
    const int fd = m_system.Open(path, flags, mode);
    if (fd >= 0) {
        std::lock_guard lock(m_mutex);
        m_paths[fd] = path;
    }
    return fd;
}

int FaultyFileOps::CreateTemp(const std::string& folder, const std::string& prefix, std::string& path)
{
    // The final name is not known yet, so the log shows folder and prefix; later calls on the
    // descriptor show the real path.
    if (!Allow("create", folder + prefix, true)) return -1;
    const int fd = m_system.CreateTemp(folder, prefix, path);
    if (fd >= 0) {
        std::lock_guard lock(m_mutex);
        m_paths[fd] = path;
    }
    return fd;
}

ssize_t FaultyFileOps::Read(int fd, void* buffer, std::size_t size)
{
    if (!Allow("read", PathOf(fd), false)) return -1;
    return m_system.Read(fd, buffer, size);
}

bool FaultyFileOps::Write(int fd, const void* data, std::size_t size)
{
    return Allow("write", PathOf(fd), true) && m_system.Write(fd, data, size);
}

bool FaultyFileOps::Fsync(int fd)
{
    return Allow("fsync", PathOf(fd), true) && m_system.Fsync(fd);
}

bool FaultyFileOps::Close(int fd)
{
    {
        // Forgotten before closing, because the system may at once reuse the number for another
        // thread's file, whose entry would then be erased.
        std::lock_guard lock(m_mutex);
        m_paths.erase(fd);
    }
    return m_system.Close(fd);
}

bool FaultyFileOps::Rename(const std::string& from, const std::string& to)
{
    // Only the target is reported, and RenameNoReplace logs under the same word.
    return Allow("rename", to, true) && m_system.Rename(from, to);
}

bool FaultyFileOps::RenameNoReplace(const std::string& from, const std::string& to)
{
    return Allow("rename", to, true) && m_system.RenameNoReplace(from, to);
}

bool FaultyFileOps::Unlink(const std::string& path)
{
    return Allow("unlink", path, true) && m_system.Unlink(path);
}

bool FaultyFileOps::MakeFolder(const std::string& path)
{
    return Allow("mkdir", path, true) && m_system.MakeFolder(path);
}

bool FaultyFileOps::SyncFolder(const std::string& path)
{
    return Allow("syncdir", path, true) && m_system.SyncFolder(path);
}
