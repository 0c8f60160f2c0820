/*
 * Runs MakeLocalPath against a fake share table that the fixture installs before each test and
 * takes out afterwards, since the table is shared by the whole process. Tests compare the mapped
 * path with the expected one, and some also read m_asked to see which look-ups reached the table,
 * or that none did. The computer's own name and addresses come from the running system, so the
 * expected paths are built from them.
 */
#include "platform/share/PathMapper.h"

#include "platform/share/FakeShareTable.h"
#include "platform/win/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <climits>
#include <ifaddrs.h>
#include <unistd.h>

namespace {

class PathMapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty name Here() would build "///Foto/...", which has no server and is returned
        // unmapped.
        ASSERT_FALSE(m_host.empty());
        m_table->AddShare("Foto", "/srv/Foto");
        m_table->AddShare("Root", "/");
        m_table->AddShare("Pics", "/home/u/Pics/");
        m_table->AddMount("nas", "Archivio", "/mnt/archivio");
        // The fixture keeps its own pointer to the same table, so a test can still add shares and
        // read m_asked.
        SetShareTable(m_table);
    }
    // With null set, the next look-up creates a SystemShareTable.
    void TearDown() override { SetShareTable(nullptr); }

    // The UNC path "//<this computer>/rest" with the computer's name in upper case.
    std::string Here(const std::string& rest) const { return "//" + fp::AsciiUpper(m_host) + "/" + rest; }

    const std::string m_host = GetLocalComputerName();
    std::shared_ptr<FakeShareTable> m_table = std::make_shared<FakeShareTable>();
};

TEST_F(PathMapperTest, LocalAndRelativePathsPassUnasked)
{
    EXPECT_EQ(MakeLocalPath("/home/u/images/a.jpg"), "/home/u/images/a.jpg");
    EXPECT_EQ(MakeLocalPath("images/a.jpg"), "images/a.jpg");
    EXPECT_EQ(MakeLocalPath(""), "");
    EXPECT_TRUE(m_table->m_asked.empty());
}

TEST_F(PathMapperTest, ThisComputersSharesMapToTheirFolders)
{
    // "/home/u/Pics/" loses its last '/' before "/x.jpg" is added, and "/" shrinks to nothing
    // before "/images/p.jpg". "..x" and "." pass because only a component that is exactly ".." is
    // refused.
    const struct
    {
        std::string unc;
        std::string local;
    } cases[] = {
        {Here("FOTO/images/A/3/p.jpg"), "/srv/Foto/images/A/3/p.jpg"},
        {"//" + m_host + "/foto/images/A/3/p.jpg", "/srv/Foto/images/A/3/p.jpg"},
        {Here("Foto/p.jpg"), "/srv/Foto/p.jpg"},
        {Here("Foto/"), "/srv/Foto/"},
        // A share at the root, or a folder written with its '/', gives one '/' and never a new "//" in front.
        {Here("Root/images/p.jpg"), "/images/p.jpg"},
        {Here("Pics/x.jpg"), "/home/u/Pics/x.jpg"},
        {Here("Foto/..x/./p.jpg"), "/srv/Foto/..x/./p.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeLocalPath(c.unc), c.local) << c.unc;
}

TEST_F(PathMapperTest, ThisComputerIsKnownByItsFullNameItsAddressesAndLocalhost)
{
    char full[256] = {};
    ASSERT_EQ(gethostname(full, sizeof full - 1), 0);
    std::vector<std::string> names = {full,        "localhost", "LOCALHOST", "127.0.0.1",
                                      "127.1.2.3", "::1",       "[::1]"};
    // Every address of this computer's interfaces.
    ifaddrs* interfaces = nullptr;
    ASSERT_EQ(getifaddrs(&interfaces), 0);
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        names.push_back(text);
    }
    freeifaddrs(interfaces);
    for (const std::string& name : names)
        EXPECT_EQ(MakeLocalPath("//" + name + "/Foto/p.jpg"), "/srv/Foto/p.jpg") << name;

    // Another computer's address, or a name that only begins like this one's, is another computer.
    for (const std::string& other : {std::string("192.0.2.7"), m_host + ".elsewhere.example", m_host + "x"})
        EXPECT_EQ(MakeLocalPath("//" + other + "/Foto/p.jpg"), "//" + other + "/Foto/p.jpg") << other;
}

TEST_F(PathMapperTest, OtherComputersSharesMapThroughTheirMounts)
{
    EXPECT_EQ(MakeLocalPath("//NAS/archivio/images/A/p.jpg"), "/mnt/archivio/images/A/p.jpg");
    // "Foto" is also a share of this computer, so taking the wrong branch would map this path
    // instead of leaving it.
    const std::string unmounted = "//" + m_host + "x/Foto/p.jpg";
    EXPECT_EQ(MakeLocalPath(unmounted), unmounted);
    // The "mount" entries prove that both paths went to MountedShareFolder, with host and share
    // spelled as in the path.
    EXPECT_EQ(m_table->m_asked,
              (std::vector<std::string>{"mount //NAS/archivio", "mount //" + m_host + "x/Foto"}));
}

TEST_F(PathMapperTest, UnknownShareStaysAsItWas)
{
    EXPECT_EQ(MakeLocalPath(Here("Missing/p.jpg")), Here("Missing/p.jpg"));
    EXPECT_EQ(m_table->m_asked, std::vector<std::string>{"share Missing"});
    // "//HOST/" has a server but no share, so it comes back before the table is asked.
    EXPECT_EQ(MakeLocalPath(Here("")), Here(""));
}

TEST_F(PathMapperTest, PathThatWouldLeaveItsShareIsRefused)
{
    // In "Foto/images/.." the last dot splits the final ".." into name "." and extension "."; the
    // check sees it because folder, name and extension are joined again first.
    for (const std::string& unc : {Here("Foto/../etc/passwd"), Here("Foto/images/.."), Here("Foto/a/../../x"),
                                   std::string("//nas/Archivio/../../root/x")})
        EXPECT_EQ(MakeLocalPath(unc), unc);
    EXPECT_TRUE(m_table->m_asked.empty());
}

TEST_F(PathMapperTest, PathTooLongIsRefusedNeverCut)
{
    std::string fits = Here("Foto/");
    // Fills the path to 259 characters, the longest that CPathParts accepts: the 4 taken off make
    // room for ".jpg".
    fits += std::string(259 - fits.size() - 4, 'a') + ".jpg";
    ASSERT_EQ(fits.size(), 259u);
    EXPECT_EQ(MakeLocalPath(fits).rfind("/srv/Foto/", 0), 0u);
    // One character more makes 260; the split is refused, IsUNC() is then false and the path is
    // returned as given.
    const std::string over = fits.substr(0, fits.size() - 4) + "a.jpg";
    EXPECT_EQ(MakeLocalPath(over), over);

    // A share folder so long that the mapped path would not fit in a file name of this system.
    m_table->AddShare("Deep", "/" + std::string(PATH_MAX - 10, 'd'));
    // The folder has PATH_MAX - 9 characters and "/images/p.jpg" adds 13, which ends 4 above
    // PATH_MAX.
    EXPECT_EQ(MakeLocalPath(Here("Deep/images/p.jpg")), Here("Deep/images/p.jpg"));
}

} // namespace
