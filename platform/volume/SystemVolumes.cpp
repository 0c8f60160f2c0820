/*
 * Follows a drive letter to its folder, from there to a mount entry and on to the block device
 * behind it. Find does this walk for GetDriveKind, CheckMedium and Dismount and reads the mount
 * table and sysfs anew each time, so a changed card or mount shows up at the next call. Sync needs
 * just the folder, and Dismount calls it before it releases the volume.
 */
#include "platform/volume/SystemVolumes.h"

#include "platform/win/Files.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr unsigned kLoopMajor = 7;
constexpr unsigned kScsiCdMajor = 11;
// udisks may wait for a busy volume; the scanner does not wait longer than this for it.
constexpr auto kUnmountDeadline = std::chrono::seconds(10);

bool IsRemoteType(const std::string& type)
{
    for (const char* remote : {"cifs", "smb3", "smbfs", "nfs", "nfs4", "9p", "afs", "fuse.sshfs"})
        if (type == remote) return true;
    return false;
}

// Sysfs values end with a new line, so "1\n" gives "1". A file that cannot be read gives an empty
// string, which equals neither "0" nor "1".
std::string FirstLine(const std::string& path)
{
    const std::optional<std::string> text = fp::ReadWholeFile(path);
    if (!text) return {};
    return text->substr(0, text->find('\n'));
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Runs the command with a fixed argument list and no shell, its output dropped; its exit status, or -1 when
// it could not be started or did not end in time.
int RunCommand(const std::vector<std::string>& arguments)
{
    // The pointers borrow the strings of `arguments`, and the null at the end marks where the list
    // stops.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;

    const auto deadline = std::chrono::steady_clock::now() + kUnmountDeadline;
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the child still runs, which leads on to the deadline check and the
        // 20 ms sleep. A child ended by a signal has no exit status and counts as -1.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0 && errno != EINTR) return -1;
        // The killed child is still waited for, as it would otherwise stay behind as a zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

std::vector<std::string> UdisksUnmountArguments(const std::string& device)
{
    return {"udisksctl", "unmount", "--block-device", device, "--no-user-interaction"};
}

SystemVolumes::SystemVolumes(std::function<std::string(char)> folderOf, std::string mountInfo,
                             std::string sysfs, std::string devFolder)
    : m_folderOf(std::move(folderOf)), m_mountInfo(std::move(mountInfo)), m_sysfs(std::move(sysfs)),
      m_devFolder(std::move(devFolder))
{
}

std::string SystemVolumes::Root(char letter)
{
    // Calling an empty std::function throws, so without a map the letter simply has no folder.
    std::string folder = m_folderOf ? m_folderOf(letter) : std::string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string SystemVolumes::BlockFolder(const MountEntry& mount) const
{
    return m_sysfs + "/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
}

std::string SystemVolumes::DeviceNode(const MountEntry& mount) const
{
    const std::optional<std::string> uevent = fp::ReadWholeFile(BlockFolder(mount) + "/uevent");
    if (uevent) {
        const size_t at = uevent->find("DEVNAME=");
        if (at != std::string::npos) {
            // 8 is the length of "DEVNAME=". From "DEVNAME=sdb1\n" the name "sdb1" is cut out and
            // gives "/dev/sdb1"; without a new line the rest of the text is taken.
            const size_t begin = at + 8;
            return m_devFolder + "/" + uevent->substr(begin, uevent->find('\n', begin) - begin);
        }
    }
    return m_devFolder + "/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
}

// `kind` is set on every path, also when no volume is returned: NoRoot when there is no folder,
// Unknown when no mount entry can be found for it.
std::optional<SystemVolumes::Volume> SystemVolumes::Find(char letter, DriveKind& kind)
{
    kind = DriveKind::NoRoot;
    const std::string root = Root(letter);
    if (root.empty()) return std::nullopt;
    char resolved[PATH_MAX];
    struct stat st;
    // FindMount compares plain text, so links must be resolved first. This also drops the trailing
    // '/' that Root adds, which lets Dismount compare the folder with the mount point.
    if (::realpath(root.c_str(), resolved) == nullptr || ::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;

    kind = DriveKind::Unknown;
    const std::optional<std::string> table = fp::ReadWholeFile(m_mountInfo);
    if (!table) return std::nullopt;
    const std::vector<MountEntry> mounts = ParseMountInfo(*table);
    const MountEntry* mount = FindMount(mounts, resolved);
    if (!mount) return std::nullopt;

    // The entry is copied, as `mount` points into a vector that ends with this method.
    Volume volume{resolved, *mount};
    const std::string block = BlockFolder(*mount);
    // The order matters. Shares and memory volumes have no block device and would count as Fixed
    // if the folder in sysfs were checked first, and an optical drive may report itself removable,
    // so its major number is tested before that flag.
    if (IsRemoteType(mount->fsType))
        kind = DriveKind::Remote;
    else if (mount->fsType == "tmpfs" || mount->fsType == "ramfs")
        kind = DriveKind::RamDisk;
    else if (!Exists(block))
        kind = DriveKind::Fixed; // a volume of no block device (an overlay, a container's root)
    else if (mount->major == kScsiCdMajor)
        kind = DriveKind::CdRom;
    else if (mount->major == kLoopMajor)
        kind = DriveKind::Removable; // an image file mounted in place of a card
    else {
        // A partition says nothing of removal; its disk, one folder up, does.
        const std::string removable =
            FirstLine(Exists(block + "/partition") ? block + "/../removable" : block + "/removable");
        // The path in /sys/dev/block is a link, so ".." starts from where it leads: 8:17 leads to
        // block/sdb/sdb1, and the flag read is block/sdb/removable. An unreadable flag gives
        // Fixed, which keeps Dismount away from the volume.
        kind = removable == "1" ? DriveKind::Removable : DriveKind::Fixed;
    }
    volume.kind = kind;
    return volume;
}

DriveKind SystemVolumes::GetDriveKind(char letter)
{
    DriveKind kind;
    Find(letter, kind);
    return kind;
}

MediumState SystemVolumes::CheckMedium(char letter)
{
    DriveKind kind;
    const std::optional<Volume> volume = Find(letter, kind);
    if (!volume) return MediumState::CannotOpen;
    // A reader whose card is out keeps its disk, of size 0.
    if (FirstLine(BlockFolder(volume->mount) + "/size") == "0") return MediumState::Absent;

    // O_NONBLOCK lets an optical drive open without a disc in it, so that its status can be asked.
    const int fd = ::open(DeviceNode(volume->mount).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOMEDIUM ? MediumState::Absent : MediumState::CannotOpen;
    MediumState state = MediumState::Present;
    if (kind == DriveKind::CdRom) {
        const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
        // An open tray counts as Absent too. A drive that cannot answer the request gives a
        // negative status and stays Present.
        if (status >= 0 && status != CDS_DISC_OK) state = MediumState::Absent;
    } else {
        unsigned long long size = 0;
        if (::ioctl(fd, BLKGETSIZE64, &size) == 0 && size == 0) state = MediumState::Absent;
    }
    ::close(fd);
    return state;
}

void SystemVolumes::Sync(char letter)
{
    const std::string root = Root(letter);
    if (root.empty()) return;
    // syncfs takes any open file of the volume, so the folder itself will do and no device node is
    // needed.
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

void SystemVolumes::Dismount(char letter)
{
    DriveKind kind;
    const std::optional<Volume> volume = Find(letter, kind);
    // Only the volume of a card or a disc, and only when the letter stands for all of it: a folder inside a
    // volume, or a fixed disk, is never taken away.
    if (!volume || (kind != DriveKind::Removable && kind != DriveKind::CdRom) ||
        volume->mount.mountPoint != volume->folder || volume->mount.root != "/")
        return;
    // Done first, so the writes are on the card even if the volume is busy and the release fails.
    Sync(letter);
    // Without flags umount2 fails on a busy volume instead of detaching it behind open files.
    // Unprivileged processes may not unmount, so they ask udisks, which wants the device and not
    // the mount point.
    if (::geteuid() == 0)
        ::umount2(volume->mount.mountPoint.c_str(), 0);
    else
        RunCommand(UdisksUnmountArguments(DeviceNode(volume->mount)));
}
