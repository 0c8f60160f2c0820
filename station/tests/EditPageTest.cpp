/*
 * Drives the edit page with real clicks and keys and checks the results in the sheet's
 * composition, in the page's controls and in the archive's rows. The fixture writes resources and
 * photos, creates the sheet, connects SelectedPhotos as its photo source and then activates the
 * page. A click travels from the page to the sheet, which holds the layout being edited; saving
 * copies that layout into the current record and on into the fotografie table. The tests begin
 * with photo 7/1 current and share the sheet's lists, steppers and images, so the order of clicks
 * within a test matters.
 */
#include "station/pages/EditPage.h"

#include "archive/FotoSet.h"
#include "resources/starter/ResourceTree.h"
#include "resources/templates/DialogTemplate.h"
#include "station/controls/Anibutton.h"
#include "station/controls/ColorSelect.h"
#include "station/controls/ImageEditView.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/RepeatButton.h"
#include "station/controls/StaticText.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/pages/EditPagePeers.h"
#include "station/tests/CompositionFixture.h"
#include "station/tests/ShownWidget.h"
#include "testing/KioskOperator.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>

using namespace edit_page;

namespace {

// The search page as far as the edit page sees it: the archive's photos, all selected, the first current.
class SelectedPhotos : public ICurrentPhotoSource, public IPhotoSelection
{
public:
    // Keeps a reference to the sheet, which must outlive this object. There is no current photo
    // until Load and SetCurrent have run.
    explicit SelectedPhotos(CMainSheet& sheet) : m_sheet(sheet) {}

    BOOL GetCurrentPhoto(CFotoInfo& record) override
    {
        // Covers both the initial index of -1 and an empty list; the caller's record is then left
        // untouched.
        if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_photos.size())) return FALSE;
        record = m_photos[static_cast<size_t>(m_nCurrent)];
        return TRUE;
    }
    void SaveCurrentPhoto() override
    {
        // Counts requests, not written rows, so a blank record counts too. A current photo is
        // required here.
        ++saves;
        CFotoInfo& record = m_photos[static_cast<size_t>(m_nCurrent)];
        // The layout goes into the record in memory first, then from there to its row. Returning
        // to the photo later therefore brings back the saved layout.
        m_sheet.SaveLayoutToRecord(record, TRUE);
        if (!record.IsBlank()) CFotoSet().SaveLayout(record);
    }
    // The answer is whatever the test has set, regardless of the record passed in.
    BOOL IsCurrentPhotoChanged(CFotoInfo&, BOOL) override { return changedFromDefault; }
    // Wraps at the end: with two photos, index 1 goes to (1 + 1) % 2 = 0. An empty selection is
    // not allowed, as it would divide by zero.
    BOOL NextSelected() override { return SetCurrent((m_nCurrent + 1) % Count()); }
    // Adding the count first keeps the left side from going negative: from index 0 of two, (0 + 2
    // - 1) % 2 = 1.
    BOOL PrevSelected() override { return SetCurrent((m_nCurrent + Count() - 1) % Count()); }
    void ForEachSelected(const std::function<void(CFotoInfo&)>& visit) override
    {
        // The records are passed by reference, so changes made by the visitor stay in the list.
        for (CFotoInfo& record : m_photos)
            visit(record);
    }

    // Every photo of the archive, each with its own file.
    void Load(const std::vector<std::string>& files)
    {
        CFotoSet set;
        // Sorting by id gives the rows in the order they were added, which is what matches them to
        // the file list by index.
        set.m_strSort = "[ID]";
        for (set.Open(); !set.IsEOF(); set.MoveNext()) {
            // The record is filled in place, so size() - 1 is already its index on the line that
            // picks its file. There must be a file for each row.
            m_photos.emplace_back();
            set.GetFotoInfo(m_photos.back());
            m_photos.back().m_strPath = files[m_photos.size() - 1];
        }
    }
    // Makes the photo current and loads it into the sheet without saving the previous one. The
    // index must lie within the list.
    BOOL SetCurrent(int n)
    {
        m_nCurrent = n;
        return m_sheet.SetPhotoFromRecord(m_photos[static_cast<size_t>(n)]);
    }
    int Count() const { return static_cast<int>(m_photos.size()); }

    BOOL changedFromDefault = TRUE;
    int saves = 0;

private:
    CMainSheet& m_sheet;
    std::vector<CFotoInfo> m_photos;
    int m_nCurrent = -1;
};

} // namespace

// The real main sheet over the starter resources and an archive of two photos, with the edit page shown.
class EditPageTest : public CompositionTest
{
protected:
    void SetUp() override
    {
        // The starter tree comes first because the extra category copies a frame out of it. Both
        // precede the base set-up, after which the sheet is in use.
        ASSERT_TRUE(resource_tree::Write(Folder()));
        AddFrameCategory("Moderne", 6);
        CompositionTest::SetUp();
        App().m_pMainSheet = m_sheet.get();
        const COleDateTime day(2026, 12, 19, 0, 0, 0);
        std::vector<std::string> files;
        // Number 7 with counters 1 and 2 gives the captions "7/1" and "7/2" that the tests look
        // for. Rows and files are added in the same order, as Load needs.
        for (int counter : {1, 2}) {
            const std::string name = "P" + std::to_string(counter) + ".jpg";
            files.push_back(WritePhoto(name, 300, 200, 40, 220));
            CFotoSet().AddFoto("MARIO", "", 7, counter, day, name);
        }
        m_photos = std::make_unique<SelectedPhotos>(Sheet());
        m_photos->Load(files);
        // The sheet gets a raw pointer while the fixture keeps ownership, so TearDown has to clear
        // it.
        Sheet().m_pCurrentPhoto = m_photos.get();
        // A photo is loaded before the page is activated, so the page opens on a real composition.
        ASSERT_TRUE(m_photos->SetCurrent(0));
        // The sheet's key filter, as its modal run installs it.
        qApp->installEventFilter(&Sheet());
        ShowAndWait(Sheet());
        Sheet().activateWindow();
        // Key events go by focus, which needs an active window; without the wait the typing tests
        // would depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Sheet()));
        ASSERT_TRUE(Sheet().SetActivePage(Sheet().GetPageIndex(Sheet().m_pageEdit)));
    }
    // Undoes the connections before the base class takes down its part, so neither the application
    // nor the sheet is left with a pointer to something gone.
    void TearDown() override
    {
        qApp->removeEventFilter(&Sheet());
        Sheet().m_pCurrentPhoto = nullptr;
        App().m_pMainSheet = nullptr;
        CompositionTest::TearDown();
    }

    // A frame category of n copies of the blue frame.
    void AddFrameCategory(const std::string& name, int n)
    {
        // The copies are named F0 to F(n-1), so a category of six ends with F5.jpg.
        const std::string folder = Folder() + "Frame/" + name + "/";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < n; ++i)
            std::filesystem::copy_file(Folder() + resource_tree::kFrameBlue,
                                       folder + "F" + std::to_string(i) + ".jpg");
    }

    CEditPage& Page() { return *Sheet().m_pageEdit; }
    // Most lookups are for picture buttons, hence the default type; other controls name theirs.
    template <class T = CAnibutton> T* Control(int id) { return Page().GetDlgItem<T>(id); }
    // The modifiers matter because the page gives Ctrl and Shift clicks meanings of their own.
    void Click(int id, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* control = Page().GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton, modifiers, control->rect().center());
    }
    // The result is plain text, with columns parted by "|" and rows by a line break, as the
    // expected strings below show.
    std::string Sql(const std::string& sql) const { return m_archive.Archive().Sql(sql); }

    std::unique_ptr<SelectedPhotos> m_photos;
};

TEST_F(EditPageTest, EveryControlOfTheTemplateStandsAtItsPlaceAndTheCropViewHidesItsList)
{
    const fp::res::DialogTemplate& page = *fp::res::FindDialogTemplate(CEditPage::kTemplateId);
    // The controls that repeat while held down. The loop compares in both directions, so a repeat
    // button missing from this set fails as well.
    const std::set<int> repeating = {1035, 1036, 1037, 1030, 1068, 1071, 1063, 1069, 1034, 1031, 1032,
                                     1083, 1053, 1052, 1051, 1039, 1050, 1049, 1048, 1056, 1055, 1054,
                                     1061, 1060, 1045, 1041, 1040, 1012, 1158, 1157, 1047, 1046};
    for (const fp::res::ControlTemplate& control : page.controls) {
        QWidget* widget = Page().GetDlgItem(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        EXPECT_EQ(widget->geometry(),
                  DialogBuilder::ToPixels(page, control.x, control.y, control.cx, control.cy))
            << control.id;
        EXPECT_TRUE(widget->isVisible()) << control.id;
        EXPECT_EQ(dynamic_cast<CRepeatButton*>(widget) != nullptr, repeating.count(control.id) == 1)
            << control.id;
        if (control.kind == fp::res::ControlKind::ImageDisplay) {
            EXPECT_NE(dynamic_cast<CImageHolder*>(widget), nullptr) << control.id;
        }
    }

    Click(kButtonCrop);
    // What the crop view must hide. The loop below also demands that the template's other controls
    // stay visible, so a control added to the template has to be sorted into one side.
    const std::set<int> hidden = {
        1035, 1036, 1037, 1030, 1068, 1071, 1063, 1069, 1034, 1031, 1032, 1083, 1033, 1023, 1070, 1026, 1029,
        1240, 1064, 1065, 1066, 1067, 1028, 1027, 1053, 1052, 1051, 1039, 1050, 1049, 1048, 1056, 1055, 1054,
        1061, 1060, 1059, 1057, 1058, 1045, 1041, 1040, 1012, 1089, 1119, 1090, 1156, 1158, 1157, 1047, 1046};
    for (const fp::res::ControlTemplate& control : page.controls)
        EXPECT_EQ(Page().GetDlgItem(control.id)->isVisible(), hidden.count(control.id) == 0) << control.id;
    auto* picture = Control<CImageHolder>(kPicture);
    EXPECT_TRUE(picture->GetCrop());
    EXPECT_EQ(picture->GetPicture().size(), QSize(300, 200)); // the photo as loaded, not the composition
    EXPECT_EQ(Control(kButtonCrop)->GetState(), CAnibutton::StateDown);
    EXPECT_EQ(Control(kButtonLayouts)->GetState(), CAnibutton::StateUp);

    // Leaving the crop view must bring back every control, whichever mode comes next.
    Click(kButtonFrames);
    for (const fp::res::ControlTemplate& control : page.controls)
        EXPECT_TRUE(Page().GetDlgItem(control.id)->isVisible()) << control.id;
    EXPECT_FALSE(picture->GetCrop());
}

TEST_F(EditPageTest, AFrameChosenInTheStripIsSavedToThePhotosRowOnTheWayBackToTheSearch)
{
    Click(kButtonFrames);
    Sheet().m_listFrames.m_nCurrent = 0; // "Classiche": the blue frame, then the gold one
    // Setting the list's index alone does not touch the page; entering the mode again refreshes
    // the label and the strip.
    Page().SetMode(kModeFrames);
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Classiche");
    EXPECT_FALSE(Control<CImageHolder>(kStripFirst)->GetPicture().isNull());
    EXPECT_FALSE(Control<CImageHolder>(kStripFirst + 1)->GetPicture().isNull());
    // The category holds two frames, so the third slot has to be empty rather than keep an old
    // picture.
    EXPECT_TRUE(Control<CImageHolder>(kStripFirst + 2)->GetPicture().isNull());

    Click(kStripFirst);
    EXPECT_EQ(Sheet().m_strFrameName, Folder() + resource_tree::kFrameBlue);
    Click(kBack);
    // Going back saves exactly once, and the query for the second photo shows that only the
    // current row was written.
    EXPECT_EQ(m_photos->saves, 1);
    EXPECT_EQ(Sql("SELECT fg_image_name FROM fotografie WHERE contatore = 1"),
              Folder() + resource_tree::kFrameBlue);
    EXPECT_EQ(Sql("SELECT fg_image_name FROM fotografie WHERE contatore = 2"), "");
}

TEST_F(EditPageTest, CtrlClickStoresTheLayoutAsANewOneAndShiftClickDeletesItButNeverTheDefault)
{
    CLayoutCatalog& catalog = Sheet().m_layoutCatalog;
    const int group = catalog.m_nCurrentGroup;
    ASSERT_GE(group, 0);
    // A fresh catalog group holds just its default layout, which has id -1 and no row in the
    // layout table.
    ASSERT_EQ(catalog.GetItemCount(group), 1);
    Click(kButtonLayouts);

    Click(kStripFirst, Qt::ShiftModifier);
    EXPECT_EQ(catalog.GetItemCount(group), 1);

    Sheet().SetText("Auguri");
    // Over the default, Ctrl adds a new layout behind it instead of replacing it, so the count
    // goes from 1 to 2.
    Click(kStripFirst, Qt::ControlModifier);
    ASSERT_EQ(catalog.GetItemCount(group), 2);
    EXPECT_EQ(catalog.GetItem(group, 0).m_nId, -1);
    // The id is read back from the catalog rather than assumed, then used to tell replacing from
    // inserting.
    const LONG id = catalog.GetItem(group, 1).m_nId;
    EXPECT_EQ(Sql("SELECT id, text FROM layout"), std::to_string(id) + "|Auguri");
    EXPECT_FALSE(Control<CImageHolder>(kStripFirst + 1)->GetPicture().isNull());

    // Ctrl over the stored one replaces it.
    Sheet().SetText("Ciao");
    Click(kStripFirst + 1, Qt::ControlModifier);
    EXPECT_EQ(Sql("SELECT id, text FROM layout"), std::to_string(id) + "|Ciao");

    // A plain click applies it.
    Sheet().SetText("");
    // The text was emptied just before, so "Ciao" can come only from the stored layout.
    Click(kStripFirst + 1);
    EXPECT_EQ(Sheet().GetText(), "Ciao");

    Click(kStripFirst + 1, Qt::ShiftModifier);
    EXPECT_EQ(catalog.GetItemCount(group), 1);
    EXPECT_EQ(Sql("SELECT count(*) FROM layout"), "0");
    EXPECT_TRUE(Control<CImageHolder>(kStripFirst + 1)->GetPicture().isNull());
}

TEST_F(EditPageTest, TheStripStopsAtTheLastFullStripOfLayoutsAndCrossesCategoriesOfFrames)
{
    CLayoutCatalog& catalog = Sheet().m_layoutCatalog;
    // Four stored layouts and the default make five items. With four slots the last full strip
    // starts at 5 - 4 = 1, so a second step forward changes nothing.
    for (int i = 0; i < 4; ++i)
        catalog.StoreLayout(CStoredLayout());
    Click(kButtonLayouts);
    Click(kStripForward);
    EXPECT_EQ(Page().m_firstItem[CEditPage::kListLayouts], 1);
    Click(kStripForward);
    EXPECT_EQ(Page().m_firstItem[CEditPage::kListLayouts], 1);
    Click(kStripBack);
    // The second step back finds the start already reached; layouts stop at 0 and do not wrap.
    Click(kStripBack);
    EXPECT_EQ(Page().m_firstItem[CEditPage::kListLayouts], 0);

    // Frames keep their own first item; back from 0 shows the previous category's last four.
    Click(kButtonFrames);
    Sheet().m_listFrames.m_nCurrent = 0;
    Page().SetMode(kModeFrames);
    // From the first category, back wraps to the last one, "Moderne". Its six frames put the first
    // shown item at 6 - 4 = 2.
    Click(kStripBack);
    EXPECT_EQ(Sheet().m_listFrames.m_nCurrent, 1);
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Moderne");
    EXPECT_EQ(Page().m_firstItem[CEditPage::kListFrames], 2);
    EXPECT_EQ(Page().m_firstItem[CEditPage::kListLayouts], 0);
    for (int k = 0; k < kStripSlots; ++k)
        EXPECT_FALSE(Control<CImageHolder>(kStripFirst + k)->GetPicture().isNull()) << k;
    // The fourth slot shows item 2 + 3 = 5, the last frame of the category.
    Click(kStripFirst + 3);
    EXPECT_EQ(Sheet().m_strFrameName, Folder() + "Frame/Moderne/F5.jpg");

    // Forward past the last full strip goes on to the next category, from its first item.
    Click(kStripForward);
    // Items 2 to 5 were on show, so nothing was left ahead and the step wrapped from category 1 to
    // 0.
    EXPECT_EQ(Sheet().m_listFrames.m_nCurrent, 0);
    EXPECT_EQ(Page().m_firstItem[CEditPage::kListFrames], 0);

    // No category at all.
    Sheet().m_listIcons.m_nCurrent = -1;
    Click(kButtonIcons);
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Nessuna categoria");
}

TEST_F(EditPageTest, HoldingXRendersDirectlyAndTheReleaseRebuildsTheCachedStages)
{
    Click(kButtonLayouts);
    // A copy of the cached stage's pixels, to show that holding the button leaves the cache alone
    // and that the release renews it.
    const std::vector<BYTE> cached = Pixels(Sheet().m_imgAfterIcon);
    const int x = Sheet().m_spinPosX.GetValue(CMainSheet::kLayerPhoto);
    CRepeatButton* right = Control<CRepeatButton>(kPosXUp);
    // The loop below ends as soon as three steps are seen; the 5000 ms limit only keeps a broken
    // repeat from hanging the test. qWait keeps the event loop running, which the repeat timer
    // needs.
    QTest::mousePress(right, Qt::LeftButton, Qt::NoModifier, right->rect().center());
    // The press steps once, then the repeats every 100 ms.
    for (int waited = 0; waited < 5000 && Sheet().m_spinPosX.GetValue(CMainSheet::kLayerPhoto) - x < 3;
         waited += 20)
        QTest::qWait(20);
    const int held = Sheet().m_spinPosX.GetValue(CMainSheet::kLayerPhoto);
    EXPECT_GE(held - x, 3);
    EXPECT_EQ(Pixels(Sheet().m_imgAfterIcon), cached);
    QTest::mouseRelease(right, Qt::LeftButton, Qt::NoModifier, right->rect().center());
    // The release itself must not add a step to the value reached while holding.
    EXPECT_EQ(Sheet().m_spinPosX.GetValue(CMainSheet::kLayerPhoto), held);
    EXPECT_NE(Pixels(Sheet().m_imgAfterIcon), cached);
}

TEST_F(EditPageTest, TypingAfterASwapShowsTheSwappedPictureWithTheTextAndClearingEmptiesTheField)
{
    Click(kButtonTexts);
    // Taken before the swap, so that the two sizes can be compared crosswise afterwards.
    const int width = Sheet().m_imgComposed.GetWidth();
    const int height = Sheet().m_imgComposed.GetHeight();
    Click(kSwapOrientation);
    EXPECT_EQ(Sheet().m_imgComposed.GetWidth(), height);
    EXPECT_EQ(Sheet().m_imgComposed.GetHeight(), width);

    QPlainTextEdit* field = Page().m_editCaption;
    field->setFocus();
    QTest::keyClicks(field, "Ciao");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "a tutti");
    // Return in the field is a line break, which the sheet stores as a carriage return and a line
    // feed.
    EXPECT_EQ(Sheet().GetText(), "Ciao\r\na tutti");
    const CImage& shown = Sheet().m_imgComposed;
    // Typing composes the picture again, and that must keep the swapped size rather than fall back
    // to the old one.
    EXPECT_EQ(shown.GetWidth(), height);
    // Adds up every byte of the picture; an entirely black one would give exactly 0.
    long long sum = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int i = 0; i < shown.GetWidth() * shown.GetChannels(); ++i)
            sum += shown.GetRow(y)[i];
    EXPECT_GT(sum, 0); // never a black canvas
    EXPECT_EQ(Control<CImageHolder>(kPicture)->GetPicture().size(),
              QSize(shown.GetWidth(), shown.GetHeight()));

    Click(kAlignRight);
    // The alignment runs from 0 for left to 2 for right, and the three buttons work as one group:
    // pressing one releases the others.
    EXPECT_EQ(Sheet().GetTextAlign(), 2);
    EXPECT_EQ(Page().m_btnRight->GetState(), CAnibutton::StateDown);
    EXPECT_EQ(Page().m_btnCentre->GetState(), CAnibutton::StateUp);

    Click(kClearLayer);
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_EQ(Sheet().GetText(), "");
    // Clearing the text layer resets its alignment too, back to left.
    EXPECT_EQ(Sheet().GetTextAlign(), 0);
    EXPECT_EQ(Page().m_btnLeft->GetState(), CAnibutton::StateDown);
    field->setFocus();
    // The emptied field must still pass typing on to the sheet.
    QTest::keyClicks(field, "N");
    EXPECT_EQ(Sheet().GetText(), "N");
}

TEST_F(EditPageTest, EnterInTheZoomViewAfterARetouchAsksAndNoKeepsTheFile)
{
    // Answers the expected question with button 2, which is No here; the log gets one entry for
    // the opening and one for the answer.
    KioskOperator answers({{"Si desidera salvare le modifiche effettuate?", 2}});
    const std::string file = Folder() + "P1.jpg";
    std::ifstream before(file, std::ios::binary);
    // The whole file is kept in memory, so that even a rewrite with slightly different bytes would
    // be noticed.
    const std::string bytes((std::istreambuf_iterator<char>(before)), {});

    Click(kPicture, Qt::ShiftModifier);
    CImageEditView* view = Page().GetZoomView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), Control<QWidget>(kPicture)->geometry());
    // While the zoom view covers the picture, the controls around it are disabled, so the photo
    // cannot be changed or left underneath it.
    EXPECT_FALSE(Control<QWidget>(kStripFirst)->isEnabled());
    EXPECT_FALSE(Control(kBack)->isEnabled());
    view->RetouchRect(RECT{100, 100, 200, 200});
    // Without a modification the question below would have no reason to appear, so the test stops
    // here if the retouch did nothing.
    ASSERT_TRUE(view->IsModified());

    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(answers.log.size(), 2u); // opened and answered
    EXPECT_EQ(Page().GetZoomView(), nullptr);
    EXPECT_TRUE(Control(kBack)->isEnabled());
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);

    // Esc closes without asking.
    Click(kPicture, Qt::ShiftModifier);
    ASSERT_NE(Page().GetZoomView(), nullptr);
    // Retouched again on purpose: Esc must drop even a modified picture without a question, so the
    // log stays at two entries.
    Page().GetZoomView()->RetouchRect(RECT{100, 100, 200, 200});
    QTest::keyClick(Page().GetZoomView(), Qt::Key_Escape);
    EXPECT_EQ(Page().GetZoomView(), nullptr);
    EXPECT_EQ(answers.log.size(), 2u);
}

TEST_F(EditPageTest, EnterAnsweredYesWritesTheRetouchAndTheEditorTakesThePhotoAgain)
{
    KioskOperator answers({{"Si desidera salvare le modifiche effettuate?", 1}});
    // The sheet's source photo before the retouch. It differs at the end only if the sheet has
    // taken the photo again after the save.
    const std::vector<BYTE> photo = Pixels(Sheet().m_imgPhotoSrc);
    Click(kPicture, Qt::ShiftModifier);
    ASSERT_NE(Page().GetZoomView(), nullptr);
    Page().GetZoomView()->RetouchRect(RECT{0, 0, 600, 450});
    // The keypad's Enter is a key of its own in Qt, so this covers the second way to confirm.
    QTest::keyClick(Page().GetZoomView(), Qt::Key_Enter);
    EXPECT_EQ(answers.log.size(), 2u);
    EXPECT_EQ(Page().GetZoomView(), nullptr);
    EXPECT_NE(Pixels(Sheet().m_imgPhotoSrc), photo);
}

TEST_F(EditPageTest, ClickingThePictureSavesAndMovesThroughTheSelectionAndSaveAllWritesEveryRow)
{
    // A plain click saves 7/1 first and then moves on to 7/2; with Ctrl the move goes backwards.
    Click(kPicture);
    EXPECT_EQ(m_photos->saves, 1);
    EXPECT_EQ(Control<CImageHolder>(kPicture)->GetCaption(), "7/2");
    Click(kPicture, Qt::ControlModifier);
    EXPECT_EQ(Control<CImageHolder>(kPicture)->GetCaption(), "7/1");

    Sheet().m_spinRed.SetValue(30, FALSE);
    Sheet().SetIconImage(Folder() + resource_tree::kIconSun);
    Click(kSaveAll, Qt::ControlModifier); // the colours only
    // The icon is set in the sheet but must not reach the rows yet: the column after "|" is empty
    // in both.
    EXPECT_EQ(Sql("SELECT red, icon_image_name FROM fotografie ORDER BY id"), "30|\n30|");
    Click(kSaveAll);
    const std::string sun = Folder() + resource_tree::kIconSun;
    // Without Ctrl the whole layout goes to every selected photo, not just to the current one.
    EXPECT_EQ(Sql("SELECT red, icon_image_name FROM fotografie ORDER BY id"), "30|" + sun + "\n30|" + sun);
}

TEST_F(EditPageTest, ThePresetStaysThroughAnIconStepAndThePickerAndItsSteppersFollowEachOther)
{
    // Reads the first three channels of one pixel of the composition; x is multiplied by the
    // channel count because pixels lie side by side in a row.
    auto colourAt = [this](int x, int y) {
        const BYTE* p = Sheet().m_imgComposed.GetRow(y) + x * Sheet().m_imgComposed.GetChannels();
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> before = colourAt(900, 100);
    Click(kAntique);
    const std::array<int, 3> antique = colourAt(900, 100);
    EXPECT_NE(antique, before);
    EXPECT_NEAR(antique[0], antique[2], 2); // no saturation left
    Click(kButtonIcons);
    Sheet().SetIconImage(Folder() + resource_tree::kIconSun);
    // Moving the icon composes the picture again; the same pixel must still show the preset's
    // colours afterwards.
    Click(kPosXUp);
    EXPECT_EQ(colourAt(900, 100), antique);

    // Ctrl stores the current colours as the preset before loading it.
    Sheet().m_spinRed.SetValue(30, FALSE);
    // The 30 set just before is written to the preset and then loaded back, so the stepper keeps
    // it. Loading alone would have replaced it with the preset's old value.
    Click(kGray, Qt::ControlModifier);
    EXPECT_EQ(App().GetSettingInt("Gray Setting", "Red", 0), 30);
    EXPECT_EQ(Sheet().m_spinRed.GetValue(), 30);
    Click(kColorsToZero);
    EXPECT_EQ(Sheet().m_spinRed.GetValue(), 0);

    // A picker stepper moves the picker, and the caption takes its colour; the other stepper stays.
    Click(kPicker1Up);
    // One click leaves the stepper at 2 on a scale of 0 to 255, and the picker takes the same
    // value as a fraction, 2 / 255.
    EXPECT_EQ(Page().m_spinPicker1.GetValue(), 2);
    EXPECT_FLOAT_EQ(Page().m_picker->GetValue1(), 2.0f / 255);
    EXPECT_EQ(Page().m_spinPicker2.GetValue(), 0);
    EXPECT_EQ(Sheet().m_crTextColor, Page().m_picker->GetColor());
    // The operator's choice on the picker moves both steppers.
    QTest::mouseClick(Page().m_picker, Qt::LeftButton, Qt::NoModifier, Page().m_picker->rect().center());
    // The way back from the picker's fraction drops decimals, so the comparison has to cut off
    // rather than round.
    EXPECT_EQ(Page().m_spinPicker1.GetValue(), static_cast<int>(Page().m_picker->GetValue1() * 255));
    EXPECT_EQ(Page().m_spinPicker2.GetValue(), static_cast<int>(Page().m_picker->GetValue2() * 255));
    EXPECT_GT(Page().m_spinPicker2.GetValue(), 0);
    EXPECT_EQ(Sheet().m_crTextColor, Page().m_picker->GetColor());
}

TEST_F(EditPageTest, TheNextLayoutGroupGivesAPhotoStillInADefaultLayoutItsDefaultAndCtrlMovesThePhoto)
{
    Click(kButtonLayouts);
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Orizzontale");
    // The photo counts as having a layout of its own, so switching the group must not touch it.
    m_photos->changedFromDefault = TRUE;
    Click(kCategoryNext);
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Verticale");
    EXPECT_FLOAT_EQ(Sheet().GetAspectRatio(), kDefaultRatio); // a layout of its own stays
    EXPECT_EQ(m_photos->saves, 1);

    // Now the photo counts as still being in a default layout, so each change of group applies the
    // new group's default.
    m_photos->changedFromDefault = FALSE;
    Click(kCategoryNext); // wraps round
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Orizzontale");
    Click(kCategoryPrev);
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Verticale");
    EXPECT_FLOAT_EQ(Sheet().GetAspectRatio(), 1.0f / kDefaultRatio);
    // The portrait default brings its own zoom for the photo along with the turned ratio.
    EXPECT_EQ(Sheet().m_spinZoom.GetValue(CMainSheet::kLayerPhoto), -20);

    // With Ctrl the same button moves to the next photo instead, so the group's label stays as it
    // was.
    Click(kCategoryNext, Qt::ControlModifier);
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Verticale");
    EXPECT_EQ(Control<CImageHolder>(kPicture)->GetCaption(), "7/2");
    // Four clicks on the category buttons, each saving the current photo once.
    EXPECT_EQ(m_photos->saves, 4);
}

TEST_F(EditPageTest, CaptionTextsComeFromTheStripAndTheSteppersWorkOnTheModesLayer)
{
    Sheet().m_listTexts.m_nCurrent = 0;
    Click(kButtonTexts);
    EXPECT_EQ(Page().m_labelCategory->GetCaption(), "Auguri");
    CCaptionText greeting = Sheet().m_listTexts.m_categories[0].m_items[0];
    // An empty caption text would make the comparisons below pass without proving anything.
    ASSERT_NE(greeting.m_strText, "");
    auto* slot = Control<CImageHolder>(kStripFirst);
    // Text slots show their text as a caption, with the carriage returns taken out, and hold no
    // picture.
    EXPECT_TRUE(slot->GetPicture().isNull());
    EXPECT_FALSE(slot->GetCaption().empty());
    EXPECT_EQ(slot->GetCaption().find('\r'), std::string::npos);
    Click(kStripFirst);
    EXPECT_EQ(Sheet().GetText(), greeting.m_strText);
    EXPECT_EQ(Sheet().GetTextAlign(), greeting.m_nAlign);
    // The field uses bare line feeds while the stored text has carriage returns as well, so those
    // are removed before comparing.
    EXPECT_EQ(Page().m_editCaption->toPlainText().toStdString() + "\n",
              QString::fromStdString(greeting.m_strText + "\n").remove('\r').toStdString());

    // Texts: the caption's layer; icons: the icon's; the photo stays.
    const int photoX = Sheet().m_spinPosX.GetValue(CMainSheet::kLayerPhoto);
    const int textX = Sheet().m_spinPosX.GetValue(CMainSheet::kLayerText);
    Click(kPosXUp);
    EXPECT_GT(Sheet().m_spinPosX.GetValue(CMainSheet::kLayerText), textX);
    Click(kButtonIcons);
    const int iconY = Sheet().m_spinPosY.GetValue(CMainSheet::kLayerIcon);
    // The diagonal stepper changes the vertical position too; in icons mode this must reach the
    // icon layer alone.
    Click(kDiagonalUpUp);
    EXPECT_GT(Sheet().m_spinPosY.GetValue(CMainSheet::kLayerIcon), iconY);
    EXPECT_EQ(Sheet().m_spinPosX.GetValue(CMainSheet::kLayerPhoto), photoX);
    Click(kButtonFrames);
    // In frames mode the same steppers work on the photo, which the text and icon steps before
    // have left in place.
    Click(kPosXDown);
    EXPECT_LT(Sheet().m_spinPosX.GetValue(CMainSheet::kLayerPhoto), photoX);
}

TEST_F(EditPageTest, ABandDrawnOnThePictureInCropModeBecomesTheCropAndIsShownBack)
{
    Click(kButtonCrop);
    auto* picture = Control<CImageHolder>(kPicture);
    // The 300 x 200 photo fills 600 x 400 of the 600 x 450 picture, 25 pixels from its top.
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, QPoint(100, 125));
    // The photo is drawn at twice its size, so the band from (100, 125) to (300, 325) covers photo
    // pixels 50 to 150 both ways: 100 / 2 = 50 across and (125 - 25) / 2 = 50 down.
    QTest::mouseMove(picture, QPoint(300, 325));
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, QPoint(300, 325));
    // Given as the engine turns it, bottom above top; drawn normalised.
    const RECT shown = picture->GetSelectionRect();
    EXPECT_NEAR(shown.left, 50, 1);
    EXPECT_NEAR(shown.bottom, 50, 1);
    EXPECT_NEAR(shown.right, 150, 1);
    EXPECT_NEAR(shown.top, 150, 1);
    const RECT crop = Sheet().GetCropPixels(); // rows from the bottom
    EXPECT_NEAR(crop.right - crop.left, 100, 1);
    // Counted from the bottom of 200 rows, row 150 becomes 199 - 150 = 49.
    EXPECT_NEAR(crop.top, 49, 1);

    // Back in a normal mode the picture is the composition again, without the band.
    Click(kButtonLayouts);
    EXPECT_FALSE(picture->GetCrop());
    EXPECT_EQ(picture->GetPicture().width(), Sheet().m_imgComposed.GetWidth());
}
