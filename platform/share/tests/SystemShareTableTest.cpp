#include "platform/share/SystemShareTable.h"

#include "platform/win/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char kSmbConf[] = R"([global]
   workgroup = WORKGROUP
   path = /not/a/share
; a comment
# another
[Foto]
   comment = archivio
   Path = /srv/foto/
[ Spool ]
   path = /var/spool/samba
   printable = yes
[off]
   path = /srv/off
   available = no
[per user]
   path = /home/%U
[long]
   path = /srv/\
long
[homes]
   path = /home
[Quoted]
   directory = "/srv/with space"
[relative]
   path = srv/rel
[pics]
   path = /srv/pics-conf
)";

const char kMounts[] = "sysfs /sys sysfs rw,nosuid 0 0\n"
                       "//FileServer/Archivio /mnt/archivio cifs rw,vers=3.0 0 0\n"
                       "//fileserver/with\\040space /mnt/with\\040space cifs rw 0 0\n"
                       "//nas/foto/sub /mnt/sub cifs rw 0 0\n"
                       "//nas/Foto /mnt/old cifs rw 0 0\n"
                       "//nas/foto/ /mnt/new smb3 rw 0 0\n"
                       "nfshost:/share /mnt/nfs nfs rw 0 0\n"
                       "//nfshost/share /mnt/nfs2 nfs4 rw 0 0\n";

class SystemShareTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/fp-shares-XXXXXX";
        m_dir = std::string(mkdtemp(tmpl)) + "/";
        ASSERT_TRUE(fp::MakeFolders(m_dir + "usershares"));
        ASSERT_TRUE(fp::WriteFileAtomic(m_dir + "smb.conf", kSmbConf));
        ASSERT_TRUE(fp::WriteFileAtomic(m_dir + "mounts", kMounts));
        WriteUsershare("holiday", "#VERSION 2\npath=/home/u/Holiday Pics\ncomment=\nusershare_acl=S-1-1-0:F\n"
                                  "guest_ok=n\nsharename=Holiday\n");
        WriteUsershare("pics", "#VERSION 2\npath=/home/u/pics-user\nsharename=Pics\n");
        WriteUsershare("nopath", "#VERSION 2\nsharename=NoPath\n");
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    void WriteUsershare(const std::string& file, const std::string& text)
    {
        ASSERT_TRUE(fp::WriteFileAtomic(m_dir + "usershares/" + file, text));
    }

    SystemShareTable Table()
    {
        return SystemShareTable(m_dir + "smb.conf", m_dir + "usershares/", m_dir + "mounts");
    }

    std::string m_dir;
};

TEST_F(SystemShareTableTest, FindsSharesOfSmbConfAndUsershares)
{
    SystemShareTable table = Table();
    const struct
    {
        const char* name;
        std::optional<std::string> folder;
    } cases[] = {
        {"Foto", "/srv/foto/"},
        {"FOTO", "/srv/foto/"},
        {"spool", std::nullopt},     // a printer
        {"off", std::nullopt},       // not available
        {"Per  User", std::nullopt}, // filled in per connection
        {"long", "/srv/long"},       // continued line
        {"homes", std::nullopt},
        {"global", std::nullopt},
        {"quoted", "/srv/with space"},
        {"relative", std::nullopt},
        {"holiday", "/home/u/Holiday Pics"},
        {"Pics", "/srv/pics-conf"}, // smb.conf hides the usershare of the same name
        {"NoPath", std::nullopt},
        {"missing", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.LocalShareFolder(c.name), c.folder) << c.name;
}

TEST_F(SystemShareTableTest, UsersharesServeWithoutSmbConf)
{
    SystemShareTable table(m_dir + "no-smb.conf", m_dir + "usershares/", m_dir + "mounts");
    EXPECT_EQ(table.LocalShareFolder("PICS"), "/home/u/pics-user");
    EXPECT_EQ(table.LocalShareFolder("Foto"), std::nullopt);
}

TEST_F(SystemShareTableTest, FindsWholeShareCifsMounts)
{
    SystemShareTable table = Table();
    const struct
    {
        const char* host;
        const char* share;
        std::optional<std::string> folder;
    } cases[] = {
        {"fileserver", "ARCHIVIO", "/mnt/archivio"},
        {"FILESERVER", "with space", "/mnt/with space"},
        {"nas", "foto", "/mnt/new"}, // the last mount of a share is the visible one
        {"nas", "sub", std::nullopt},
        {"nfshost", "share", std::nullopt},
        {"other", "Archivio", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.MountedShareFolder(c.host, c.share), c.folder) << c.host << "/" << c.share;
    EXPECT_EQ(SystemShareTable("", "", m_dir + "none").MountedShareFolder("nas", "foto"), std::nullopt);
}

} // namespace
