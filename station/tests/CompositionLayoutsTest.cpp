/*
 * Checks how the main sheet moves a layout between records, its own controls, the stored colour
 * presets and the preview renders. Two small fakes stand behind the sheet's page pointers, so a
 * test can decide which print template or current photo the sheet is told about. Records are
 * compared whole through one text line, which makes a field that was lost, swapped or wrongly
 * overwritten show up.
 */
#include "archive/FotoInfo.h"
#include "resources/starter/ResourceTree.h"
#include "station/tests/CompositionFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Counts the resets and drops the chosen template to the first, so a test can tell that loading or
// resetting a layout reached the print page.
class FakePrintPage : public IPrintPageSettings
{
public:
    void ResetPrintSettings() override
    {
        ++resets;
        chosen = 0;
    }
    int GetChosenLayout() const override { return chosen; }

    int resets = 0;
    int chosen = 0;
};

// A null pointer plays the case of no current photo: the call returns FALSE and leaves the
// caller's record untouched. The record pointed to belongs to the test and must outlive the calls.
class FakeSearchPage : public ICurrentPhotoSource
{
public:
    BOOL GetCurrentPhoto(CFotoInfo& record) override
    {
        if (!current) return FALSE;
        record = *current;
        return TRUE;
    }

    const CFotoInfo* current = nullptr;
};

// Every layout field of a record, in one line, so that two records compare whole.
std::string Fields(const CLayoutPhoto& r)
{
    // The separators keep neighbouring numbers apart: without them 1 and 23 would read the same as
    // 12 and 3. A new layout field has to be added here as well, or the comparisons will not
    // notice it.
    std::ostringstream s;
    s << r.m_strPath << '|' << r.m_strFgImageName << '|' << r.m_strBgImageName << '|' << r.m_strIconImageName
      << '|' << r.m_fAspectRatio << '|' << r.m_nImageX << '|' << r.m_nImageY << '|' << r.m_nZoom << '|'
      << r.m_nRotation << '|' << r.m_nCropLeft << '|' << r.m_nCropTop << '|' << r.m_nCropRight << '|'
      << r.m_nCropBottom << '|' << r.m_nRed << '|' << r.m_nGreen << '|' << r.m_nBlue << '|' << r.m_nContrast
      << '|' << r.m_nBrightness << '|' << r.m_nSaturation << '|' << r.m_nIconX << '|' << r.m_nIconY << '|'
      << r.m_nIconZoom << '|' << r.m_nIconRotation << '|' << r.m_nTextX << '|' << r.m_nTextY << '|'
      << r.m_nTextZoom << '|' << r.m_nTextRotation << '|' << r.m_nFontStyle << '|' << r.m_strFontName << '|'
      << r.m_strText << '|' << r.m_nTextAlign << '|' << r.m_crTextColor << '|' << r.m_nPrintLayout;
    return s.str();
}

// A record with a value of its own in every field.
CLayoutPhoto DistinctRecord()
{
    CLayoutPhoto r;
    r.m_strPath = "/nowhere/p.jpg";
    r.m_strFgImageName = "/nowhere/frame.jpg";
    r.m_strBgImageName = "/nowhere/background.jpg";
    r.m_strIconImageName = "/nowhere/icon.jpg";
    r.m_fAspectRatio = 1.25f;
    int v = 1;
    // The 22 numbers run 3, 6, 9 up to 66, so two of these fields stored in each other's place
    // make the compared lines differ.
    for (int* field :
         {&r.m_nImageX,   &r.m_nImageY,      &r.m_nZoom,         &r.m_nRotation,   &r.m_nCropLeft,
          &r.m_nCropTop,  &r.m_nCropRight,   &r.m_nCropBottom,   &r.m_nRed,        &r.m_nGreen,
          &r.m_nBlue,     &r.m_nContrast,    &r.m_nBrightness,   &r.m_nSaturation, &r.m_nIconX,
          &r.m_nIconY,    &r.m_nIconZoom,    &r.m_nIconRotation, &r.m_nTextX,      &r.m_nTextY,
          &r.m_nTextZoom, &r.m_nTextRotation})
        *field = 3 * v++;
    r.m_nFontStyle = 2;
    r.m_strFontName = "Courier New";
    r.m_strText = "Ciao";
    r.m_nTextAlign = 2;
    r.m_crTextColor = RGB(1, 2, 3);
    r.m_nPrintLayout = 4;
    return r;
}

TEST_F(CompositionTest, SavingOnlyTheColoursChangesNothingElseOfTheRecord)
{
    // The signs alternate and the sizes differ, so a colour saved into the wrong field cannot
    // pass.
    Sheet().m_spinRed.SetValue(11, FALSE);
    Sheet().m_spinGreen.SetValue(-12, FALSE);
    Sheet().m_spinBlue.SetValue(13, FALSE);
    Sheet().m_spinContrast.SetValue(-14, FALSE);
    Sheet().m_spinBrightness.SetValue(15, FALSE);
    Sheet().m_spinSaturation.SetValue(-16, FALSE);
    // The record's text is "Ciao". If a colour-only save also wrote the rest of the layout, this
    // text would replace it.
    Sheet().SetText("Altro");

    CLayoutPhoto expected = DistinctRecord();
    expected.m_nRed = 11, expected.m_nGreen = -12, expected.m_nBlue = 13;
    expected.m_nContrast = -14, expected.m_nBrightness = 15, expected.m_nSaturation = -16;
    CLayoutPhoto record = DistinctRecord();
    Sheet().SaveLayoutToRecord(record, FALSE);
    EXPECT_EQ(Fields(record), Fields(expected));
}

TEST_F(CompositionTest, ALoadedLayoutSavesBackAsItWasAndResetsThePrintPage)
{
    FakePrintPage printPage;
    printPage.chosen = 3;
    Sheet().m_pPrintSettings = &printPage;
    // The frame, background and icon named below have to exist on disk for the sheet to load them
    // and save their names back.
    ASSERT_TRUE(resource_tree::Write(Folder()));
    CLayoutPhoto record = DistinctRecord();
    record.m_strPath.clear();
    record.m_strFgImageName = Folder() + resource_tree::kFrameBlue;
    record.m_strBgImageName = Folder() + resource_tree::kBackgroundBlue;
    record.m_strIconImageName = Folder() + resource_tree::kIconSun;
    // The name has to be in the sheet's font list, because any other comes back as the first
    // family and the round trip would not match.
    record.m_strFontName = "Times New Roman";

    Sheet().LoadLayoutFromRecord(record);
    EXPECT_EQ(printPage.resets, 1);
    CLayoutPhoto saved;
    saved.m_strPath = record.m_strPath;
    // TRUE saves the whole layout, where FALSE in the colour test writes the six colour fields
    // only.
    Sheet().SaveLayoutToRecord(saved, TRUE);
    record.m_nPrintLayout = 0; // the sheet template is the print page's, which starts again from the first
    EXPECT_EQ(Fields(saved), Fields(record));

    // A reset goes to the print page a second time and also takes away the frame and icon that the
    // record had brought in.
    Sheet().ResetLayout();
    EXPECT_EQ(printPage.resets, 2);
    EXPECT_TRUE(Sheet().m_strFrameName.empty());
    EXPECT_FALSE(Sheet().m_imgIconSrc.IsValid());
}

TEST_F(CompositionTest, AFontThatIsNotInstalledLoadsAsTheFirstFamily)
{
    // The indexes are looked up instead of written as numbers, since the font list depends on what
    // the machine has installed.
    struct Case
    {
        const char* stored;
        int index;
    } cases[] = {
        {"Nessun Carattere", 0},
        {"Times New Roman", Sheet().m_fonts.Find("Times New Roman")},
        {"Courier New", Sheet().m_fonts.Find("Courier New")},
    };
    for (const Case& c : cases) {
        CLayoutPhoto record;
        record.m_strFontName = c.stored;
        Sheet().LoadLayoutFromRecord(record);
        EXPECT_EQ(Sheet().m_spinFont.GetValue(), c.index) << c.stored;
        CLayoutPhoto saved;
        Sheet().SaveLayoutToRecord(saved, TRUE);
        // What is saved is the name at the chosen index. A name that was not found is therefore
        // replaced in the record by the first family and not kept.
        EXPECT_EQ(saved.m_strFontName, Sheet().m_fonts[c.index]) << c.stored;
    }
}

TEST_F(CompositionTest, TheAntiquePresetOnAFreshStoreTakesAwayTheColourAndWritesItsKeys)
{
    // Starts from a red that is not zero, so the zeros below show that the preset really overwrote
    // the controls.
    Sheet().m_spinRed.SetValue(40, FALSE);
    Sheet().LoadAntiqueSetting();
    for (CSpinButtonPair* colour : {&Sheet().m_spinRed, &Sheet().m_spinGreen, &Sheet().m_spinBlue,
                                    &Sheet().m_spinContrast, &Sheet().m_spinBrightness})
        EXPECT_EQ(colour->GetValue(), 0);
    EXPECT_EQ(Sheet().m_spinSaturation.GetValue(), -100);
    // "none" is what a missing key would return, so reading "0" proves that loading wrote the
    // defaults into the store.
    for (const char* key : {"Red", "Green", "Blue", "Brightness", "Contrast"})
        EXPECT_EQ(App().GetProfileString("Antique Setting", key, "none"), "0") << key;
    EXPECT_EQ(App().GetProfileString("Antique Setting", "Saturation", "none"), "-100");

    // The gray preset is saved with the antique saturation of -100 still in place. Blue is then
    // put to 0, so the -25 read afterwards can only come from the stored preset.
    Sheet().m_spinBlue.SetValue(-25, FALSE);
    Sheet().SaveGraySetting();
    Sheet().m_spinBlue.SetValue(0, FALSE);
    Sheet().LoadGraySetting();
    EXPECT_EQ(Sheet().m_spinBlue.GetValue(), -25);
    EXPECT_EQ(Sheet().m_spinSaturation.GetValue(), -100);
}

TEST_F(CompositionTest, PreviewsUseTheChosenTemplateOfTheFirstCategoryOrTheDefault)
{
    ASSERT_TRUE(resource_tree::Write(Folder()));
    {
        // The sheet's thumbnail loader may still be walking the list.
        CSingleLock lock(Sheet().m_listLayouts.m_cs);
        // Clears the categories found at start-up, so that index 0 is the first one found in the
        // test's own folder.
        Sheet().m_listLayouts.m_categories.SetSize(0);
        Sheet().m_listLayouts.Scan(Folder() + "Layout/", "*.txt");
    }
    // Template 1 is used below, so the first category needs at least two.
    ASSERT_GT(Sheet().m_listLayouts.m_categories[0].m_items.size(), 1u);
    Sheet().SetText("Prova");

    FakeSearchPage searchPage;
    Sheet().m_pCurrentPhoto = &searchPage;
    CImage none;
    Sheet().RenderCurrentPreview(1, none);
    EXPECT_FALSE(none.IsValid()); // no current photo, no preview

    CFotoInfo current;
    searchPage.current = &current;
    // The current category is set to -1 before each render, so finding 0 afterwards shows that the
    // render itself chose the first category.
    auto preview = [&](int nTemplate) {
        CImage target;
        Sheet().m_listLayouts.m_nCurrent = -1;
        Sheet().RenderCurrentPreview(nTemplate, target);
        EXPECT_EQ(Sheet().m_listLayouts.m_nCurrent, 0);
        EXPECT_EQ(target.GetWidth(), 800);
        return Pixels(target);
    };
    const auto byDefault = preview(0);
    // Template 1 changes the picture, while 99 and -1 lie outside the list and give the same
    // pixels as 0.
    EXPECT_NE(preview(1), byDefault);
    EXPECT_EQ(preview(99), byDefault);
    EXPECT_EQ(preview(-1), byDefault);

    LayoutPreviewRequest request{current, 0, 400};
    CImage rendered;
    Sheet().RenderLayoutPreview(request, rendered);
    EXPECT_EQ(rendered.GetWidth(), 400);
    // A negative size keeps its absolute value as the width and adds 100 rows to the height: 400 /
    // 1.5 + 100 + 0.5 is 367.17, cut to 367.
    request.nSizeMode = -400;
    Sheet().RenderLayoutPreview(request, rendered);
    EXPECT_EQ(rendered.GetWidth(), 400);
    EXPECT_EQ(rendered.GetHeight(), static_cast<int>(400 / kDefaultRatio + 100 + 0.5));
}

} // namespace
