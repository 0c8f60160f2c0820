#include "imaging/SheetTemplate.h"
#include "imaging/JpegFile.h"
#include "imaging/LayoutPhoto.h"
#include "imaging/tests/TestPictures.h"
#include "platform/testing/TempFolder.h"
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
        // The scan has what it reads once the fourth number is read: a missing closing ')' loses nothing.
        {"(0,0)-(68,50\n(68,0)-(137,50", {{0, 0, 680, 500}, {680, 0, 1370, 500}}},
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

// A picture of one colour above its middle row and another below, for following turns.
void PaintHalves(CImage& picture, BYTE top, BYTE bottom)
{
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            BYTE* p = PixelAt(picture, x, y);
            p[0] = p[1] = p[2] = 2 * y >= picture.GetHeight() ? top : bottom;
        }
}

int Grey(const CImage& image, int x, int y)
{
    return PixelAt(image, x, y)[1];
}

TEST_F(SheetTemplateTest, SheetSizeAndTemplateShareFollowTheExtraHeight)
{
    CSheetTemplate t(CSheetTemplate::kDefaultName);
    t.Load();
    CImage picture;
    ASSERT_TRUE(picture.Create(137, 100, FALSE, TRUE, 40));
    CImage sheet;
    EXPECT_NEAR(t.PlaceInCells(picture, sheet, 1370, 0), 1.0f, 1e-6);
    EXPECT_EQ(sheet.GetWidth(), 1370);
    EXPECT_EQ(sheet.GetHeight(), 1000);
    EXPECT_EQ(sheet.GetChannels(), 3);
    EXPECT_EQ(Grey(sheet, 0, 0), 40); // the bleed of the built-in cell covers the corners
    EXPECT_EQ(Grey(sheet, 1369, 999), 40);

    EXPECT_NEAR(t.PlaceInCells(picture, sheet, 1370, 100), 1000.0f / 1100.0f, 1e-6);
    EXPECT_EQ(sheet.GetHeight(), 1100);
    // The extra height lies above the template area and stays white.
    EXPECT_EQ(Grey(sheet, 685, 1099), 255);
    EXPECT_EQ(Grey(sheet, 685, 1005), 255);
    EXPECT_EQ(Grey(sheet, 685, 995), 40);
}

TEST_F(SheetTemplateTest, NoPictureGivesNoSheet)
{
    CSheetTemplate t(CSheetTemplate::kDefaultName);
    t.Load();
    CImage empty;
    CImage sheet;
    ASSERT_TRUE(sheet.Create(10, 10));
    EXPECT_EQ(t.PlaceInCells(empty, sheet, 1370, 0), 0.0f);
    EXPECT_FALSE(sheet.IsValid());
}

TEST_F(SheetTemplateTest, PortraitPictureInLandscapeCellsIsTurnedAQuarterAndFillsTheirHeight)
{
    CSheetTemplate t(Write("due.txt", "(0,0)-(68,50)\n(68,0)-(137,50)\n"));
    t.Load();
    CImage picture; // aspect 1 / 1.37
    ASSERT_TRUE(picture.Create(200, 274));
    PaintHalves(picture, 200, 60);
    CImage sheet;
    t.PlaceInCells(picture, sheet, 1370, 0);
    ASSERT_EQ(sheet.GetHeight(), 1000);

    // Each cell is 500 high; the turned picture is 685 wide, centred on its cell. Its top half goes to the
    // right.
    int wrong = 0;
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1370; ++x) {
            const int v = Grey(sheet, x, y);
            const int cellCentre = x < 682 ? 340 : 1025;
            if (y >= 503 || x >= 1370 - 1)
                wrong += v != 255;
            else if (y < 497 && std::abs(x - cellCentre) > 3 && std::abs(x - cellCentre) < 339)
                wrong += v != (x > cellCentre ? 200 : 60);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SheetTemplateTest, SquareCellHoldsThePictureUnturnedAndInside)
{
    CSheetTemplate t(Write("q.txt", "(0,0)-(50,50)\n"));
    t.Load();
    CImage picture; // aspect 1.37
    ASSERT_TRUE(picture.Create(137, 100));
    PaintHalves(picture, 200, 60);
    CImage sheet;
    t.PlaceInCells(picture, sheet, 1370, 0);
    // 500 wide and 365 high, centred at (250, 250): white above and below, top half still on top.
    EXPECT_EQ(Grey(sheet, 250, 430), 200);
    EXPECT_EQ(Grey(sheet, 250, 70), 60);
    EXPECT_EQ(Grey(sheet, 3, 240), 60);
    EXPECT_EQ(Grey(sheet, 496, 260), 200);
    EXPECT_EQ(Grey(sheet, 250, 436), 255);
    EXPECT_EQ(Grey(sheet, 250, 64), 255);
    EXPECT_EQ(Grey(sheet, 503, 250), 255);
}

TEST_F(SheetTemplateTest, RenderSheetPrintsAPortraitPhotoTurnedIntoEachLandscapeCell)
{
    // A portrait photo of four flat quadrants, its layout a portrait print.
    const BYTE levels[4] = {40, 90, 160, 220}; // top-left, top-right, bottom-left, bottom-right
    CImage photoImage;
    ASSERT_TRUE(photoImage.Create(274, 376));
    for (int y = 0; y < 376; ++y)
        for (int x = 0; x < 274; ++x)
            std::fill_n(PixelAt(photoImage, x, y), 3, levels[(x < 137 ? 0 : 1) + (y < 188 ? 2 : 0)]);
    CLayoutPhoto photo;
    photo.m_strPath = m_folder.Path() + "portrait.jpg";
    ASSERT_TRUE(SaveJpeg(photoImage, photo.m_strPath, 100));
    photo.m_fAspectRatio = 1 / 1.37f;

    CSheetTemplate t(Write("due.txt", "(0,0)-(68,50)\n(68,0)-(137,50)\n"));
    t.Load();
    CImage sheet;
    EXPECT_NEAR(t.RenderSheet(photo, sheet, 1370, 0), 1.0f, 1e-6);
    ASSERT_EQ(sheet.GetWidth(), 1370);
    ASSERT_EQ(sheet.GetHeight(), 1000);
    // Turned a quarter: the photo's top goes to the right of the cell, its left to the top.
    for (int centre : {340, 1025}) {
        auto near = [&](int x, int y, BYTE level) { return std::abs(Grey(sheet, x, y) - level) <= 6; };
        EXPECT_TRUE(near(centre + 170, 375, levels[0])) << centre;
        EXPECT_TRUE(near(centre + 170, 125, levels[1])) << centre;
        EXPECT_TRUE(near(centre - 170, 375, levels[2])) << centre;
        EXPECT_TRUE(near(centre - 170, 125, levels[3])) << centre;
        EXPECT_EQ(Grey(sheet, centre, 700), 255);
    }
}

TEST_F(SheetTemplateTest, CellsFromADamagedFileSpanningTheWholeRangePlaceAndRenderSafely)
{
    // Corners 6 x 10^9 units apart: every side is computed beyond the int range.
    CSheetTemplate t(Write("big.txt", "(-300000000,-300000000)-(300000000,300000000)\n(0,0)-(68,50)\n"));
    t.Load();
    ASSERT_EQ(t.GetCellCount(), 2);
    CImage picture;
    ASSERT_TRUE(picture.Create(137, 100, FALSE, TRUE, 40));
    CImage sheet;
    EXPECT_NEAR(t.PlaceInCells(picture, sheet, 1370, 0), 1.0f, 1e-6);
    ASSERT_EQ(sheet.GetWidth(), 1370);
    EXPECT_EQ(sheet.GetHeight(), 1000);

    // The largest cell asks for a photo larger than any image: no photo, so no sheet.
    CLayoutPhoto photo;
    photo.m_fAspectRatio = 1.37f;
    EXPECT_EQ(t.RenderSheet(photo, sheet, 1370, 0), 0.0f);
    EXPECT_FALSE(sheet.IsValid());
}

} // namespace
