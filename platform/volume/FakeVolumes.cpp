/*
 * Keeps the test's drives in a map by letter and logs what is asked of them. Apart from Root, the
 * calls of the interface go through Record before they look at the drive, so one for an unknown
 * letter is logged too. One mutex guards the map and the log.
 */
#include "platform/volume/FakeVolumes.h"

void FakeVolumes::SetDrive(char letter, std::string folder, DriveKind kind, MediumState medium)
{
    std::lock_guard lock(m_mutex);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    m_drives[letter] = {std::move(folder), kind, medium};
}

void FakeVolumes::SetMedium(char letter, MediumState medium)
{
    std::lock_guard lock(m_mutex);
    // A letter not set before gets an entry here, with an empty folder and the kind Unknown
    // instead of NoRoot.
    m_drives[letter].medium = medium;
}

std::vector<std::string> FakeVolumes::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void FakeVolumes::Record(const char* what, char letter)
{
    const std::string call = std::string(what) + " " + letter;
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        // Copied under the lock and run after it, so the observer may itself call Calls() without
        // a deadlock.
        observer = onCall;
    }
    if (observer) observer(call);
}

std::string FakeVolumes::Root(char letter)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_drives.find(letter);
    return it == m_drives.end() ? std::string() : it->second.folder;
}

DriveKind FakeVolumes::GetDriveKind(char letter)
{
    // Record locks the mutex itself, and it is not recursive, so this call has to come before the
    // lock.
    Record("kind", letter);
    std::lock_guard lock(m_mutex);
    const auto it = m_drives.find(letter);
    return it == m_drives.end() ? DriveKind::NoRoot : it->second.kind;
}

MediumState FakeVolumes::CheckMedium(char letter)
{
    Record("medium", letter);
    std::lock_guard lock(m_mutex);
    const auto it = m_drives.find(letter);
    return it == m_drives.end() ? MediumState::CannotOpen : it->second.medium;
}

void FakeVolumes::Sync(char letter)
{
    Record("sync", letter);
}

void FakeVolumes::Dismount(char letter)
{
    Record("dismount", letter);
    std::lock_guard lock(m_mutex);
    const auto it = m_drives.find(letter);
    if (it != m_drives.end() &&
        (it->second.kind == DriveKind::Removable || it->second.kind == DriveKind::CdRom))
        it->second.medium = MediumState::Absent;
}
