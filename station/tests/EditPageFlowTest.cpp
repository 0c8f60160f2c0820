// The edit page between the search page and the print page, in the station as it runs.
#include "resources/starter/ResourceTree.h"
#include "station/pages/EditPage.h"
#include "station/tests/SearchStation.h"

#include <QDate>

using namespace edit_page;
namespace ids = SearchPageIds;

namespace {

// Sends a real mouse click to the middle of the control. A failed assertion leaves only this
// helper, so the calling test goes on.
void Click(CPropertyPage& page, int id)
{
    QWidget* control = page.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

} // namespace

TEST(EditPageFlowTest, ModificaLeadsToTheEditPageRicercaBackWithTheLayoutSavedAndStampaOn)
{
    SearchStation station;
    // The starter resources go in before the run, since the first frame of the strip is clicked
    // during it.
    ASSERT_TRUE(resource_tree::Write(station.Data()));
    const QDate today = QDate::currentDate();
    const COleDateTime day(today.year(), today.month(), today.day(), 0, 0, 0);
    station.AddPhoto("MARIO", 12, 1, day, "P1.JPG");
    station.AddPhoto("MARIO", 12, 2, day, "P2.JPG");
    std::vector<int> pages;
    std::string counter, frameShown;
    // The steps run inside the running station. What they see is copied into locals, which are
    // compared after Run has returned.
    station.Run([&](CSearchPage& search) {
        CMainSheet* sheet = GetMainSheet();
        Click(search, ids::Search);
        // Index 1 is the second thumbnail, so the edit page opens on photo 2 of number 12 and
        // shows "12/2".
        Click(search, ids::Thumbs9[1]);
        Click(search, ids::Edit); // MODIFICA
        pages.push_back(sheet->GetActiveIndex());
        CEditPage& edit = *sheet->m_pageEdit;
        counter = edit.GetDlgItem<CBaseImageHolder>(kPicture)->GetCaption();
        Click(edit, kButtonFrames);
        Click(edit, kStripFirst);
        frameShown = sheet->m_strFrameName;
        Click(edit, kBack); // RICERCA
        pages.push_back(sheet->GetActiveIndex());
        // The second visit checks that the page returns in frames mode rather than starting
        // afresh.
        Click(search, ids::Edit);
        pages.push_back(sheet->GetActiveIndex());
        EXPECT_EQ(edit.GetMode(), kModeFrames); // the page keeps its mode
        Click(edit, kNext);                     // STAMPA
        pages.push_back(sheet->GetActiveIndex());
    });
    EXPECT_EQ(pages, (std::vector<int>{CMainSheet::kEditPage, CMainSheet::kSearchPage, CMainSheet::kEditPage,
                                       CMainSheet::kPrintPage}));
    EXPECT_EQ(counter, "12/2");
    EXPECT_EQ(frameShown, station.Data() + resource_tree::kFrameBlue);
    // One line for each row: the first photo's frame stays empty, and the second has the chosen
    // one, saved when the page was left.
    EXPECT_EQ(station.Column("fg_image_name"), "\n" + frameShown);
    EXPECT_TRUE(station.boxes.empty());
}
