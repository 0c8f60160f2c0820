#pragma once
// Card drives for tests: each letter a folder of the test's with a kind and a medium that the test switches.
// Sync and dismount are recorded, not done; a dismounted drive has no medium until the test puts one in
// again.
#include "platform/volume/Volumes.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FakeVolumes : public IVolumes
{
public:
    void SetDrive(char letter, std::string folder, DriveKind kind = DriveKind::Removable,
                  MediumState medium = MediumState::Present);
    void SetMedium(char letter, MediumState medium);
    // Every call that the import makes, as "kind E", "medium E", "sync E", "dismount E", also handed to
    // `onCall` when set (tests keep one log of the fakes' calls).
    std::vector<std::string> Calls() const;
    std::function<void(const std::string&)> onCall;

    std::string Root(char letter) override;
    DriveKind GetDriveKind(char letter) override;
    MediumState CheckMedium(char letter) override;
    void Sync(char letter) override;
    void Dismount(char letter) override;

private:
    struct Drive
    {
        std::string folder;
        DriveKind kind;
        MediumState medium;
    };
    void Record(const char* what, char letter);

    mutable std::mutex m_mutex;
    std::map<char, Drive> m_drives;
    std::vector<std::string> m_calls;
};
