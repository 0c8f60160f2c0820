/*
 * Thin wrappers over the POSIX file calls, plus WriteTempFile, which chains several of them
 * through IFileOps and so works with whatever implementation it is given. Failures come back as
 * return values, with the cause in errno. WriteTempFile goes from CreateTemp through Write and
 * Fsync to Close and hands over the temporary path only when all four succeed; giving the file its
 * final name is left to the caller.
 */
#include "platform/win/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fp {

int SystemFileOps::Open(const std::string& path, int flags, unsigned mode)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int SystemFileOps::CreateTemp(const std::string& folder, const std::string& prefix, std::string& path)
{
    // The parts are joined without a separator, so `folder` must end with '/'. mkostemp then
    // replaces the six X's in place.
    std::string name = folder + prefix + "XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) path = name;
    return fd;
}

ssize_t SystemFileOps::Read(int fd, void* buffer, std::size_t size)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

bool SystemFileOps::Write(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO is filled in to give the caller a
            // cause.
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SystemFileOps::Fsync(int fd)
{
    return ::fsync(fd) == 0;
}

bool SystemFileOps::Close(int fd)
{
    // Not repeated after EINTR: Linux has already freed the descriptor by then, and a second close
    // could hit one that another thread has just opened.
    return ::close(fd) == 0;
}

bool SystemFileOps::Rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SystemFileOps::RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean that the flag is not supported. Others, EEXIST among them, are
    // the final answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second name fails when `to` exists, then the first goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool SystemFileOps::Unlink(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool SystemFileOps::MakeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    // EEXIST also comes back for a plain file of that name, so stat decides.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SystemFileOps::SyncFolder(const std::string& path)
{
    const int fd = Open(path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

IFileOps& SystemFiles()
{
    static SystemFileOps files;
    return files;
}

bool WriteTempFile(IFileOps& files, const std::string& folder, const std::string& prefix,
                   const std::string& data, std::string& path)
{
    std::string temp;
    const int fd = files.CreateTemp(folder, prefix, temp);
    if (fd < 0) return false;
    bool written = files.Write(fd, data.data(), data.size()) && files.Fsync(fd);
    // Close stands first in the expression so that the descriptor is released even after a failed
    // write.
    written = files.Close(fd) && written;
    if (!written) {
        files.Unlink(temp);
        return false;
    }
    path = temp;
    return true;
}

} // namespace fp
