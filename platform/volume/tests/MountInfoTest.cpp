#include "platform/volume/MountInfo.h"

#include <gtest/gtest.h>

namespace {

// A card mounted at a point with a blank, the same card mounted a second time, a bind mount of a folder, a
// volume mounted inside the card's, two cards mounted one over the other, and a line that is no mount.
const char kTable[] = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                      "30 22 8:17 / /media/card\\040one rw,nosuid shared:5 master:2 - vfat /dev/sdb1 rw\n"
                      "31 22 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"
                      "32 22 8:1 /home/x/cards /srv/bind rw - ext4 /dev/sda1 rw\n"
                      "33 30 0:45 / /media/card\\040one/inner rw - tmpfs tmpfs rw\n"
                      "40 22 8:33 / /media/over rw - vfat /dev/sdc1 rw\n"
                      "41 22 8:49 / /media/over rw - vfat /dev/sdd1 rw\n"
                      "not a mount line\n";

TEST(MountInfo, ParsesFieldsAndDecodesEscapes)
{
    const std::vector<MountEntry> mounts = ParseMountInfo(kTable);
    ASSERT_EQ(mounts.size(), 7u);
    EXPECT_EQ(mounts[1].mountPoint, "/media/card one");
    EXPECT_EQ(mounts[1].major, 8u);
    EXPECT_EQ(mounts[1].minor, 17u);
    EXPECT_EQ(mounts[1].fsType, "vfat"); // past the optional fields
    EXPECT_EQ(mounts[1].source, "/dev/sdb1");
    EXPECT_EQ(mounts[3].root, "/home/x/cards");
}

TEST(MountInfo, FindsTheMountAPathLiesOn)
{
    const std::vector<MountEntry> mounts = ParseMountInfo(kTable);
    const struct
    {
        const char* path;
        const char* mountPoint;
        unsigned minor;
    } cases[] = {
        {"/media/card one/DCIM", "/media/card one", 17},
        {"/media/card one", "/media/card one", 17},
        {"/media/card one/inner/x", "/media/card one/inner", 45},
        {"/media/card onex", "/", 1}, // a longer name is not inside the mount
        {"/mnt/again", "/mnt/again", 17},
        {"/media/over/a", "/media/over", 49}, // the later mount hides the first
        {"/srv/bind/a", "/srv/bind", 1},
    };
    for (const auto& c : cases) {
        const MountEntry* m = FindMount(mounts, c.path);
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(m->mountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(m->minor, c.minor) << c.path;
    }
    EXPECT_EQ(FindMount(ParseMountInfo("31 22 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"), "/home"),
              nullptr);
}

} // namespace
