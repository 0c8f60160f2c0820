/*
 * Tests SystemVolumes in two ways. SystemVolumesTest builds small sysfs and mount table files in a
 * temporary folder and passes their paths to the constructor, so kinds and media can be checked
 * without hardware or privileges. LoopCard mounts a real image and uses the system's own tables,
 * which is the one way here to see a volume released. Both resolve the temporary folder's path,
 * because SystemVolumes compares resolved paths with mount points.
 */
#include "platform/volume/SystemVolumes.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path that cannot be resolved comes back unchanged.
std::string Resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// Replaces the file's whole text. The stream is a temporary and closes at the end of the
// statement, so the text can be read at once and no open file keeps a mounted card busy.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// A sysfs of the test's own: a card reader's disk with one partition (the card), a fixed disk, an optical
// drive, and a mount table that mounts each at a folder of the test.
class SystemVolumesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string sys = m_folder.Path() + "sys/";
        // The folders must be there before the writes below, as ofstream creates files but no
        // folders.
        for (const char* d : {"block/sdb/sdb1", "block/sda/sda1", "block/sr0", "dev/block"})
            std::system(("mkdir -p '" + sys + d + "'").c_str());
        Write(sys + "block/sdb/removable", "1\n");
        Write(sys + "block/sdb/sdb1/partition", "1\n");
        Write(sys + "block/sdb/sdb1/size", "62521344\n");
        Write(sys + "block/sdb/sdb1/uevent", "MAJOR=8\nMINOR=17\nDEVNAME=sdb1\nDEVTYPE=partition\n");
        Write(sys + "block/sda/removable", "0\n");
        Write(sys + "block/sda/sda1/partition", "1\n");
        Write(sys + "block/sr0/removable", "1\n");
        // The links are relative to dev/block, as in the real sysfs: "../../block/sdb/sdb1" leads
        // to the partition's folder, and ".." from there to the disk with the removable flag.
        symlink("../../block/sdb/sdb1", (sys + "dev/block/8:17").c_str());
        symlink("../../block/sda/sda1", (sys + "dev/block/8:1").c_str());
        symlink("../../block/sr0", (sys + "dev/block/11:0").c_str());
        // "card/DCIM" comes after "card" because mkdir makes one level at a time.
        for (const char* d : {"card", "disk", "disc", "share", "ram", "overlay", "card/DCIM"})
            mkdir((m_folder.Path() + d).c_str(), 0755);

        // If the temporary folder were reached through a link, an unresolved path here would match
        // no mount point, and the letters would fall to the overlay at "/".
        const std::string top = Resolved(m_folder.Path());
        Write(m_folder.Path() + "mountinfo", "1 0 0:20 / / rw - overlay overlay rw\n"
                                             "2 1 8:17 / " +
                                                 top +
                                                 "/card rw - vfat /dev/sdb1 rw\n"
                                                 "3 1 8:1 / " +
                                                 top +
                                                 "/disk rw - ext4 /dev/sda1 rw\n"
                                                 "4 1 11:0 / " +
                                                 top +
                                                 "/disc ro - iso9660 /dev/sr0 ro\n"
                                                 "5 1 0:50 / " +
                                                 top +
                                                 "/share rw - cifs //host/foto rw\n"
                                                 "6 1 0:51 / " +
                                                 top + "/ram rw - tmpfs tmpfs rw\n");
    }

    // The returned object calls back into this fixture for its folders, so it must not outlive the
    // test. 'E' is given without a trailing '/' on purpose for the check of Root, and 'K' names a
    // folder that SetUp does not make.
    SystemVolumes Volumes()
    {
        return SystemVolumes(
            [this](char letter) -> std::string {
                switch (letter) {
                case 'E':
                    return m_folder.Path() + "card";
                case 'F':
                    return m_folder.Path() + "disk/";
                case 'G':
                    return m_folder.Path() + "disc/";
                case 'H':
                    return m_folder.Path() + "share/";
                case 'I':
                    return m_folder.Path() + "ram/";
                case 'J':
                    return m_folder.Path() + "overlay/";
                case 'K':
                    return m_folder.Path() + "missing/";
                case 'L':
                    return m_folder.Path() + "card/DCIM/";
                default:
                    return {};
                }
            },
            m_folder.Path() + "mountinfo", m_folder.Path() + "sys", m_folder.Path() + "dev");
    }

    TempFolder m_folder;
};

TEST_F(SystemVolumesTest, TellsCardReadersDiscsAndDisksApart)
{
    SystemVolumes volumes = Volumes();
    // 'J' lies on the "/" entry, whose 0:20 has no folder in sysfs, and so counts as Fixed. 'L'
    // lies inside the card and takes the card's kind. 'G' is CdRom although its removable flag is
    // 1. 'K' and 'Z' both give NoRoot, one for a missing folder and one for no folder at all.
    const struct
    {
        char letter;
        DriveKind kind;
    } cases[] = {
        {'E', DriveKind::Removable}, {'F', DriveKind::Fixed},   {'G', DriveKind::CdRom},
        {'H', DriveKind::Remote},    {'I', DriveKind::RamDisk}, {'J', DriveKind::Fixed},
        {'K', DriveKind::NoRoot},    {'Z', DriveKind::NoRoot},  {'L', DriveKind::Removable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumes.GetDriveKind(c.letter), c.kind) << c.letter;
    EXPECT_EQ(volumes.Root('E'), m_folder.Path() + "card/");
    EXPECT_EQ(volumes.Root('Z'), "");
}

TEST_F(SystemVolumesTest, AFolderOnNoKnownVolumeIsUnknown)
{
    // The folder still exists, so the kind is not NoRoot, but with an empty table not even "/"
    // holds it.
    Write(m_folder.Path() + "mountinfo", "");
    EXPECT_EQ(Volumes().GetDriveKind('E'), DriveKind::Unknown);
}

TEST_F(SystemVolumesTest, AReaderWithoutItsCardHasNoMedium)
{
    SystemVolumes volumes = Volumes();
    // The device node is not in the test's /dev: the reader cannot be asked, and the import goes on.
    EXPECT_EQ(volumes.CheckMedium('E'), MediumState::CannotOpen);
    // The same object sees the new size, as it keeps nothing between calls. Size 0 is decided
    // before the device node is opened, so the missing node no longer matters.
    Write(m_folder.Path() + "sys/block/sdb/sdb1/size", "0\n");
    EXPECT_EQ(volumes.CheckMedium('E'), MediumState::Absent);
}

TEST(UdisksUnmount, AsksWithAFixedArgumentListAndNoQuestions)
{
    EXPECT_EQ(UdisksUnmountArguments("/dev/sdb1"),
              (std::vector<std::string>{"udisksctl", "unmount", "--block-device", "/dev/sdb1",
                                        "--no-user-interaction"}));
}

// A card of the test's own: an image file mounted through a loop device, which needs root and a kernel that
// mounts it; elsewhere the test is skipped.
class LoopCard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0) GTEST_SKIP() << "loop mounts need root";
        m_image = m_folder.Path() + "card.img";
        m_mount = Resolved(m_folder.Path()) + "/card";
        mkdir(m_mount.c_str(), 0755);
        const std::string make = "truncate -s 8M '" + m_image + "' && ";
        // An image is made and mounted as vfat, or as ext2 where that fails. The commands are
        // joined by &&, so a result of 0 means that the mount itself worked.
        for (const char* fs : {"vfat", "ext2"}) {
            const std::string mkfs = std::string(fs) == "vfat" ? "mkfs.vfat" : "mkfs.ext2 -q";
            if (std::system((make + mkfs + " '" + m_image + "' >/dev/null 2>&1 && mount -o loop '" + m_image +
                             "' '" + m_mount + "' 2>/dev/null")
                                .c_str()) == 0) {
                m_mounted = true;
                return;
            }
        }
        GTEST_SKIP() << "this kernel mounts no loop image";
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when nothing is mounted. MNT_DETACH takes the
        // card away even if a failed test left it busy.
        if (m_mounted) umount2(m_mount.c_str(), MNT_DETACH);
    }
    bool Mounted() const
    {
        std::ifstream table("/proc/self/mountinfo");
        std::string line;
        // The blanks on both sides make the whole field match, so a mount at a longer path such as
        // "/card2" is not taken for this one.
        while (std::getline(table, line))
            if (line.find(" " + m_mount + " ") != std::string::npos) return true;
        return false;
    }

    TempFolder m_folder;
    std::string m_image;
    std::string m_mount;
    bool m_mounted = false;
};

TEST_F(LoopCard, AMountedImageIsARemovableCardThatTheStationReleases)
{
    // Every letter stands for the card. The kind comes from the loop device's major number, and
    // the medium is Present because the device reports the image's 8 MiB as its size.
    SystemVolumes volumes([this](char) { return m_mount + "/"; });
    EXPECT_EQ(volumes.GetDriveKind('E'), DriveKind::Removable);
    EXPECT_EQ(volumes.CheckMedium('E'), MediumState::Present);
    Write(m_mount + "/film.ini", "OPERATOR=ROSSI\r\n");
    volumes.Sync('E');
    // Checked beforehand, so that the card's absence afterwards can be put down to Dismount.
    ASSERT_TRUE(Mounted());
    volumes.Dismount('E');
    EXPECT_FALSE(Mounted());
    m_mounted = false;
}

TEST_F(LoopCard, AFolderInsideTheCardIsNeverDismounted)
{
    mkdir((m_mount + "/DCIM").c_str(), 0755);
    // The folder lies on the card and has its kind, Removable, but it differs from the mount
    // point, so Dismount returns before it syncs or unmounts.
    SystemVolumes volumes([this](char) { return m_mount + "/DCIM/"; });
    volumes.Dismount('E');
    EXPECT_TRUE(Mounted());
}

} // namespace
