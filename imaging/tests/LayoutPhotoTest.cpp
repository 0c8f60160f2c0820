/*
 * Tests how a CLayoutPhoto gets its fields and its picture. Fields come from defaults, from a copy
 * or assignment, or from a database row, which FakePhotoRow imitates with values held in maps. The
 * picture is made on request by GetRenderedImage or Prepare and then held, so a new path or
 * another size has no effect on it until Unload is called. TestApp supplies the settings and the
 * database path, which have to be set before the photo is built or filled.
 */
#include "imaging/LayoutPhoto.h"
#include "imaging/JpegFile.h"
#include "imaging/tests/TestPictures.h"
#include "platform/testing/TempFolder.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A row of named columns; a column the test did not set reads as empty, as a NULL does.
class FakePhotoRow : public IPhotoRow
{
public:
    std::string GetText(const char* column) const override
    {
        auto it = texts.find(column);
        return it == texts.end() ? std::string() : it->second;
    }
    long GetLong(const char* column) const override
    {
        auto it = numbers.find(column);
        return it == numbers.end() ? 0 : it->second;
    }
    float GetSingle(const char* column) const override
    {
        auto it = singles.find(column);
        return it == singles.end() ? 0.0f : it->second;
    }

    // Filled directly by the tests. A column is found only through the getter of its own type: a
    // number stored here as text reads as 0 through GetLong.
    std::map<std::string, std::string> texts;
    std::map<std::string, long> numbers;
    std::map<std::string, float> singles;
};

// The order has to match NumberFields entry for entry, since the two lists are compared by
// position. A column added here needs its field at the same place there.
const char* const kNumberColumns[] = {"IMAGEX",   "IMAGEY",       "ZOOM",         "ROTATION",   "CROPLEFT",
                                      "CROPTOP",  "CROPRIGHT",    "CROPBOTTOM",   "RED",        "GREEN",
                                      "BLUE",     "CONTRAST",     "BRIGHTNESS",   "SATURATION", "ICONX",
                                      "ICONY",    "ICONZOOM",     "ICONROTATION", "TEXTX",      "TEXTY",
                                      "TEXTZOOM", "TEXTROTATION", "FONTSTYLE",    "TEXTALIGN",  "TEXTCOLOR"};

// The layout's number fields in the order of kNumberColumns.
std::vector<long> NumberFields(const CLayoutPhoto& p)
{
    return {p.m_nImageX,
            p.m_nImageY,
            p.m_nZoom,
            p.m_nRotation,
            p.m_nCropLeft,
            p.m_nCropTop,
            p.m_nCropRight,
            p.m_nCropBottom,
            p.m_nRed,
            p.m_nGreen,
            p.m_nBlue,
            p.m_nContrast,
            p.m_nBrightness,
            p.m_nSaturation,
            p.m_nIconX,
            p.m_nIconY,
            p.m_nIconZoom,
            p.m_nIconRotation,
            p.m_nTextX,
            p.m_nTextY,
            p.m_nTextZoom,
            p.m_nTextRotation,
            p.m_nFontStyle,
            p.m_nTextAlign,
            static_cast<long>(p.m_crTextColor)};
}

class LayoutPhotoTest : public ::testing::Test
{
protected:
    TestApp m_test;
};

TEST_F(LayoutPhotoTest, NewLayoutHasNoCropTimesNewRomanAndTheDefaultAspect)
{
    // The setting holds thousandths, so 1500 reads as 1.5. It is written first because the
    // constructor takes the default aspect from it.
    m_test.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1500);
    CLayoutPhoto photo;
    EXPECT_FLOAT_EQ(photo.m_fAspectRatio, 1.5f);
    EXPECT_EQ(photo.m_nCropLeft, -32767);
    EXPECT_EQ(photo.m_nCropTop, -32767);
    EXPECT_EQ(photo.m_nCropRight, 32767);
    EXPECT_EQ(photo.m_nCropBottom, 32767);
    EXPECT_EQ(photo.m_strFontName, "Times New Roman");
    EXPECT_TRUE(photo.m_strPath.empty() && photo.m_strText.empty() && photo.m_strFgImageName.empty());
    EXPECT_EQ(photo.m_nPrintLayout, 0);
    EXPECT_EQ(photo.m_crTextColor, 0u);
    EXPECT_FALSE(photo.m_bLoaded);
    EXPECT_FALSE(photo.m_bMakePreview);
}

TEST_F(LayoutPhotoTest, CopyCarriesEveryLayoutFieldButNoImage)
{
    CLayoutPhoto photo;
    photo.m_strPath = "/a/b.jpg";
    photo.m_bMakePreview = TRUE;
    photo.m_strFgImageName = "frame";
    photo.m_strText = "x\r\ny";
    photo.m_nZoom = -20;
    photo.m_nPrintLayout = 3;
    photo.m_crTextColor = RGB(1, 2, 3);
    // The source holds a real picture and the loaded flag, so the copy's empty image and cleared
    // flag below show that both are left behind, not merely never set.
    ASSERT_TRUE(photo.m_image.Create(4, 4));
    photo.m_bLoaded = TRUE;

    CLayoutPhoto copy(photo);
    EXPECT_EQ(copy.m_strPath, "/a/b.jpg");
    EXPECT_TRUE(copy.m_bMakePreview);
    EXPECT_EQ(copy.m_strFgImageName, "frame");
    EXPECT_EQ(copy.m_strText, "x\r\ny");
    EXPECT_EQ(copy.m_nZoom, -20);
    EXPECT_EQ(copy.m_nPrintLayout, 3);
    EXPECT_EQ(copy.m_crTextColor, RGB(1, 2, 3));
    EXPECT_FALSE(copy.m_image.IsValid());
    EXPECT_FALSE(copy.m_bLoaded);
}

TEST_F(LayoutPhotoTest, AssignmentKeepsTheHeldImageUntilUnload)
{
    CPhotoFile held;
    held.m_strPath = "/old.jpg";
    ASSERT_TRUE(held.m_image.Create(8, 6));
    held.m_bLoaded = TRUE;
    CPhotoFile other;
    other.m_strPath = "/new.jpg";

    // The path changes at once, the picture does not: afterwards the object names the new file but
    // still holds the old 8 x 6 image. Code that reuses an object for another photo has to call
    // Unload before the new one can appear.
    held = other;
    EXPECT_EQ(held.m_strPath, "/new.jpg");
    EXPECT_EQ(held.m_image.GetWidth(), 8);
    EXPECT_TRUE(held.m_bLoaded);

    held.Unload();
    EXPECT_FALSE(held.m_image.IsValid());
    EXPECT_FALSE(held.m_bLoaded);
}

TEST_F(LayoutPhotoTest, SetFromFotoSetReadsThePathAndEveryLayoutColumnButThePrintLayout)
{
    m_test.App().m_strDatabasePath = "/archive/";
    FakePhotoRow row;
    row.texts = {{"OPERATORE", "MARIO"},
                 {"NOME_FILE", "P1.JPG"},
                 {"FG_IMAGE_NAME", "/r/Frame/A/f.png"},
                 {"BG_IMAGE_NAME", "/r/bg.jpg"},
                 {"ICON_IMAGE_NAME", "/r/i.png"},
                 {"FONTNAME", "Arial"},
                 {"TEXT", "Ciao %d"}};
    row.numbers["RULLINO"] = 12;
    // Gives each column a different value, from -43 for the first to 125 for the 25th, so two
    // swapped fields cannot compare equal. None is 0, which is what a column missing from the row
    // would read as.
    long value = 1;
    for (const char* column : kNumberColumns)
        row.numbers[column] = value++ * 7 - 50;
    row.numbers["PRINT_LAYOUT"] = 9;
    row.singles["ASPECT_RATIO"] = 0.73f;

    CLayoutPhoto photo;
    // Set to something other than the row's 9, so that a read of PRINT_LAYOUT would show.
    photo.m_nPrintLayout = 2;
    CLayoutPhoto result = photo.SetFromFotoSet(row);

    // The call both changes the object and returns the outcome, so the two are checked against the
    // same values.
    for (const CLayoutPhoto* p : {&photo, &result}) {
        EXPECT_EQ(p->m_strPath, "/archive/images/MARIO/12/P1.JPG");
        EXPECT_EQ(p->m_strFgImageName, "/r/Frame/A/f.png");
        EXPECT_EQ(p->m_strBgImageName, "/r/bg.jpg");
        EXPECT_EQ(p->m_strIconImageName, "/r/i.png");
        EXPECT_EQ(p->m_strFontName, "Arial");
        EXPECT_EQ(p->m_strText, "Ciao %d");
        EXPECT_FLOAT_EQ(p->m_fAspectRatio, 0.73f);
        std::vector<long> expected;
        for (const char* column : kNumberColumns)
            expected.push_back(row.numbers[column]);
        EXPECT_EQ(NumberFields(*p), expected);
        EXPECT_EQ(p->m_nPrintLayout, 2);
    }
}

TEST_F(LayoutPhotoTest, RowWhoseOperatorOrFileNameWouldLeaveItsFolderGetsNoPath)
{
    m_test.App().m_strDatabasePath = "/archive/";
    // The operator a/../.. goes into a, back out and then one level higher, so looking at its
    // first part alone would not catch it. Empty names and an absolute operator are refused too.
    const std::pair<const char*, const char*> cases[] = {
        {"..", "p.jpg"}, {"a/../..", "p.jpg"}, {"MARIO", "../../etc/passwd"}, {"MARIO", ".."}, {"", "p.jpg"},
        {"MARIO", ""},   {"/etc", "p.jpg"}};
    for (const auto& [op, name] : cases) {
        FakePhotoRow row;
        row.texts = {{"OPERATORE", op}, {"NOME_FILE", name}};
        CLayoutPhoto photo;
        // A path left over from an earlier photo must be cleared, or a refused row would go on
        // naming the previous picture.
        photo.m_strPath = "/before.jpg";
        photo.SetFromFotoSet(row);
        EXPECT_EQ(photo.m_strPath, "") << op << " " << name;
    }
}

std::string WritePicture(const std::string& path, int w, int h)
{
    CImage picture;
    EXPECT_TRUE(picture.Create(w, h, FALSE, TRUE, 90));
    EXPECT_TRUE(SaveJpeg(picture, path, 90));
    return path;
}

TEST_F(LayoutPhotoTest, RenderedImageAtSizeZeroIsThePhotoFilesOwnLongSide)
{
    TempFolder folder;
    // 750 thousandths of the 480-pixel long side gives the 360 width expected below; the photo
    // itself is only 320 wide.
    m_test.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 750);
    CLayoutPhoto photo;
    photo.m_strPath = WritePicture(folder.Path() + "p.jpg", 320, 480);
    EXPECT_FALSE(photo.IsPrepared());
    CImage* print = photo.GetRenderedImage(0);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetWidth(), 360);
    EXPECT_EQ(print->GetHeight(), 480);
    EXPECT_TRUE(photo.IsPrepared());
    EXPECT_TRUE(photo.m_bLoaded);
    // Held until unloaded: another size gives the same image.
    EXPECT_EQ(photo.GetRenderedImage(100), print);
    EXPECT_EQ(print->GetHeight(), 480);
    photo.Unload();
    EXPECT_FALSE(photo.IsPrepared());
    // With the old print gone, the size asked for counts again: 100 becomes the long side.
    ASSERT_NE(photo.GetRenderedImage(100), nullptr);
    EXPECT_EQ(photo.m_image.GetHeight(), 100);
}

TEST_F(LayoutPhotoTest, RenderedImageOfAFileThatCannotBeProbedIsNone)
{
    TempFolder folder;
    CLayoutPhoto photo;
    photo.m_strPath = folder.Path() + "missing.jpg";
    EXPECT_EQ(photo.GetRenderedImage(0), nullptr);
    EXPECT_FALSE(photo.m_bLoaded);

    CLayoutPhoto blank; // no photo at all: size 0 cannot be probed either
    EXPECT_EQ(blank.GetRenderedImage(0), nullptr);
    // With a size, the print is made with the grey placeholder in the middle.
    CImage* print = blank.GetRenderedImage(137);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(PixelAt(*print, print->GetWidth() / 2, print->GetHeight() / 2)[0], 192);
}

TEST_F(LayoutPhotoTest, PrepareWithoutRenderLoadsThePlainPhotoOnlyWhenNoneIsHeld)
{
    TempFolder folder;
    CLayoutPhoto photo;
    photo.m_strPath = WritePicture(folder.Path() + "p.jpg", 300, 200);
    photo.Prepare(FALSE, 0);
    EXPECT_TRUE(photo.m_bLoaded);
    EXPECT_EQ(photo.m_image.GetWidth(), 300);
    EXPECT_EQ(photo.m_image.GetChannels(), 3);
    photo.m_strPath = folder.Path() + "missing.jpg";
    // The path now names no file, so a reload could not have given a picture; the 300-pixel width
    // shows that the held photo was kept.
    photo.Prepare(FALSE, 64);
    EXPECT_TRUE(photo.m_bLoaded);
    EXPECT_EQ(photo.m_image.GetWidth(), 300);
}

} // namespace
