#pragma once
// The drives of this computer: a letter's folder from the station's drive map, its volume from the mount
// table, the kind of device behind the volume from sysfs (a card reader's disk, an optical drive, a fixed
// disk), the medium asked of the device node, the volume released by umount2 when privileged or else through
// udisks.
#include "platform/volume/MountInfo.h"
#include "platform/volume/Volumes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SystemVolumes : public IVolumes
{
public:
    // `folderOf` gives the folder a letter stands for, empty for none. The other arguments name the tables
    // to read, so tests can give their own.
    explicit SystemVolumes(std::function<std::string(char)> folderOf,
                           std::string mountInfo = "/proc/self/mountinfo", std::string sysfs = "/sys",
                           std::string devFolder = "/dev");

    std::string Root(char letter) override;
    DriveKind GetDriveKind(char letter) override;
    MediumState CheckMedium(char letter) override;
    void Sync(char letter) override;
    void Dismount(char letter) override;

private:
    struct Volume
    {
        std::string folder; // the letter's folder, links resolved, without a trailing '/'
        MountEntry mount;
        DriveKind kind = DriveKind::Unknown;
    };
    std::optional<Volume> Find(char letter, DriveKind& kind);
    std::string BlockFolder(const MountEntry& mount) const;
    std::string DeviceNode(const MountEntry& mount) const;

    std::function<std::string(char)> m_folderOf;
    std::string m_mountInfo;
    std::string m_sysfs;
    std::string m_devFolder;
};

// The command that asks udisks to release a block device, without asking the user anything.
std::vector<std::string> UdisksUnmountArguments(const std::string& device);
