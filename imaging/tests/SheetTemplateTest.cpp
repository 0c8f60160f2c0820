#include "imaging/SheetTemplate.h"
#include "testing/TempFolder.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <unistd.h>

namespace {

std::vector<std::vector<LONG>> Cells(const CSheetTemplate& t)
{
    std::vector<std::vector<LONG>> cells;
    for (int i = 0; i < t.GetCellCount(); ++i)
        cells.push_back({t.GetCell(i).left, t.GetCell(i).top, t.GetCell(i).right, t.GetCell(i).bottom});
    return cells;
}

class SheetTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { m_test.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1370); }

    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = m_folder.Path() + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    TestApp m_test;
    TempFolder m_folder;
};

TEST_F(SheetTemplateTest, CellsAreReadInTenthsAndMissingCellsGiveTheWholeSheet)
{
    const std::vector<LONG> wholeSheet = {-2, -2, 1372, 1002};
    struct Case
    {
        const char* content;
        std::vector<std::vector<LONG>> cells;
    } const cases[] = {
        {"(0,0)-(68,50)\r\n(68,0)-(137,50)\r\n", {{0, 0, 680, 500}, {680, 0, 1370, 500}}},
        {"", {wholeSheet}},
        // Only lines that give all four numbers make cells; "%d" skips blanks before a number, nothing else.
        {"\n(1,2)-(3)\ngarbage\n(1,2) -(3,4)\n( 1, 2)-( 3,-4) trailing\n", {{10, 20, 30, -40}}},
        {"\n\n", {wholeSheet}},
        {"(99999999999,0)-(-99999999999,1)", {{INT_MAX / 10 * 10, 0, -(INT_MAX / 10) * 10, 10}}},
    };
    for (const Case& c : cases) {
        CSheetTemplate t(Write("t.txt", c.content));
        t.Load(128);
        EXPECT_EQ(Cells(t), c.cells) << c.content;
    }

    CSheetTemplate missing(m_folder.Path() + "missing.txt");
    missing.Load();
    EXPECT_EQ(Cells(missing), (std::vector<std::vector<LONG>>{wholeSheet}));
}

TEST_F(SheetTemplateTest, DefaultNeverReadsAFileOfThatName)
{
    Write("_default", "(0,0)-(10,10)\n");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(m_folder.Path().c_str()), 0);
    CSheetTemplate t(CSheetTemplate::kDefaultName);
    t.Load();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(Cells(t), (std::vector<std::vector<LONG>>{{-2, -2, 1372, 1002}}));
}

TEST_F(SheetTemplateTest, CopiesCarryPathAndCellsButNoPreview)
{
    CSheetTemplate t(Write("t.txt", "(0,0)-(68,50)\n"));
    t.Load();
    ASSERT_TRUE(t.GetPreview().IsValid());
    CSheetTemplate copy(t);
    EXPECT_EQ(copy.m_strPath, t.m_strPath);
    EXPECT_EQ(Cells(copy), Cells(t));
    EXPECT_FALSE(copy.m_preview.IsValid());
    CSheetTemplate assigned;
    assigned = t;
    EXPECT_EQ(Cells(assigned), Cells(t));
    EXPECT_FALSE(assigned.m_preview.IsValid());
}

TEST_F(SheetTemplateTest, PreviewIsLightGreyWithEachCellInsetByOnePixelCountedFromTheTop)
{
    CSheetTemplate t(Write("t.txt", "(10,20)-(50,60)\n"));
    CImage& preview = t.GetPreview();
    ASSERT_EQ(preview.GetWidth(), 137);
    ASSERT_EQ(preview.GetHeight(), 100);
    ASSERT_EQ(preview.GetChannels(), 3);
    // Device coordinates run from the top: rows of the image from the bottom.
    auto at = [&](int x, int yFromTop) {
        const BYTE* p = preview.GetRow(99 - yFromTop) + 3 * x;
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
        return int(p[0]);
    };
    EXPECT_EQ(at(0, 0), 0xC0);
    EXPECT_EQ(at(11, 21), 128);
    EXPECT_EQ(at(48, 58), 128);
    EXPECT_EQ(at(10, 21), 0xC0);
    EXPECT_EQ(at(11, 20), 0xC0);
    EXPECT_EQ(at(49, 58), 0xC0);
    EXPECT_EQ(at(48, 59), 0xC0);
    EXPECT_EQ(at(136, 99), 0xC0);
    // Built once: the same picture again, the file no longer read.
    std::remove(t.m_strPath.c_str());
    EXPECT_EQ(&t.GetPreview(), &preview);
    EXPECT_EQ(t.GetCellCount(), 1);
}

}  // namespace
