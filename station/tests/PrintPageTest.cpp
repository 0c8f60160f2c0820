/*
 * Drives the print page as the operator would and checks what reaches the queue and the archive.
 * RunOnPrintPage shows the real sheet modally and calls the test's lambda from its event loop, so
 * clicks go through the page's own handlers, and the spooler table is read with SQL afterwards.
 * The fixture's m_current supplies the photo, m_operator answers the boxes opened through the
 * sheet, and m_boxes collects the plain message boxes. The other tests cover the copy count, the
 * strip of templates, the buttons' settings, the preview and the way to the search and edit pages
 * and back.
 */
#include "station/pages/PrintPage.h"
#include "platform/testing/FakeKeyState.h"
#include "resources/Bitmaps.h"
#include "resources/templates/EditPageIds.h"
#include "resources/templates/TemplateList.h"
#include "station/controls/MyListCtrl.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/SpoolerWindow.h"
#include "station/pages/EditPage.h"
#include "station/pages/SearchPage.h"
#include "station/tests/PrintPageFixture.h"

using namespace PrintPageIds;

namespace {

class PrintPageTest : public PrintPageFixture
{
protected:
    // Gives one line per job with the columns parted by "|", in the order in which the jobs were
    // queued.
    std::string Jobs() const
    {
        return Sql(
            "SELECT priorita, mirror, formato_carta, numero_copie, stato, spoolerid, print_layout, rullino, "
            "contatore FROM spooler ORDER BY id");
    }
    // The column counts the copies ordered of a photo: it starts at 0 and grows by the copies of a
    // job when that is queued.
    std::string Position(const CFotoInfo& photo) const
    {
        return Sql("SELECT posizione FROM fotografie WHERE id = " + std::to_string(photo.m_nId));
    }
};

TEST_F(PrintPageTest, CtrlShiftPrintQueuesOneHighMirroredJobOfTheCopiesAndCountsThem)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // Makes templates 1 and 2 beside the built-in 0, so the third layout button stands for
    // template 2.
    AddTemplates(3);
    const CFotoInfo photo = AddPhoto(7, 12);
    std::string shownCopies, afterCopies;
    LONG timeout = 0;
    // The timeout has to be read while the box is open, as the box is gone once the run is over.
    m_operator.onOpen = [&](const std::string&) {
        if (auto* box = qobject_cast<CMessageBoxDlg*>(QApplication::activeModalWidget()))
            timeout = box->m_nTimeout;
    };
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        Click(page, LayoutButtons[2]);
        Click(page, CopiesUp);
        Click(page, CopiesUp);
        shownCopies = Copies(page);
        Click(page, PrintButtons[0], Qt::ControlModifier | Qt::ShiftModifier);
        afterCopies = Copies(page);
    });
    EXPECT_EQ(shownCopies, "3");
    // In column order: priority 100 where a plain print has 200, mirrored, paper mask 8192 (1 <<
    // 13), three copies, state 0, spooler 1, template 2, roll 7, photo 12. The copies are one row
    // with a count of 3, not three rows.
    EXPECT_EQ(Jobs(), "100|1|8192|3|0|1|2|7|12");
    EXPECT_EQ(Position(photo), "3");
    // A print that was queued sets the copies back to 1 for the next one.
    EXPECT_EQ(afterCopies, "1");
    EXPECT_EQ(m_operator.log, (std::vector<std::string>{"open Stampa avviata", "close Stampa avviata"}));
    EXPECT_EQ(timeout, 1); // the box closes itself after a second
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PrintPageTest, TheSpoolerButtonOpensTheSpoolerWindowWithThePrintInItsQueue)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    AddPhoto(7, 12);
    // -1 tells a window that never opened from one with an empty list.
    int listed = -1;
    std::string text;
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        Click(page, PrintButtons[0]);
        // The click on the spooler button does not return while its window is open, so the timer
        // must be running before it. It polls until the window is visible, reads it and closes it,
        // which lets the click return.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<SpoolerWindow*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible()) return;
            listed = window->m_listJobs->topLevelItemCount();
            text = window->m_strText;
            window->EndDialog(1);
        });
        poll.start(10);
        Click(page, Spooler);
    });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(text, "FOTO PIAZZA: Spooler di stampa");
}

TEST_F(PrintPageTest, SpaceHeldQueuesThePrintPausedAndAPlainClickQueuesItNormal)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    const CFotoInfo photo = AddPhoto(7, 12);
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        // The key goes down before the first click and up before the second, so that only the
        // first print is queued with it held.
        QTest::keyPress(&page, Qt::Key_Space);
        Click(page, PrintButtons[1]);
        QTest::keyRelease(&page, Qt::Key_Space);
        Click(page, PrintButtons[0]);
    });
    // State 2 in the first row is the paused print and 0 in the second the normal one. The masks
    // are those of the two buttons with nothing stored for them: 32768 is 1 << 15 and 8192 is 1 <<
    // 13.
    EXPECT_EQ(Jobs(), "200|0|32768|1|2|1|0|7|12\n200|0|8192|1|0|1|0|7|12");
    // Both prints count, the paused one as well, since the count is made at queueing and not at
    // printing.
    EXPECT_EQ(Position(photo), "2");
}

TEST_F(PrintPageTest, AQueueThatFailsShowsItsErrorAloneAndKeepsTheCopies)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    const CFotoInfo photo = AddPhoto(7, 12);
    std::string afterCopies;
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        // The table is dropped with the page already up, so the failure comes at the press and not
        // when the sheet opens.
        Sql("DROP TABLE spooler");
        Click(page, CopiesUp);
        Click(page, PrintButtons[0]);
        afterCopies = Copies(page);
    });
    // The error comes as a plain message box, and the box saying that printing has started must
    // not open. The photo's count stays at 0 and the two copies remain set.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind("ODBC Error:", 0), 0u);
    EXPECT_TRUE(m_operator.log.empty());
    EXPECT_EQ(Position(photo), "0");
    EXPECT_EQ(afterCopies, "2");
}

TEST_F(PrintPageTest, WithoutACurrentPhotoNothingIsQueuedAndAnEmptyBoxWaits)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // No photo was added, so m_current reports that none is chosen. The press still sets the
    // copies back from 2 to 1.
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        Click(page, CopiesUp);
        Click(page, PrintButtons[0]);
        EXPECT_EQ(Copies(page), "1");
    });
    EXPECT_EQ(Jobs(), "");
    // The box has an empty text, which the fixture's operator answers through its second entry.
    EXPECT_EQ(m_operator.log, (std::vector<std::string>{"open ", "close "}));
}

TEST_F(PrintPageTest, TheCopiesStayBetweenOneAndNinetyNineAndResetComesBackToTheFirstTemplate)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    AddTemplates(3);
    AddPhoto(7, 12);
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        Click(page, CopiesDown);
        EXPECT_EQ(Copies(page), "1");
        // Held, the steps grow: 1, 2, 5, then 10 at a time, up to 99.
        QTest::mousePress(page.GetDlgItem(CopiesUp), Qt::LeftButton);
        // The wait handles events while the mouse button stays down, and the count climbs by the
        // control's repeated steps.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.m_nCopies == 99; }, 10000));
        QTest::mouseRelease(page.GetDlgItem(CopiesUp), Qt::LeftButton);
        EXPECT_EQ(Copies(page), "99");
        Click(page, LayoutButtons[1]);
        EXPECT_EQ(page.GetChosenLayout(), 1);
        Click(page, Reset);
        EXPECT_EQ(Copies(page), "1");
        // The spin control keeps a value of its own. If only the label went back, the next step
        // would start from the old count.
        EXPECT_EQ(page.m_spinCopies.GetValue(), 1);
        EXPECT_EQ(page.GetChosenLayout(), 0);
        EXPECT_TRUE(Control<CImageHolder>(page, LayoutButtons[0])->GetSelected());
        EXPECT_FALSE(Control<CImageHolder>(page, LayoutButtons[1])->GetSelected());
    });
}

TEST_F(PrintPageTest, TheTemplateStripStopsWhenTheLastTemplateIsOnTheFourthButton)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // Six templates, 0 to 5, on four buttons: the first one shown can be at most 6 - 4 = 2, so
    // three of the five forward clicks below have no effect.
    AddTemplates(6);
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        for (int i = 0; i < 5; ++i)
            Click(page, LayoutsForward);
        EXPECT_EQ(page.m_nFirstLayout, 2);
        for (int id : LayoutButtons)
            EXPECT_FALSE(Control<CImageHolder>(page, id)->GetPicture().isNull()) << id;
        // With template 2 on the first button, the fourth one stands for 2 + 3 = 5.
        Click(page, LayoutButtons[3]);
        EXPECT_EQ(page.GetChosenLayout(), 5);
        Click(page, LayoutsBack);
        EXPECT_EQ(page.m_nFirstLayout, 1);
        // After one step back the fourth button shows template 4, so it must lose the mark it had
        // for template 5.
        EXPECT_FALSE(Control<CImageHolder>(page, LayoutButtons[3])->GetSelected());
        // One more click than needed: from 1 the strip reaches 0 and must stay there.
        for (int i = 0; i < 3; ++i)
            Click(page, LayoutsBack);
        EXPECT_EQ(page.m_nFirstLayout, 0);
    });
}

TEST_F(PrintPageTest, WithFewerTemplatesThanButtonsTheEmptyOnesChooseNothing)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // Only templates 0 and 1 exist, so the strip cannot move and the last two buttons stay without
    // a picture.
    AddTemplates(2);
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        Click(page, LayoutsForward);
        EXPECT_EQ(page.m_nFirstLayout, 0);
        EXPECT_FALSE(Control<CImageHolder>(page, LayoutButtons[1])->GetPicture().isNull());
        EXPECT_TRUE(Control<CImageHolder>(page, LayoutButtons[2])->GetPicture().isNull());
        Click(page, LayoutButtons[1]);
        // A click on an empty button must neither change the choice nor take the mark from the
        // second button.
        Click(page, LayoutButtons[2]);
        EXPECT_EQ(page.GetChosenLayout(), 1);
        EXPECT_TRUE(Control<CImageHolder>(page, LayoutButtons[1])->GetSelected());
    });
}

TEST_F(PrintPageTest, TheButtonsFollowTheirSettingsAtEachActivation)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    AddPhoto(7, 12);
    App().WriteProfileInt("Program Setting", "Paper Icon 2", 9);
    App().WriteProfileInt("Program Setting", "Enable Print Button 3", 1);
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        CAnibutton* second = page.m_printButtons[1];
        // Picture 1 is the up face; with no paper picture 9 the button keeps the face it had.
        second->SetPicturenumber(1);
        const QImage before = second->GetPicture();
        // Called directly to repeat what the sheet does when it activates the page.
        page.OnSetActive();
        EXPECT_EQ(second->GetPicture(), before);

        CAnibutton* third = page.m_printButtons[2];
        EXPECT_TRUE(third->isVisible());
        EXPECT_FALSE(page.m_printButtons[3]->isVisible());
        // The third button has no picture number stored, so these are its default pictures: face 1
        // is the one at rest and face 2 the pressed one.
        third->SetPicturenumber(1);
        EXPECT_EQ(third->GetPicture(), fp::res::LoadBitmapResource("IDB_PAPER_SIZE_01_U"));
        third->SetPicturenumber(2);
        EXPECT_EQ(third->GetPicture(), fp::res::LoadBitmapResource("IDB_PAPER_SIZE_01_D"));
        third->SetPicturenumber(1);
        Click(page, PrintButtons[2]);

        // The next activation reads the settings again; the mask is read at the press.
        App().WriteProfileInt("Program Setting", "Enable Print Button 2", 0);
        App().WriteProfileInt("Program Setting", "Media Size 3", 1 << 13);
        page.OnSetActive();
        EXPECT_FALSE(second->isVisible());
        Click(page, PrintButtons[2]);
    });
    // Both jobs come from the third button: the first with its default mask 4, the second with the
    // stored 1 << 13, which is 8192.
    EXPECT_EQ(Sql("SELECT formato_carta FROM spooler ORDER BY id"), "4\n8192");
}

TEST_F(PrintPageTest, ThePreviewIsLetterboxedOnTheCustomerDisplayWithTheCounterInItsCorner)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    const CFotoInfo photo = AddPhoto(7, 12);
    RunOnPrintPage([&](CMainSheet& sheet, CPrintPage& page) {
        ASSERT_TRUE(sheet.m_displayCustomer.CreateStrip(0, 1));
        CLayoutPhoto record = photo;
        ASSERT_TRUE(sheet.SetPhotoFromRecord(record));
        page.DrawLayoutPreview();
        ASSERT_TRUE(page.m_imgPreview.IsValid());
        const int w = page.m_imgPreview.GetWidth(), h = page.m_imgPreview.GetHeight();
        // The expected place is worked out from the preview's own size, so the checks below do not
        // depend on the exact shape of the template.
        const RECT place = LetterboxRect(1024, 768, w, h);
        const QImage& shown = sheet.m_displayCustomer.GetSurface();
        ASSERT_EQ(shown.size(), QSize(1024, 768));
        // Wider than the display: bands above and below.
        ASSERT_GT(place.top, 0);
        // The assertion before this keeps top - 1 on the surface. Column 512 is the middle of the
        // display, so the two checks look just above the picture and at its centre.
        EXPECT_EQ(shown.pixelColor(512, place.top - 1), QColor(Qt::black));
        EXPECT_NE(shown.pixelColor(512, (place.top + place.bottom) / 2), QColor(Qt::black));
        EXPECT_EQ(shown.pixelColor(1023, 767), QColor(Qt::black));
        // Looks for the counter's text in the last 64 columns and 68 rows. Finding some white
        // pixels is enough, because the exact ones depend on the font; the band behind them is
        // black.
        int white = 0;
        for (int y = 700; y < 768; ++y)
            for (int x = 960; x < 1024; ++x)
                if (shown.pixelColor(x, y) == QColor(Qt::white)) ++white;
        EXPECT_GT(white, 0);

        auto* holder = Control<CImageHolder>(page, Preview);
        // The page's own control gets the preview at full size, not the version fitted to the
        // display, and the caption reads roll/photo.
        EXPECT_EQ(holder->GetPicture().size(), QSize(w, h));
        EXPECT_EQ(holder->GetCaption(), "7/12");
    });
}

TEST_F(PrintPageTest, TheEngineResetsTheCopiesAndTheTemplateAndStoresTheChosenOne)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    AddTemplates(3);
    RunOnPrintPage([&](CMainSheet& sheet, CPrintPage& page) {
        Click(page, CopiesUp);
        Click(page, LayoutButtons[2]);
        CLayoutPhoto record;
        // The sheet has to fetch the choice from the page: index 2, picked with the third button.
        sheet.SaveLayoutToRecord(record, TRUE);
        EXPECT_EQ(record.m_nPrintLayout, 2);
        // Started from the sheet this time, the reset must clear the same things as the page's own
        // button: label count, spin value, chosen template and strip position.
        sheet.ResetLayout();
        EXPECT_EQ(page.m_nCopies, 1);
        EXPECT_EQ(page.m_spinCopies.GetValue(), 1);
        EXPECT_EQ(page.GetChosenLayout(), 0);
        EXPECT_EQ(page.m_nFirstLayout, 0);
    });
}

TEST_F(PrintPageTest, ActivationTakesTheRecordsTemplate)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    AddTemplates(3);
    AddPhoto(7, 12);
    // Set after AddPhoto, which replaces m_photo, and before the run, since the page reads the
    // record when it is activated.
    m_current.m_photo.m_nPrintLayout = 2;
    RunOnPrintPage([&](CMainSheet&, CPrintPage& page) {
        EXPECT_EQ(page.GetChosenLayout(), 2);
        EXPECT_TRUE(Control<CImageHolder>(page, LayoutButtons[2])->GetSelected());
        // With no photo there is no record to take a template from, so activation falls back to 0
        // instead of keeping 2.
        m_current.m_bChosen = FALSE;
        page.OnSetActive();
        EXPECT_EQ(page.GetChosenLayout(), 0);
    });
}

TEST_F(PrintPageTest, StampaOnTheSearchPageLeadsHereThePreviewStepsThroughTheSelectionAndTheEditPageComesBack)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    AddTemplates(3);
    AddPhoto(7, 12);
    AddPhoto(7, 13);
    // RunOnPrintPage is not used here because it makes m_current the photo source. This test needs
    // the sheet's own source, the selection on the search page.
    CMainSheet sheet;
    App().m_pMainSheet = &sheet;
    std::vector<std::string> captions;
    QTimer::singleShot(0, &sheet, [&] {
        CSearchPage& search = *sheet.m_pageSearch;
        CPrintPage& page = sheet.m_pagePrint;
        auto* preview = page.GetDlgItem<CImageHolder>(Preview);
        search.RunSearch("", FALSE);
        // Both photos are selected, so the preview has a second one to step to.
        search.ToggleThumbnail(0, Qt::NoModifier);
        search.ToggleThumbnail(1, Qt::NoModifier);
        QTest::mouseClick(search.GetDlgItem(SearchPageIds::Print), Qt::LeftButton);
        EXPECT_EQ(sheet.GetActivePage(), &page);
        captions.push_back(preview->GetCaption());
        Click(page, LayoutButtons[2]);
        // A plain click moves on from 7/12 to 7/13, and the click with Ctrl below goes back to
        // 7/12.
        Click(page, Preview);
        captions.push_back(preview->GetCaption());
        EXPECT_EQ(page.GetChosenLayout(), 0); // the next photo starts from the first template
        Click(page, Preview, Qt::ControlModifier);
        captions.push_back(preview->GetCaption());

        Click(page, LayoutButtons[1]);
        // Leaving for the edit page stores the chosen template in the current record. That is what
        // brings template 1 back on return, where activation takes the record's template.
        Click(page, Edit);
        EXPECT_EQ(sheet.GetActivePage(), sheet.m_pageEdit);
        CFotoInfo current;
        EXPECT_TRUE(search.GetCurrentPhoto(current));
        EXPECT_EQ(current.m_nPrintLayout, 1);
        // STAMPA on the edit page comes back to the template chosen.
        QTest::mouseClick(sheet.m_pageEdit->GetDlgItem(edit_page::kNext), Qt::LeftButton);
        EXPECT_EQ(sheet.GetActivePage(), &page);
        EXPECT_EQ(page.GetChosenLayout(), 1);
        Click(page, Search);
        EXPECT_EQ(sheet.GetActivePage(), &search);
        sheet.EndDialog(1);
    });
    // Blocks until the lambda above ends the dialog, so the sheet and the captions it refers to
    // stay alive throughout.
    sheet.DoModal();
    App().m_pMainSheet = nullptr;
    EXPECT_EQ(captions, (std::vector<std::string>{"7/12", "7/13", "7/12"}));
}

TEST_F(PrintPageTest, EveryControlStandsAtItsTemplatePlace)
{
    FP_REQUIRE_ARCHIVE(m_archive.Archive());
    // The sheet is never shown: its constructor alone must build the page with its controls in
    // place.
    CMainSheet sheet;
    CPrintPage& page = sheet.m_pagePrint;
    const fp::res::DialogTemplate& form = fp::res::PrintPageTemplate();
    for (const fp::res::ControlTemplate& control : form.controls) {
        QWidget* widget = page.GetDlgItem(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        EXPECT_EQ(widget->geometry(),
                  DialogBuilder::ToPixels(form, control.x, control.y, control.cx, control.cy))
            << control.id;
    }
    EXPECT_NE(dynamic_cast<CImageHolder*>(page.GetDlgItem(Preview)), nullptr);
    // The sheet must already know the page as its source of print settings once it is constructed,
    // before any page is activated.
    EXPECT_EQ(sheet.m_pPrintSettings, &page);
    EXPECT_TRUE(page.m_bShowCounter);
}

} // namespace
