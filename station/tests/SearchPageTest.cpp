/*
 * Works the search page through its own buttons, keys and fields inside a running station, then
 * checks the list, the archive's rows and the photo files against what the action should leave. A
 * test that needs photos files them before calling Run, whose lambda receives the live page;
 * values read there go into locals, and most are compared once Run has returned. Questions the
 * page raises are answered by a KioskOperator set up beforehand, whose log gains an "open" and a
 * "close" entry per box. A list ends with a blank record, shown here as "0/0" and counted in its
 * size.
 */
#include "resources/templates/DialogTemplate.h"
#include "station/controls/EditText.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/StaticText.h"
#include "station/tests/SearchStation.h"
#include "testing/KioskOperator.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <gtest/gtest.h>

namespace {

namespace ids = SearchPageIds;

// Midnight today, the day the page's first date field starts with, so photos filed under it are
// found without touching the dates.
COleDateTime Today()
{
    const QDate d = QDate::currentDate();
    return COleDateTime(d.year(), d.month(), d.day(), 0, 0, 0);
}

// Serves labels and edit fields alike by trying one type after the other. An id that is neither
// gives "?", which none of the expected texts equals.
std::string Text(CSearchPage& page, int id)
{
    if (auto* label = page.GetDlgItem<CStaticText>(id)) return label->GetCaption();
    if (auto* field = page.GetDlgItem<CEditText>(id)) return field->GetCaption();
    return "?";
}

// "roll/counter" of each record of the list, the blank one included.
std::vector<std::string> Listed(CSearchPage& page)
{
    // A selected record gets a star, as in "12/2*", so comparing two lists compares their
    // selection flags as well.
    std::vector<std::string> listed;
    for (int p = 0; p < page.m_photos.GetSize(); ++p)
        listed.push_back(std::to_string(page.m_photos[p].m_nRoll) + "/" +
                         std::to_string(page.m_photos[p].m_nCounter) +
                         (page.m_photos[p].m_bSelected ? "*" : ""));
    return listed;
}

// Takes digits and slashes only: the character's distance from '0' is the index into the digit
// buttons, so '2' presses KeyDigits[2].
void Keypad(CSearchPage& page, const std::string& keys)
{
    for (char c : keys)
        Click(page, c == '/' ? ids::KeySlash : ids::KeyDigits[c - '0']);
}

TEST(SearchPageTest, KeypadTwelveAndSearchShowTheRollsPhotos)
{
    SearchStation station;
    for (int counter = 1; counter <= 3; ++counter)
        station.AddPhoto("MARIO", 12, counter, Today(), "P" + std::to_string(counter) + ".JPG");
    // A photo of another roll with the same date, so that only the typed roll number can keep it
    // out of the list.
    station.AddPhoto("MARIO", 13, 1, Today(), "Q1.JPG");
    std::vector<std::string> listed;
    std::string selected, pages, fromDate, caption;
    EXPECT_EQ(station.Run([&](CSearchPage& page) {
        fromDate = Text(page, ids::FromDate);
        Keypad(page, "12");
        Click(page, ids::Search);
        listed = Listed(page);
        selected = Text(page, ids::SelectedLabel);
        pages = Text(page, ids::PageLabel);
        caption = page.m_thumbs[2]->GetCaption();
    }),
              0);
    EXPECT_EQ(fromDate, QDate::currentDate().toString("dd/MM/yyyy").toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{"12/1", "12/2", "12/3", "0/0"}));
    EXPECT_EQ(selected, "0 su 4");
    EXPECT_EQ(pages, "1 di 1");
    EXPECT_EQ(caption, "12/3");
    EXPECT_TRUE(station.boxes.empty());
}

// The ring runs roll, operator, first date, last date, which are fields 0 to 3. The letters typed
// on the way must be dropped.
TEST(SearchPageTest, TheKeyboardTypesDigitsAndSlashIntoTheActiveFieldAndTabMovesTheRing)
{
    SearchStation station;
    std::string roll, op, from, to;
    int active = -1;
    station.Run([&](CSearchPage& page) {
        // The first date starts filled with today; it must be empty for the "03" expected at the
        // end.
        Click(page, ids::Clear);
        Type(page, "1a2/");
        Key(page, Qt::Key_Tab);
        Type(page, "7");
        // Two steps down from the operator lead to the last date. There 9 is typed, the x is
        // dropped, Backspace takes the 9 away and 5 remains.
        Key(page, Qt::Key_Down);
        Key(page, Qt::Key_Down);
        Type(page, "9x");
        Key(page, Qt::Key_Backspace);
        Type(page, "5");
        Key(page, Qt::Key_Up);
        Type(page, "3");
        // Left moves the caret within the field, not the ring, so the 0 lands before the 3 and
        // gives "03".
        Key(page, Qt::Key_Left);
        Type(page, "0");
        // From the first date, field 2, two steps pass the last date and come round to the roll.
        Click(page, ids::KeyNextField);
        Click(page, ids::KeyNextField);
        active = page.m_nActiveField;
        roll = Text(page, ids::Roll);
        op = Text(page, ids::Operator);
        from = Text(page, ids::FromDate);
        to = Text(page, ids::ToDate);
    });
    EXPECT_EQ(roll, "12/");
    EXPECT_EQ(op, "7");
    EXPECT_EQ(from, "03");
    EXPECT_EQ(to, "5");
    EXPECT_EQ(active, 0); // the ring wraps
}

TEST(SearchPageTest, AFieldThatDoesNotParseIsToldAndSearchesNothing)
{
    SearchStation station;
    station.AddPhoto("MARIO", 12, 1, Today(), "P1.JPG");
    KioskOperator op({{"Data iniziale non valida:\n31/02/2026", 1}});
    std::vector<std::string> before, after;
    station.Run([&](CSearchPage& page) {
        // A good search first fills the list, so that a failed one which emptied it would be
        // noticed.
        Click(page, ids::Search);
        before = Listed(page);
        // Set directly, as a complete date that the calendar does not have: February never reaches
        // 31.
        page.m_editFrom->SetCaption("31/02/2026");
        Click(page, ids::Search);
        after = Listed(page);
    });
    EXPECT_EQ(before, (std::vector<std::string>{"12/1", "0/0"}));
    EXPECT_EQ(after, before);
    EXPECT_EQ(op.log, (std::vector<std::string>{"open Data iniziale non valida:\n31/02/2026",
                                                "close Data iniziale non valida:\n31/02/2026"}));
}

TEST(SearchPageTest, CtrlSearchKeepsTheSelectedPhotosThenTheNewRowsAndOneBlank)
{
    SearchStation station;
    for (int counter = 1; counter <= 10; ++counter)
        station.AddPhoto("MARIO", 12, counter, Today(), "P" + std::to_string(counter) + ".JPG");
    station.AddPhoto("MARIO", 13, 1, Today(), "Q1.JPG");
    std::vector<std::string> listed;
    std::vector<int> selection;
    station.Run([&](CSearchPage& page) {
        Keypad(page, "12");
        Click(page, ids::Search);
        // Positions count from 0, so these are counters 2, 7 and 5. They are clicked out of order
        // to show that the kept photos come in list order.
        Click(page, ids::Thumbs9[1]);
        Click(page, ids::Thumbs9[6]);
        Click(page, ids::Thumbs9[4]);
        // Empties the roll field, or 13 would be added to the 12 already there. The selection
        // outlives it, since the next search still keeps the three photos.
        Click(page, ids::Clear);
        Keypad(page, "13");
        Click(page, ids::Search, Qt::ControlModifier);
        listed = Listed(page);
        selection = page.m_selection;
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"12/2*", "12/5*", "12/7*", "13/1", "0/0"}));
    // The kept photos now stand at the head of the list, so the selection holds their new
    // positions and not the old 1, 4 and 6.
    EXPECT_EQ(selection, (std::vector<int>{0, 1, 2}));
}

TEST(SearchPageTest, ShiftSearchGivesTheChosenEventToTheSelectedRows)
{
    SearchStation station;
    for (int counter = 1; counter <= 3; ++counter)
        station.AddPhoto("MARIO", 12, counter, Today(), "P" + std::to_string(counter) + ".JPG");
    ASSERT_TRUE(CFotoSet().AddFoto("MARIO", "", 99, 1, Today(), "X.JPG")); // never listed
    // The doubled quote is SQL's way of writing one. An event with an apostrophe in its name has
    // to survive both the question and the update.
    station.Archive().Sql("INSERT INTO eventi (evento) VALUES ('Nozze'), ('Sant''Angelo')");
    KioskOperator op({{"Assegnare l'evento \"Sant'Angelo\"\nalle fotografie selezionate?", 1}});
    std::vector<std::string> events;
    station.Run([&](CSearchPage& page) {
        Keypad(page, "12");
        Click(page, ids::Search);
        Click(page, ids::Thumbs9[0]);
        Click(page, ids::Thumbs9[2]);
        page.m_comboEvent->setCurrentIndex(2);
        Click(page, ids::Search, Qt::ShiftModifier);
        // Only the three real records are read; the blank one follows at position 3.
        for (int p = 0; p < 3; ++p)
            events.push_back(page.m_photos[p].m_strEvent);
    });
    EXPECT_EQ(events, (std::vector<std::string>{"Sant'Angelo", "", "Sant'Angelo"}));
    EXPECT_EQ(station.Column("evento"), "Sant'Angelo\n\nSant'Angelo");
    EXPECT_EQ(op.log.size(), 2u);
}

TEST(SearchPageTest, DeleteTakesTheSelectedRowsAndFilesAndTheEmptiedFoldersButNeverLeavesTheImagesFolder)
{
    SearchStation station;
    station.AddPhoto("MARIO", 12, 1, Today(), "P1.JPG");
    station.AddPhoto("MARIO", 12, 2, Today(), "P2.JPG");
    station.AddPhoto("MARIO", 13, 1, Today(), "Q1.JPG");
    // Only the row is added, without a photo file. Its operator name leads out of the images
    // folder, and a deletion has to leave such a row alone.
    ASSERT_TRUE(CFotoSet().AddFoto("../x", "", 14, 1, Today(), "R1.JPG"));
    // Each deletion asks twice, and both questions must be confirmed.
    KioskOperator op({{"Rimuovere le fotografie selezionate?", 1},
                      {"ATTENZIONE le fotografie rimosse non saranno\nrecuperabili. Rimuovere le fotografie "
                       "selezionate?",
                       1}});
    std::vector<std::string> after, last;
    std::vector<int> selection;
    station.Run([&](CSearchPage& page) {
        Click(page, ids::Search);
        Click(page, ids::Thumbs9[0]);
        Click(page, ids::Thumbs9[1]);
        Click(page, ids::Delete);
        after = Listed(page);
        selection = page.m_selection;
        // The traversing operator's photo, with the blank record.
        Click(page, ids::Thumbs9[1]);
        Click(page, ids::Thumbs9[2]);
        Click(page, ids::Delete);
        last = Listed(page);
    });
    EXPECT_EQ(after, (std::vector<std::string>{"13/1", "14/1", "0/0"}));
    EXPECT_TRUE(selection.empty());
    // The refused row is still listed, and as neither list has a star, the selection has been
    // dropped as well.
    EXPECT_EQ(last, after);
    EXPECT_EQ(station.Column("operatore || '/' || rullino || '/' || nome_file"),
              "MARIO/13/Q1.JPG\n../x/14/R1.JPG");
    // Roll 12 lost both its photos, so its folder goes too; roll 13 still has one and stays.
    EXPECT_FALSE(std::filesystem::exists(station.Data() + "images/MARIO/12"));
    EXPECT_TRUE(std::filesystem::exists(station.PhotoPath("MARIO", 13, "Q1.JPG")));
    // Two deletions with two questions each, every question logged on opening and on closing.
    EXPECT_EQ(op.log.size(), 8u);
}

TEST(SearchPageTest, DeletingTheBlankRecordAloneOnlyResetsIt)
{
    SearchStation station;
    station.AddPhoto("MARIO", 12, 1, Today(), "P1.JPG");
    KioskOperator op({{"Rimuovere le fotografie selezionate?", 1},
                      {"ATTENZIONE le fotografie rimosse non saranno\nrecuperabili. Rimuovere le fotografie "
                       "selezionate?",
                       1}});
    std::vector<std::string> listed;
    int zoom = -1;
    station.Run([&](CSearchPage& page) {
        Click(page, ids::Search);
        Click(page, ids::Edit); // nothing selected: the blank record goes to the edit page
        EXPECT_EQ(GetMainSheet()->GetActiveIndex(), CMainSheet::kEditPage);
        // The edit button has left the search page, so the test goes back there before deleting.
        GetMainSheet()->SetActivePage(CMainSheet::kSearchPage);
        // Position 1 is the blank record, after the single photo. The value only has to differ
        // from 0, so that the reset can be seen.
        page.m_photos[1].m_nZoom = 12;
        Click(page, ids::Delete);
        listed = Listed(page);
        zoom = page.m_photos[1].m_nZoom;
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"12/1", "0/0"}));
    EXPECT_EQ(zoom, 0);
    EXPECT_EQ(station.Column("nome_file"), "P1.JPG");
}

TEST(SearchPageTest, ADoubleClickOnADateFieldWritesThePickedDay)
{
    SearchStation station;
    std::string picked;
    station.Run([&](CSearchPage& page) {
        // The double click does not return while the calendar is open, so the pick has to be
        // scheduled before it.
        QTimer::singleShot(50, [] {
            auto* calendar = QApplication::activeModalWidget()->findChild<QCalendarWidget*>();
            ASSERT_NE(calendar, nullptr);
            calendar->setSelectedDate(QDate(2026, 3, 5));
            // Raises by hand the signal Qt sends when a person double-clicks a day or presses
            // Enter on it.
            emit calendar->activated(QDate(2026, 3, 5));
        });
        QTest::mouseDClick(page.m_editTo, Qt::LeftButton);
        picked = Text(page, ids::ToDate);
    });
    EXPECT_EQ(picked, "05/03/2026");
}

TEST(SearchPageTest, EditAndPrintTakeTheFirstSelectedPhotoToTheirPages)
{
    SearchStation station;
    for (int counter = 1; counter <= 3; ++counter)
        station.AddPhoto("MARIO", 12, counter, Today(), "P" + std::to_string(counter) + ".JPG");
    std::vector<int> pages, counters;
    station.Run([&](CSearchPage& page) {
        Click(page, ids::Search);
        // The later position is clicked first: "first selected" means first in the list, so both
        // buttons must take counter 2.
        Click(page, ids::Thumbs9[2]);
        Click(page, ids::Thumbs9[1]);
        for (int button : {ids::Edit, ids::Print}) {
            // The edit button of the previous round has changed the page, so the search page is
            // brought back before the next click.
            GetMainSheet()->SetActivePage(CMainSheet::kSearchPage);
            Click(page, button);
            pages.push_back(GetMainSheet()->GetActiveIndex());
            CFotoInfo current;
            GetMainSheet()->m_pCurrentPhoto->GetCurrentPhoto(current);
            counters.push_back(current.m_nCounter);
        }
    });
    EXPECT_EQ(pages, (std::vector<int>{CMainSheet::kEditPage, CMainSheet::kPrintPage}));
    EXPECT_EQ(counters, (std::vector<int>{2, 2}));
}

TEST(SearchPageTest, ResetWritesTheDefaultLayoutToTheSelectedRows)
{
    SearchStation station;
    for (int counter = 1; counter <= 3; ++counter)
        station.AddPhoto("MARIO", 12, counter, Today(), "P" + std::to_string(counter) + ".JPG");
    // Gives all three rows the same changed layout, so the middle one, left unselected, shows what
    // an untouched row keeps.
    station.Archive().Sql("UPDATE fotografie SET zoom = 5, red = 30, text = 'Auguri'");
    KioskOperator op({{"Azzerare i layout delle fotografie selezionate?", 1}});
    std::vector<int> selection;
    station.Run([&](CSearchPage& page) {
        Click(page, ids::Search);
        Click(page, ids::Thumbs9[0]);
        Click(page, ids::Thumbs9[2]);
        Click(page, ids::ResetLayouts);
        selection = page.m_selection;
    });
    // A NULL text would turn the whole joined value into NULL, hence coalesce. The cropleft values
    // differ as well between the rows that were reset and the one that was not.
    EXPECT_EQ(station.Column("zoom || ' ' || red || ' ' || coalesce(text, '') || ' ' || cropleft"),
              "0 0  -32767\n5 30 Auguri -2147483647\n0 0  -32767");
    EXPECT_EQ(selection, (std::vector<int>{0, 2}));
}

TEST(SearchPageTest, TheShutdownButtonEndsTheStationWhenTheOperatorConfirms)
{
    // Answer 2 declines and 1 confirms. Each round has its own station, because a confirmed
    // shutdown ends it.
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        SearchStation station;
        KioskOperator op({{"Confermi lo spegnimento del sistema?", answer}});
        bool stillUp = false;
        EXPECT_EQ(station.Run([&](CSearchPage& page) {
            Click(page, ids::Shutdown);
            // Read right after the click, while the lambda still runs: once Run has returned, the
            // sheet would tell nothing about the answer.
            stillUp = GetMainSheet()->isVisible();
        }),
                  0);
        EXPECT_EQ(stillUp, answer == 2);
        EXPECT_EQ(op.log.size(), 2u);
    }
}

TEST(SearchPageTest, EveryControlStandsAtItsTemplatePlaceAndTheCountPicksTheThumbnailSet)
{
    for (int numFoto : {4, 9}) {
        SCOPED_TRACE(numFoto);
        SearchStation station;
        // Written before Run, so that the page finds the count when it is set up.
        station.App().WriteProfileInt("Program Setting", "Num. Foto", numFoto);
        const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(CSearchPage::kTemplateId);
        ASSERT_NE(form, nullptr);
        station.Run([&](CSearchPage& page) {
            for (const fp::res::ControlTemplate& control : form->controls) {
                QWidget* widget = page.GetDlgItem(control.id);
                ASSERT_NE(widget, nullptr) << control.id;
                // The template's units are taken as pixels one to one, with no scaling by font or
                // screen.
                EXPECT_EQ(widget->geometry(), QRect(control.x, control.y, control.cx, control.cy))
                    << control.id;
            }
            // Both sets of holders exist whatever the count; only the visibility tells which one
            // is in use.
            for (int id : ids::Thumbs4)
                EXPECT_EQ(page.GetDlgItem(id)->isVisible(), numFoto == 4) << id;
            for (int id : ids::Thumbs9)
                EXPECT_EQ(page.GetDlgItem(id)->isVisible(), numFoto == 9) << id;
            EXPECT_EQ(page.m_nPerPage, numFoto);
        });
    }
}

} // namespace
