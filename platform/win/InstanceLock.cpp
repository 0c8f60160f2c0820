/*
 * Holds an exclusive flock for as long as the descriptor in m_fd stays open. Acquire checks the
 * folder, opens the file and tries the lock without waiting. Release closes the descriptor but
 * leaves the file in place, since deleting it could let two processes lock different files under
 * one name.
 */
#include "platform/win/InstanceLock.h"

#include "platform/win/Files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& name)
{
    // A second open of the same file would conflict with a lock this object still holds, so that
    // one goes first.
    Release();
    if (!fp::IsSafePathComponent(name) || !fp::MakeFolders(folder, 0700)) return Result::Unavailable;
    // The folder may be a shared one's subfolder (/tmp): it must be ours and no link to somewhere else.
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return Result::Unavailable;
    const std::string path = dir + "/" + name + ".lock";
    // O_CLOEXEC keeps the descriptor, and the lock with it, from living on in a program started
    // from here.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::HeldByAnother : Result::Unavailable;
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

std::string InstanceLock::DefaultFolder()
{
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) return std::string(x) + "/";
    return "/tmp/fotopiazza-" + std::to_string(::getuid()) + "/";
}
