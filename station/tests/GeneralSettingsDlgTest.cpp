// The general settings dialog, driven as the operator drives it: the unlock word typed, settings changed and
// "Salva" clicked, the settings file read back; and the hidden gesture on the search page that opens it.
#include "station/dialogs/GeneralSettingsDlg.h"
#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"
#include "platform/ui/FileDialog.h"
#include "resources/templates/GeneralSettingsIds.h"
#include "station/dialogs/PrintFormatsDlg.h"
#include "station/tests/NextModal.h"
#include "station/tests/SearchStation.h"
#include "testing/TestApp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ids = GeneralSettingsIds;

namespace {

// Every setting of the dialog with its default, as the settings file holds it.
struct Stored
{
    // Section and key are passed to GetProfileString as they stand, so they must match the
    // settings file to the letter.
    const char* section;
    const char* key;
    // Numbers and flags are kept as text because Get returns text. An empty string means a key
    // stored blank, which differs from a key that is missing.
    const char* value;
};
// The database path and the unlock word have no row here; other checks deal with them.
const Stored kDefaults[] = {
    {"Program Setting", "PCMCIA Label", ""},      {"Program Setting", "Min X Image", "600"},
    {"Program Setting", "Min Y Image", "400"},    {"Program Setting", "Delete images from database", "0"},
    {"Program Setting", "Days to delete", "15"},  {"Program Setting", "Backup time", "60"},
    {"Program Setting", "Search window", "60"},   {"Program Setting", "Spooler ID", "-1"},
    {"Program Setting", "Manual Scan", "0"},      {"Program Setting", "Scan Disk Priority", "0"},
    {"Program Setting", "Unmount Volume", "0"},   {"Program Setting", "Suppress Border", "1"},
    {"Program Setting", "Ask for event", "1"},    {"Program Setting", "PowerOff after Shutdown", "0"},
    {"Import Setting", "Stretch", "0"},           {"Program Setting", "Use Remote Server", "0"},
    {"Program Setting", "Server Name", ""},       {"Program Setting", "Remote VideoWall Name", ""},
    {"Program Setting", "Laminate", "0"},         {"Security", "Enable Security", "1"},
    {"Program Setting", "Card Delete", "1"},      {"Program Setting", "Export Size", "0"},
    {"Program Setting", "Export Processed", "1"}, {"VideoWall Setting", "Multi Search", "0"},
    {"Program Setting", "SMTP Server", ""},       {"Program Setting", "Sender", ""},
    {"Program Setting", "Recipient", ""},
};

// The controls that the unlock word opens; the edits become editable, the rest enabled.
constexpr int kLockedEdits[] = {ids::PcmciaLabel,     ids::MinX,        ids::MinY,
                                ids::SpoolerId,       ids::BackupTime,  ids::SearchWindow,
                                ids::RemoteVideoWall, ids::ServerName,  ids::SmtpServer,
                                ids::Sender,          ids::Recipient,   ids::DaysToDelete,
                                ids::ApplicationPath, ids::DatabasePath};
// These have no read-only state, so Locked looks at whether they are enabled. Save is one of them:
// while the dialog is locked nothing can be written.
constexpr int kLockedOthers[] = {ids::ManualScan,
                                 ids::Priority,
                                 ids::AskForEvent,
                                 ids::SuppressBorder,
                                 ids::Stretch,
                                 ids::UnmountVolume,
                                 ids::PowerOff,
                                 ids::BrowseApplicationPath,
                                 ids::BrowseDatabasePath,
                                 ids::UseRemoteServer,
                                 ids::MultiSearch,
                                 ids::EnableSecurity,
                                 ids::Laminate,
                                 ids::CardDelete,
                                 ids::PrintFormats,
                                 ids::ExportOriginal,
                                 ids::ExportReduced,
                                 ids::ExportProcessed,
                                 ids::Save,
                                 ids::DeleteImages};

// Holds one application and one dialog for each test. Most tests go through Run, which types and
// clicks while the dialog is modal, and then compare the stored settings through Get or
// SettingsFile. Results needed afterwards are carried out of the lambda in local variables.
class GeneralSettingsDlgTest : public ::testing::Test
{
protected:
    // Colours and file dialog handler are set through free functions and outlive the fixture, so
    // they are reset for whichever test runs next.
    void TearDown() override
    {
        fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
        // One test installs a handler that captures `this`; left in place, it would point to a
        // destroyed fixture.
        fp::ui::SetFileDialogHandler(nullptr);
    }

    CPhotoStationApp& App() { return m_test.App(); }
    // Gives the whole file as text, so that two calls can be compared for any change. A file that
    // cannot be opened gives an empty string.
    std::string SettingsFile() const
    {
        std::ifstream file(m_test.SettingsPath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The fallback is a text that no setting holds, so a missing key cannot be mistaken for one
    // stored empty.
    std::string Get(const char* section, const char* key)
    {
        return App().GetProfileString(section, key, "<absent>");
    }

    QLineEdit* Edit(int id) { return m_dlg.GetDlgItem<QLineEdit>(id); }
    QWidget* Control(int id) { return m_dlg.GetDlgItem(id); }
    void Click(int id) { QTest::mouseClick(m_dlg.GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }
    // On the box itself, as the operator clicks: the rest of the control's width is no part of it.
    void Toggle(int id)
    {
        auto* box = m_dlg.GetDlgItem<QAbstractButton>(id);
        // Six pixels in from the left edge at half height lands on the indicator. Radio buttons
        // are clicked the same way.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Clears the field first, because a rejected word may still stand in it, then submits with
    // Return. An empty word therefore tests Return on an empty field.
    void Unlock(const QString& word)
    {
        Edit(ids::Unlock)->clear();
        QTest::keyClicks(Edit(ids::Unlock), word);
        QTest::keyClick(Edit(ids::Unlock), Qt::Key_Return);
    }
    void Retype(int id, const QString& text)
    {
        // With everything selected, the first accepted character replaces the old text. A
        // read-only field ignores the keys and keeps its text, so a field has to be opened before
        // it is retyped.
        Edit(id)->selectAll();
        QTest::keyClicks(Edit(id), text);
    }
    // Whether every control that the word opens is still shut, and the fields show nothing.
    bool Locked()
    {
        // One flag gathers all the checks, so a false result says that something is open but not
        // which control.
        bool locked = true;
        for (int id : kLockedEdits)
            locked = locked && Edit(id)->isReadOnly();
        for (int id : kLockedOthers)
            locked = locked && !Control(id)->isEnabled();
        // These three show "0" while locked, where the fields checked next are blank.
        for (int id : {ids::BackupTime, ids::SearchWindow, ids::SpoolerId})
            locked = locked && Edit(id)->text() == "0";
        for (int id : {ids::PcmciaLabel, ids::MinX, ids::DaysToDelete})
            locked = locked && Edit(id)->text().isEmpty();
        // Neither size may look chosen, since a checked button would reveal the stored export
        // size.
        for (int id : {ids::ExportOriginal, ids::ExportReduced})
            locked = locked && !m_dlg.GetDlgItem<QRadioButton>(id)->isChecked();
        // Close has to work in the locked state too: Run ends every session with it.
        return locked && Control(ids::Check)->isEnabled() && Control(ids::Close)->isEnabled();
    }
    // Opens the dialog, runs `during` in it and ends it with "Chiudi".
    void Run(const std::function<void()>& during)
    {
        // The lambda runs while the dialog is up. `during` must leave it open, because the click
        // on Close comes after it; what a test checks after Run is thus the state left by closing,
        // with only an earlier Save having written the edits.
        RunModalWith(m_dlg, [&] {
            during();
            Click(ids::Close);
        });
    }

    // Declared before the dialog, so the application exists when the dialog is constructed and is
    // destroyed after it.
    TestApp m_test;
    CGeneralSettingsDlg m_dlg;
};

TEST_F(GeneralSettingsDlgTest, AWrongWordLeavesItLockedAndSilentAndTheSettingsUntouched)
{
    // A stored label makes Locked tell more: it expects an empty label field although "EF" is in
    // the settings, so showing stored values too early would fail.
    App().WriteProfileString("Program Setting", "PCMCIA Label", "EF");
    // Taken after the write above and before the dialog runs. Since unlocking a fresh installation
    // writes defaults, an unchanged file also proves that no setting was read in on a wrong word.
    const std::string before = SettingsFile();
    bool lockedAtFirst = false;
    bool lockedAfter = false;
    Run([&] {
        lockedAtFirst = Locked();
        // Wrong case, one letter short, one letter too many, and nothing at all: the word has to
        // match exactly.
        for (const char* word : {"TULIPBOX", "tulipbo", "tulipboxx", ""})
            Unlock(word);
        lockedAfter = Locked();
    });
    EXPECT_TRUE(lockedAtFirst);
    EXPECT_TRUE(lockedAfter);
    EXPECT_FALSE(m_dlg.IsUnlocked());
    EXPECT_EQ(SettingsFile(), before);
}

TEST_F(GeneralSettingsDlgTest, TheWordShowsEverySettingAndWritesTheDefaultsOfAFreshInstallation)
{
    bool everythingOpen = true;
    Run([&] {
        Unlock("tulipbox");
        // Three edits are left out of the loop. The two paths stay read-only even when unlocked,
        // and the days depend on their check box, which is off by default.
        for (int id : kLockedEdits)
            if (id != ids::DaysToDelete && id != ids::ApplicationPath && id != ids::DatabasePath)
                everythingOpen = everythingOpen && !Edit(id)->isReadOnly();
        for (int id : kLockedOthers)
            everythingOpen = everythingOpen && Control(id)->isEnabled();
        auto* slider = m_dlg.GetDlgItem<QSlider>(ids::Priority);
        // The priority is a signed value centred on 0, so negative numbers such as -2 must survive
        // being stored.
        EXPECT_EQ(slider->minimum(), -4);
        EXPECT_EQ(slider->maximum(), 4);
        EXPECT_EQ(Edit(ids::MinX)->text(), "600");
        EXPECT_EQ(Edit(ids::SpoolerId)->text(), "-1");
        // The stored "Export Size" of 0 selects this button; choosing ExportReduced stores 1.
        EXPECT_TRUE(m_dlg.GetDlgItem<QRadioButton>(ids::ExportOriginal)->isChecked());
        // The paths never become editable: "..." is the only way to change them.
        EXPECT_TRUE(Edit(ids::ApplicationPath)->isReadOnly());
        // The days are editable only with their box checked.
        EXPECT_TRUE(Edit(ids::DaysToDelete)->isReadOnly());
        // Checked and then cleared again, so the days field is seen to follow the box in both
        // directions and not merely to open once.
        Toggle(ids::DeleteImages);
        EXPECT_FALSE(Edit(ids::DaysToDelete)->isReadOnly());
        Toggle(ids::DeleteImages);
        EXPECT_TRUE(Edit(ids::DaysToDelete)->isReadOnly());
        // An accepted word is wiped from the field, so it does not stay readable on the screen.
        EXPECT_TRUE(Edit(ids::Unlock)->text().isEmpty());
    });
    EXPECT_TRUE(everythingOpen);
    EXPECT_TRUE(m_dlg.IsUnlocked());
    // Before any "Salva": the store wrote each default as it read it.
    for (const Stored& s : kDefaults)
        EXPECT_EQ(Get(s.section, s.key), s.value) << s.section << " / " << s.key;
    // The unlock word stays out of the settings file.
    EXPECT_EQ(SettingsFile().find("tulipbox"), std::string::npos);
    // The word accepted here is the built-in default. Using it must not create the key that holds
    // an installation's own word.
    EXPECT_EQ(Get("Security", "Unlock Word"), "<absent>");
}

TEST_F(GeneralSettingsDlgTest, AStationOnTheServerKeepsTheArchiveControlsShutUntilUsaServerIsCleared)
{
    App().WriteProfileInt("Program Setting", "Use Remote Server", 1);
    // Stored as checked, so that an unchecked box is no reason for the days field to be shut; what
    // remains is the server setting.
    App().WriteProfileInt("Program Setting", "Delete images from database", 1);
    // Collects six values: delete box, days and backup time before the toggle, then the same three
    // after it. The expected list below reads in that order.
    std::vector<bool> enabled;
    auto look = [&] {
        for (int id : {ids::DeleteImages, ids::DaysToDelete, ids::BackupTime})
            enabled.push_back(Control(id)->isEnabled());
    };
    Run([&] {
        Unlock("tulipbox");
        look();
        // The setting was stored as 1, so this click clears the box. The controls must react at
        // once, without a save.
        Toggle(ids::UseRemoteServer);
        look();
    });
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, true, true}));
    // Closing without "Salva" writes nothing.
    EXPECT_EQ(Get("Program Setting", "Use Remote Server"), "1");
}

// One session changes settings of each kind (text, number, box, radio button, slider, path),
// saves, and then checks both the store and the application's own members. Most of the new values
// differ from their defaults, so a setting that was not written would be noticed.
TEST_F(GeneralSettingsDlgTest, SalvaWritesEverySettingAndTheStationReadsThemAgain)
{
    // Has to be stored before the dialog asks for the word, since it decides which word is
    // accepted.
    App().WriteProfileString("Security", "Unlock Word", "segreto");
    // Answers the file dialog without showing it. The folder comes back without a final slash,
    // while the path read back below ends in one.
    fp::ui::SetFileDialogHandler([this](const fp::ui::FileDialogRequest&) {
        return fp::ui::FileDialogAnswer{IDOK, {m_test.Folder() + "archivio"}};
    });
    bool openAfterSave = false;
    bool printFormatsOpened = false;
    Run([&] {
        Unlock("tulipbox"); // an installation's own word replaces the default
        EXPECT_FALSE(m_dlg.IsUnlocked());
        Unlock("segreto");
        Retype(ids::PcmciaLabel, "EF");
        Retype(ids::SpoolerId, "3");
        // The letter is dropped and the digits on either side of it are kept, so "8x00" leaves
        // 800.
        Retype(ids::MinX, "8x00"); // digits only
        // Must come before the days are typed: with the box off the field is read-only, the keys
        // would be lost and the default 15 would stay.
        Toggle(ids::DeleteImages);
        Retype(ids::DaysToDelete, "30");
        Toggle(ids::Laminate);
        // Security is on by default, so this click turns it off and 0 is expected in the store.
        Toggle(ids::EnableSecurity);
        Toggle(ids::ExportReduced);
        m_dlg.GetDlgItem<QSlider>(ids::Priority)->setValue(-2);
        Click(ids::BrowseDatabasePath);
        Retype(ids::SmtpServer, "posta.example");
        // Registered before the click on PrintFormats, because that click opens a modal dialog and
        // comes back only when it has closed. The handler has to reject it, or the test would wait
        // forever.
        WhenModal<CPrintFormatsDlg>([&](CPrintFormatsDlg& formats) {
            printFormatsOpened = true;
            formats.reject();
        });
        Click(ids::PrintFormats);
        Click(ids::Save);
        // Read inside the session: after Run the dialog is closed in any case, so only here can it
        // be seen that saving leaves it open.
        openAfterSave = m_dlg.isVisible();
        // Changed after the last "Salva": not written.
        Retype(ids::Sender, "nessuno");
    });
    EXPECT_TRUE(openAfterSave);
    EXPECT_TRUE(printFormatsOpened);
    EXPECT_EQ(Get("Program Setting", "PCMCIA Label"), "EF");
    EXPECT_EQ(Get("Program Setting", "Spooler ID"), "3");
    EXPECT_EQ(Get("Program Setting", "Min X Image"), "800");
    EXPECT_EQ(Get("Program Setting", "Delete images from database"), "1");
    EXPECT_EQ(Get("Program Setting", "Days to delete"), "30");
    EXPECT_EQ(Get("Program Setting", "Laminate"), "1");
    EXPECT_EQ(Get("Security", "Enable Security"), "0");
    EXPECT_EQ(Get("Program Setting", "Export Size"), "1");
    EXPECT_EQ(Get("Program Setting", "Scan Disk Priority"), "-2");
    EXPECT_EQ(Get("Program Setting", "Database Path"), m_test.Folder() + "archivio/");
    EXPECT_EQ(Get("Program Setting", "SMTP Server"), "posta.example");
    // The name typed after the save is dropped, and the key keeps the empty default.
    EXPECT_EQ(Get("Program Setting", "Sender"), "");
    // The station took them in.
    EXPECT_EQ(App().m_nSpoolerId, 3);
    EXPECT_EQ(App().m_strDatabasePath, m_test.Folder() + "archivio/");
    // The application keeps the days as text but the spooler ID as a number.
    EXPECT_EQ(App().m_strDaysToDelete, "30");
    // Saving must leave an installation's own word as it was.
    EXPECT_EQ(Get("Security", "Unlock Word"), "segreto");
}

// A place on the page with no control under it.
QPoint Background(CSearchPage& page)
{
    // Scans from the top left in steps of 7 pixels, row by row, and takes the first point where
    // childAt finds no child widget.
    for (int y = 5; y < page.height(); y += 7)
        for (int x = 5; x < page.width(); x += 7)
            if (!page.childAt(x, y)) return {x, y};
    // Marks the test as failed but does not end it; the caller goes on with the point 0,0.
    ADD_FAILURE() << "no free place on the page";
    return {};
}

// Builds the event by hand to set exactly which buttons and keys count as held. The left button is
// always the one that goes down; `held` is the full set of buttons down at that moment.
void Press(CSearchPage& page, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, page.mapToGlobal(at), Qt::LeftButton, held, modifiers);
    // Sent straight to the page, even when `at` lies over a control, so the page itself has to
    // notice the control. The call returns only after the page has handled the press, including a
    // modal dialog it opens.
    QApplication::sendEvent(&page, &press);
}

TEST(GeneralSettingsGestureTest, CtrlShiftAndTheRightButtonHeldOpenItFromThePageBackground)
{
    SearchStation station;
    FP_REQUIRE_ARCHIVE(station.Archive());
    int opened = 0;
    station.Run([&](CSearchPage& page) {
        const QPoint at = Background(page);
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
        auto watch = [&](bool change) {
            // `change` is captured by value because the handler runs after this lambda has
            // returned, when its parameter is gone.
            WhenModal<CGeneralSettingsDlg>([&, change](CGeneralSettingsDlg& dlg) {
                ++opened;
                if (change) {
                    QTest::keyClicks(dlg.GetDlgItem<QLineEdit>(ids::Unlock), "tulipbox");
                    QTest::keyClick(dlg.GetDlgItem<QLineEdit>(ids::Unlock), Qt::Key_Return);
                    auto* pcmcia = dlg.GetDlgItem<QLineEdit>(ids::PcmciaLabel);
                    // The word has just filled the field with the stored label, so it is selected
                    // to be replaced and not added to.
                    pcmcia->selectAll();
                    QTest::keyClicks(pcmcia, "G");
                    QTest::mouseClick(dlg.GetDlgItem<QPushButton>(ids::Save), Qt::LeftButton);
                }
                // Ends the modal loop, without which the Press that opened the dialog would never
                // return. The label is already stored by the click on Save.
                dlg.reject();
            });
        };
        // Only Ctrl and Shift, or the press on a control: nothing special.
        Press(page, at, Qt::LeftButton, both);
        QWidget* search = page.GetDlgItem(SearchPageIds::Search);
        // Buttons and keys are right here and only the place is wrong, whereas the press before
        // had the right place but lacked the right button.
        Press(page, search->geometry().center(), Qt::LeftButton | Qt::RightButton, both);
        EXPECT_EQ(opened, 0);
        watch(true);
        // Same keys, same place as the first press, with the right button added: the one
        // combination that opens the dialog.
        Press(page, at, Qt::LeftButton | Qt::RightButton, both);
    });
    EXPECT_EQ(opened, 1);
    // Read from the station's own application, so the dialog opened by the gesture edits the same
    // settings as the running station.
    EXPECT_EQ(station.App().GetProfileString("Program Setting", "PCMCIA Label", ""), "G");
}

} // namespace
