#pragma once
// The file operations that move photos, through one seam: the system's calls in the station, a double in
// tests that fails or cuts off any one of them (the tests run as root, where permissions make no call fail).
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace fp {

class IFileOps
{
public:
    virtual ~IFileOps() = default;

    // As the system calls: -1 (or false) with errno set on failure.
    virtual int Open(const std::string& path, int flags, unsigned mode = 0) = 0;
    // A new file of this process's own in `folder`, named `prefix` and six random characters; its path in
    // `path`.
    virtual int CreateTemp(const std::string& folder, const std::string& prefix, std::string& path) = 0;
    virtual ssize_t Read(int fd, void* buffer, std::size_t size) = 0;
    // All of it, over short writes and interruptions.
    virtual bool Write(int fd, const void* data, std::size_t size) = 0;
    virtual bool Fsync(int fd) = 0;
    virtual bool Close(int fd) = 0;
    // Over an existing `to`.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Never over an existing `to`: then false with EEXIST.
    virtual bool RenameNoReplace(const std::string& from, const std::string& to) = 0;
    virtual bool Unlink(const std::string& path) = 0;
    // True when the folder exists afterwards.
    virtual bool MakeFolder(const std::string& path) = 0;
    // Puts the folder's entries (a name made, one removed) on disk.
    virtual bool SyncFolder(const std::string& path) = 0;
};

class SystemFileOps : public IFileOps
{
public:
    int Open(const std::string& path, int flags, unsigned mode = 0) override;
    int CreateTemp(const std::string& folder, const std::string& prefix, std::string& path) override;
    ssize_t Read(int fd, void* buffer, std::size_t size) override;
    bool Write(int fd, const void* data, std::size_t size) override;
    bool Fsync(int fd) override;
    bool Close(int fd) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool RenameNoReplace(const std::string& from, const std::string& to) override;
    bool Unlink(const std::string& path) override;
    bool MakeFolder(const std::string& path) override;
    bool SyncFolder(const std::string& path) override;
};

// The one instance of the system's calls.
IFileOps& SystemFiles();

// Writes `data` to a new temporary file in `folder` and puts it on disk; its path in `path`. On failure
// nothing is left behind.
bool WriteTempFile(IFileOps& files, const std::string& folder, const std::string& prefix,
                   const std::string& data, std::string& path);

} // namespace fp
