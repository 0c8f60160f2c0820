/*
 * Checks CPathParts in two ways: a table of paths with the parts each must give, and a set of
 * lengths on both sides of the path and part limits. The second test reuses one object, so it also
 * shows that a refusal clears what an earlier path left there.
 */
#include "platform/share/PathParts.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
    const char* server;
    const char* share;
};

// GoogleTest finds this by argument lookup and names a failing case by its path instead of dumping
// the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.path;
}

class PathPartsSplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(PathPartsSplitTest, SplitsAsThePlatformSplitterDoes)
{
    const SplitCase& c = GetParam();
    CPathParts parts;
    ASSERT_TRUE(parts.SetPath(c.path));
    EXPECT_EQ(parts.GetDir(), c.dir);
    EXPECT_EQ(parts.GetName(), c.name);
    EXPECT_EQ(parts.GetExt(), c.ext);
    EXPECT_EQ(parts.GetServer(), c.server);
    EXPECT_EQ(parts.GetShare(), c.share);
    EXPECT_EQ(parts.IsUNC(), std::string(c.path).rfind("//", 0) == 0);
}

// A dot counts only within the file name: "/x.y/z" has no extension, while "/home/.profile" is all
// extension with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathPartsSplitTest,
    ::testing::Values(SplitCase{"/data/images/a.jpg", "/data/images/", "a", ".jpg", "", ""},
                      SplitCase{"images/roll.tar.gz", "images/", "roll.tar", ".gz", "", ""},
                      SplitCase{"/x.y/z", "/x.y/", "z", "", "", ""},
                      SplitCase{"/home/.profile", "/home/", "", ".profile", "", ""},
                      SplitCase{"p.jpg", "", "p", ".jpg", "", ""},
                      SplitCase{"//thispc/FOTO/images/A/3/p.jpg", "/images/A/3/", "p", ".jpg", "thispc",
                                "FOTO"},
                      SplitCase{"//thispc/FOTO/p.jpg", "/", "p", ".jpg", "thispc", "FOTO"},
                      SplitCase{"//thispc/FOTO/", "/", "", "", "thispc", "FOTO"},
                      SplitCase{"//thispc/FOTO", "", "FOTO", "", "thispc", ""},
                      SplitCase{"//thispc", "", "thispc", "", "", ""}));

TEST(PathPartsTest, PathOrPartTooLongIsRefusedNotCut)
{
    CPathParts parts("/a/b.jpg");
    // 1 + 200 + 1 + 57 gives 259 characters, with folder and name each below kMaxPart, so only the
    // path limit is tried.
    const std::string longest =
        "/" + std::string(200, 'd') + "/" + std::string(CPathParts::kMaxPath - 203, 'n');
    ASSERT_EQ(longest.size(), CPathParts::kMaxPath - 1);
    EXPECT_TRUE(parts.SetPath(longest));
    EXPECT_FALSE(parts.SetPath(longest + "a"));
    EXPECT_EQ(parts.GetName(), "");
    EXPECT_EQ(parts.GetDir(), "");

    // "/f/" plus 255 is 258. One more makes 259, which still fits as a path, so the refusal comes
    // from the name's length.
    const std::string name(CPathParts::kMaxPart - 1, 'n');
    EXPECT_TRUE(parts.SetPath("/f/" + name));
    EXPECT_FALSE(parts.SetPath("/f/" + name + "n"));
    EXPECT_FALSE(parts.SetPath("//host/" + std::string(CPathParts::kMaxPart, 's') + "/p.jpg"));
    EXPECT_EQ(parts.GetShare(), "");
    // The stored path is cleared too, so the leading "//" is gone.
    EXPECT_FALSE(parts.IsUNC());
    // The explicit length keeps the NUL inside the string; without it the text would end at "/a"
    // and be accepted.
    EXPECT_FALSE(parts.SetPath(std::string("/a\0b", 4)));
}

} // namespace
