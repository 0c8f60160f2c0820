#pragma once
// One running copy per user: a lock file named after the product in the user's runtime folder. The kernel
// drops the lock when the process ends, however it ends, so no stale lock can keep the station from starting.
#include <string>

class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result
    {
        Acquired,
        HeldByAnother,
        Unavailable, // the lock file cannot be made there
    };
    Result Acquire(const std::string& folder, const std::string& name);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // $XDG_RUNTIME_DIR, or a private folder under /tmp for this user.
    static std::string DefaultFolder();

private:
    int m_fd = -1;
};
