#pragma once
// The system's file calls, each offered to the test before it runs: the test lets it run, makes it fail with
// an errno, or ends the process right there (a cut: the station killed, the power lost). Calls that change
// something on disk are numbered from 1 and logged.
#include "platform/win/FileOps.h"

#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FaultyFileOps : public fp::IFileOps
{
public:
    enum class Verdict
    {
        Run,
        Fail,
        Kill,
    };
    struct Call
    {
        int index;        // of the calls that change something; 0 for reads and closes
        std::string what; // "create", "write", "fsync", "rename", "unlink", "mkdir", "syncdir", "read", ...
        std::string path; // the file's path; a rename's is its target
    };

    // Asked before every call; without it every call runs.
    std::function<Verdict(const Call&)> decide;
    int failErrno = EIO;
    // Handed each logged call ("fsync /x/a.jpg") as it runs, so a test keeps one log of several fakes.
    std::function<void(const std::string&)> onCall;

    std::vector<std::string> Log() const;
    int Changes() const;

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

private:
    // False when the call is to fail (errno set); does not return when it is to kill.
    bool Allow(const char* what, const std::string& path, bool changes);
    std::string PathOf(int fd) const;

    fp::SystemFileOps m_system;
    mutable std::mutex m_mutex;
    int m_changes = 0;
    std::vector<std::string> m_log;
    std::map<int, std::string> m_paths;
};
