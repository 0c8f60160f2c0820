// The roll settings dialog, driven as the operator drives it, over card drives of the test's own; what it
// did is read back from the cards' film.ini files and the station's roll counter.
#include "station/dialogs/RollSettingsDlg.h"
#include "archive/CardScanner.h"
#include "platform/testing/ModalRun.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/DialogColors.h"
#include "platform/volume/FakeVolumes.h"
#include "platform/win/Files.h"
#include "resources/templates/EventEditorIds.h"
#include "resources/templates/RollSettingsIds.h"
#include "station/dialogs/EventEditorDlg.h"
#include "testing/EventArchive.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

// Keeps the pointer without owning it, so the volumes must outlive the scanner built from this
// platform. The other members keep their defaults.
CardImportPlatform WithVolumes(IVolumes* volumes)
{
    CardImportPlatform platform;
    platform.volumes = volumes;
    return platform;
}

// Gives each test its own archive with two events, two empty card folders as drives E and F, and a
// dialog over them. The archive must be usable before the settings are written, and those must be
// in place before the dialog opens.
class RollSettingsDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FP_REQUIRE_ARCHIVE(m_archive.Archive());
        m_archive.Add({"SPOSI", "COMUNIONE"});
        // The setting names F before E, while the drive list is expected to show E first.
        GetApp()->WriteProfileString("Program Setting", "PCMCIA Label", "FE");
        // Fixes the roll numbers the tests expect: the first card written gets 5, the next 6.
        GetApp()->SetNextFilmNumber(5);
        m_volumes.SetDrive('E', m_cardE.Path());
        m_volumes.SetDrive('F', m_cardF.Path());
    }
    // The dialog colours are shared by the whole process, so they are put back even when a test
    // ends with another pair set.
    void TearDown() override { fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255)); }

    // Opens the dialog, runs `during` in it and closes it with Chiudi.
    int Run(const std::function<void()>& during)
    {
        // The closing click comes after the callback, so whatever a test wants from the open
        // dialog must be copied out inside the callback.
        return RunModalWith(m_dlg, [&] {
            during();
            Click(RollSettingsIds::Close);
        });
    }

    void Click(int id) { QTest::mouseClick(m_dlg.GetDlgItem<QPushButton>(id), Qt::LeftButton); }
    // Clicks the middle of the row whose text is exactly the letter. The assertion leaves this
    // helper alone, so a missing drive marks the test as failed but the steps after the call still
    // run.
    void SelectDrive(const QString& letter)
    {
        QListWidget& list = *m_dlg.m_listDrives;
        const QList<QListWidgetItem*> found = list.findItems(letter, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.first()).center());
    }
    // Empties the field first, since key clicks would otherwise add to the operator read from the
    // card. Real key events also pass through the field's own input handling.
    void TypeOperator(const QString& text)
    {
        auto* edit = m_dlg.GetDlgItem<QLineEdit>(RollSettingsIds::Operator);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // The first letters of an event, typed on the closed list as the operator picks one.
    void PickEvent(const QString& start)
    {
        QTest::keyClicks(m_dlg.m_comboEvent, start);
        QTest::qWait(1100); // the combo's type-ahead forgets the letters after a second
    }
    std::string Text(int id) { return m_dlg.GetDlgItem<QLineEdit>(id)->text().toStdString(); }
    std::string Event() { return m_dlg.m_comboEvent->currentText().toStdString(); }
    // A missing file reads as "(none)", which keeps it apart from an empty one.
    static std::string FilmIni(const TempFolder& card)
    {
        return fp::ReadWholeFile(card.Path() + "film.ini").value_or("(none)");
    }
    // Binary mode keeps the CR LF pairs exactly as the test gives them.
    static void PutFilmIni(const TempFolder& card, const std::string& text)
    {
        std::ofstream(card.Path() + "film.ini", std::ios::binary) << text;
    }

    // Members are built in this order and destroyed in reverse: the scanner holds a pointer to the
    // volumes and the dialog one to the scanner, so each must be declared after what it uses.
    EventArchive m_archive{TestEngine::SQLite};
    TempFolder m_cardE, m_cardF;
    FakeVolumes m_volumes;
    CCardScanner m_scanner{WithVolumes(&m_volumes)};
    CRollSettingsDlg m_dlg{&m_scanner};
};

// Card E has a lowercase key and lowercase values, and the dialog is expected to show them in
// capitals. Moving on to F must clear what E left: no operator, roll 0, no event.
TEST_F(RollSettingsDlgTest, ChoosingADriveShowsWhatItsCardSays)
{
    PutFilmIni(m_cardE, "operator=mario\r\nFILM=41\r\nEVENT=sposi\r\n");
    QStringList drives;
    std::string opE, rollE, eventE, opF, rollF, eventF;
    Run([&] {
        for (int i = 0; i < m_dlg.m_listDrives->count(); ++i)
            drives << m_dlg.m_listDrives->item(i)->text();
        SelectDrive("E");
        opE = Text(RollSettingsIds::Operator);
        rollE = Text(RollSettingsIds::Roll);
        eventE = Event();
        SelectDrive("F"); // no film.ini
        opF = Text(RollSettingsIds::Operator);
        rollF = Text(RollSettingsIds::Roll);
        eventF = Event();
    });
    EXPECT_EQ(drives, (QStringList{"E", "F"}));
    EXPECT_EQ(opE, "MARIO");
    EXPECT_EQ(rollE, "41");
    EXPECT_EQ(eventE, "SPOSI");
    EXPECT_EQ(opF, "");
    EXPECT_EQ(rollF, "0");
    EXPECT_EQ(eventF, "");
    // Reading takes no roll number and writes nothing.
    EXPECT_EQ(GetApp()->GetNextFilmNumber(false), 5u);
    EXPECT_EQ(FilmIni(m_cardE), "operator=mario\r\nFILM=41\r\nEVENT=sposi\r\n");
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

// Four presses of Applica: without a drive, with card E, with the card gone, and with it back. Two
// of them write, and those alone may use up a roll number and dismount the drive.
TEST_F(RollSettingsDlgTest, ApplicaWritesANewRollNumberToTheCardAndReleasesIt)
{
    PutFilmIni(m_cardE, "OPERATOR=MARIO\r\nFILM=41\r\nEVENT=SPOSI\r\n");
    std::string first, second, third, noDrive, rollShown;
    Run([&] {
        Click(RollSettingsIds::Apply); // no drive chosen
        // Both cards are read into one text: E's untouched file followed by "(none)" for F.
        noDrive = FilmIni(m_cardE) + FilmIni(m_cardF);

        SelectDrive("E");
        TypeOperator("Luca");
        PickEvent("COM");
        Click(RollSettingsIds::Apply);
        first = FilmIni(m_cardE);
        rollShown = Text(RollSettingsIds::Roll);

        Click(RollSettingsIds::Apply); // the card went with the dismount
        second = FilmIni(m_cardE);

        // Stands for the operator putting the card back after the dismount; without it the third
        // press would find no card, like the second.
        m_volumes.SetMedium('E', MediumState::Present);
        PickEvent("SPO");
        Click(RollSettingsIds::Apply);
        third = FilmIni(m_cardE);
    });
    EXPECT_EQ(noDrive, "OPERATOR=MARIO\r\nFILM=41\r\nEVENT=SPOSI\r\n(none)");
    // The old roll 41 gives way to the counter's 5, and the operator is written as typed, without
    // capitals.
    EXPECT_EQ(first, "OPERATOR=Luca\r\nFILM=5\r\nEVENT=COMUNIONE\r\n");
    EXPECT_EQ(rollShown, "5");
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, "OPERATOR=Luca\r\nFILM=6\r\nEVENT=SPOSI\r\n");
    // 5 and 6 were taken; had the press without a card used a number too, this would be 8.
    EXPECT_EQ(GetApp()->GetNextFilmNumber(false), 7u);
    const std::vector<std::string> calls = m_volumes.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "dismount E"), 2);
    // The card holds nothing beside film.ini, so writing leaves no helper file behind.
    EXPECT_EQ(fp::ListFolderSorted(m_cardE.Path()), std::vector<std::string>{"film.ini"});
}

// Card F starts without a film.ini, so this also covers creating one. The EVENT key is written
// even with nothing after it.
TEST_F(RollSettingsDlgTest, ApplicaWithoutAnEventWritesAnEmptyEventLine)
{
    Run([&] {
        SelectDrive("F");
        TypeOperator("MARIO");
        Click(RollSettingsIds::Apply);
    });
    EXPECT_EQ(FilmIni(m_cardF), "OPERATOR=MARIO\r\nFILM=5\r\nEVENT=\r\n");
}

TEST_F(RollSettingsDlgTest, TheEventEditorsChangesAreListedAndTheEventStaysChosen)
{
    QStringList events;
    std::string chosen;
    Run([&] {
        PickEvent("SPO");
        // Queued before the click, because the click does not return until the editor is closed.
        // The timer fires inside the editor's own event loop and finds it as the active modal
        // window.
        QTimer::singleShot(0, [] {
            auto* editor = qobject_cast<CEventEditorDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor->m_editEvent, "anniversario");
            QTest::mouseClick(editor->GetDlgItem<QPushButton>(EventEditorIds::Add), Qt::LeftButton);
            QTest::mouseClick(editor->GetDlgItem<QPushButton>(EventEditorIds::Close), Qt::LeftButton);
        });
        Click(RollSettingsIds::EventEditor);
        for (int i = 0; i < m_dlg.m_comboEvent->count(); ++i)
            events << m_dlg.m_comboEvent->itemText(i);
        chosen = Event();
    });
    // The list begins with a blank entry for no event, and the name typed in lowercase comes back
    // in capitals, sorted among the others.
    EXPECT_EQ(events, (QStringList{"", "ANNIVERSARIO", "COMUNIONE", "SPOSI"}));
    EXPECT_EQ(chosen, "SPOSI");
    // The dialog gives the colours back as it closes, the editor's too.
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(0, 0, 0));
    EXPECT_EQ(fp::ui::DialogText(), RGB(255, 255, 255));
}

} // namespace
