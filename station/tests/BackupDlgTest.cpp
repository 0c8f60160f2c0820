// The backup dialog, driven as the operator drives it: the folders and the archive's database backed up to a
// temporary place and restored, read back byte for byte; the Ctrl key, the refusals, a stop and a cut.
#include "station/dialogs/BackupDlg.h"
#include "platform/testing/FaultyFileOps.h"
#include "platform/testing/ModalRun.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "resources/templates/BackupIds.h"
#include "testing/FolderTrees.h"
#include "testing/TestApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tree = std::map<std::string, std::string>;

// Database service that does nothing but note the calls it gets, in order. Setting stops to false
// makes it refuse to stop.
class RecordingService : public IDatabaseService
{
public:
    bool Stop() override
    {
        // Noted even when the stop is refused, so a list holding just "stop" proves that no start
        // followed the refusal.
        calls.push_back("stop");
        return stops;
    }
    bool Start() override
    {
        calls.push_back("start");
        return true;
    }
    std::vector<std::string> calls;
    bool stops = true;
};

// Builds a small station in a temporary folder, with the backup destinations beside it, and opens
// the dialog on it. The settings are written in SetUp, before a test opens the dialog. Message
// boxes are recorded in boxes and answered Yes unless a test sets answer; the Ctrl key is the ctrl
// flag.
class BackupDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPhotoStationApp& app = m_test.App();
        // Both paths lead to the same folder, so a single FolderTree of Data() covers pictures and
        // resource folders alike.
        app.m_strDatabasePath = Data();
        app.m_strApplicationPath = Data();
        app.WriteProfileString("Backup Settings", "Dest Database Path", Backup() + "db/");
        app.WriteProfileString("Backup Settings", "Dest Program Path", Backup() + "prog/");
        app.WriteProfileString("Backup Settings", "Dest Sql Path", Backup() + "sql/");
        // Every file carries its folder's name in its content, so a file copied into the wrong
        // folder would show in the comparison.
        for (const char* folder : {"Backgrnd", "Frame", "Icon", "Layout", "Text"})
            PutFile(Data() + folder + "/" + folder + " 1.jpg", std::string("art of ") + folder);
        // One level deeper than the other resource files, to show that subfolders are copied too.
        PutFile(Data() + "Frame/Cornice/oro.png", "gold frame");
        PutFile(Data() + "images/MARIO/12/P0000001.JPG", "photo 1");
        PutFile(Data() + "images/MARIO/12/P0000002.JPG", "photo 2");
        // Lies beside the database but must not reach the sql backup, as the first test checks at
        // its end.
        PutFile(Data() + "Database/notes.txt", "not a database file");
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT flags) {
            boxes.push_back(text);
            // An empty answer means Yes, so a test needs a function only where it wants something
            // else.
            return answer ? answer(text, flags) : IDYES;
        });
        // Replaces the real key state, which a test could not hold down across a modal question.
        m_dlg.m_isCtrlDown = [this] { return ctrl; };
    }
    void TearDown() override
    {
        // Both handlers are global and may capture the fixture, so they go before the fixture
        // does.
        fp::ui::SetMessageBoxHandler(nullptr);
        fp::ui::SetFileDialogHandler(nullptr);
    }

    std::string Data() const { return m_root.Path() + "dati/"; }
    std::string Backup() const { return m_root.Path() + "backup/"; }
    // What the station keeps, with the database's rows in place of its file's bytes.
    Tree Live() const
    {
        Tree tree = FolderTree(Data());
        // The database is left out because a restored SQLite file may hold the same rows in
        // different bytes; the tests compare its rows separately. erase returns the following
        // entry, so the loop never steps on from an erased one.
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.rfind("Database", 0) == 0 ? tree.erase(it) : std::next(it);
        return tree;
    }
    Tree Backed() const
    {
        // Paths are kept relative to db/ and prog/, so the two halves merge into one tree with the
        // same keys as Live(), and a complete backup compares equal to it. The sql/ folder is left
        // out, as Database is there.
        Tree all;
        for (const char* part : {"db/", "prog/"})
            for (const auto& [path, content] : FolderTree(Backup() + part))
                all[path] = content;
        return all;
    }

    QPushButton* Button(int id) { return m_dlg.GetDlgItem<QPushButton>(id); }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    std::string Status() { return m_dlg.m_editStatus->text().toStdString(); }
    // Waits for the run to end and its last status to show.
    void WaitForRun()
    {
        // The wait keeps processing events, so the dialog goes on working meanwhile. A failed
        // ASSERT leaves only this helper, and the test itself continues.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_dlg.IsWorking(); }, 20000));
        // The last status can still be on its way when the work ends; these few milliseconds of
        // event processing let it arrive.
        QTest::qWait(20);
    }
    // Restore, with Ctrl held at the click and let go while the question is open, run to its end.
    void RestoreWithCtrl()
    {
        // Has to be set before the wait, since Restore is enabled only while Ctrl is down, and the
        // dialog takes a moment to notice.
        ctrl = true;
        ASSERT_TRUE(QTest::qWaitFor([this] { return Button(BackupIds::Restore)->isEnabled(); }));
        // Ctrl is looked at again after the question. Were it still down, the dialog would ask for
        // its release and restore nothing.
        answer = [this](const std::string&, UINT) {
            ctrl = false;
            return IDYES;
        };
        Click(BackupIds::Restore);
        WaitForRun();
    }
    // Opens the dialog, runs `during` in it and closes it.
    void Run(const std::function<void()>& during)
    {
        // The modal run returns only when the dialog ends. A failed ASSERT inside during leaves
        // just that function, so EndDialog is still reached and the test does not hang.
        RunModalWith(m_dlg, [&] {
            during();
            m_dlg.EndDialog(IDCANCEL);
        });
    }

    // Members are built in this order: the application exists before the dialog, and so does the
    // service whose address the dialog is given.
    TestApp m_test;
    TempFolder m_root;
    RecordingService m_service;
    CBackupDlg m_dlg{&m_service};
    bool ctrl = false;
    std::vector<std::string> boxes;
    std::function<int(const std::string&, UINT)> answer;
};

TEST_F(BackupDlgTest, BackupThenRestoreBringsFoldersAndDatabaseBackByteForByte)
{
    LiveDatabase live(Data() + "Database/archivio.sqlite");
    live.Exec("INSERT INTO t VALUES('MARIO 12 1'), ('MARIO 12 2');");
    // Taken before the backup, as the measure for both the backup and the restored folders.
    const Tree original = Live();

    Run([&] {
        EXPECT_EQ(m_dlg.GetDlgItem<QLineEdit>(BackupIds::SqlFolder)->text().toStdString(),
                  Data() + "Database/");
        Click(BackupIds::Backup);
        // The click returns while the copying still runs, so the buttons can be checked in their
        // working state.
        EXPECT_FALSE(Button(BackupIds::Backup)->isEnabled());
        WaitForRun();
        EXPECT_EQ(Status(), "Terminato");
        EXPECT_TRUE(Button(BackupIds::Backup)->isEnabled());
        EXPECT_FALSE(Button(BackupIds::Stop)->isEnabled());

        // The station goes on: a photo deleted, one added, a frame changed, a row added.
        std::filesystem::remove(Data() + "images/MARIO/12/P0000001.JPG");
        PutFile(Data() + "images/MARIO/13/P0000001.JPG", "photo of a later roll");
        PutFile(Data() + "Frame/Cornice/oro.png", "repainted", 0);
        // This row is in the live database but not in the backup, so the restore has to make it
        // disappear.
        live.Exec("INSERT INTO t VALUES('MARIO 13 1');");

        RestoreWithCtrl();
        EXPECT_EQ(Status(), "Terminato");
    });

    EXPECT_EQ(boxes,
              (std::vector<std::string>{
                  "Eseguendo il backup verrà sovrascritto il precedente\nSi desidera procedere?",
                  "Eseguendo il restore i dati attuali verranno sovrascritti\nSi desidera procedere?"}));
    // One stop and start pair for the backup and another for the restore.
    EXPECT_EQ(m_service.calls, (std::vector<std::string>{"stop", "start", "stop", "start"}));
    // The backup holds the folders as the station had them, under their own names; the restore brings them
    // back, and of the roll that came later only its emptied folder stays.
    EXPECT_EQ(Backed(), original);
    EXPECT_EQ(FolderTree(Backup() + "prog/Frame/Cornice/"), (Tree{{"oro.png", "gold frame"}}));
    Tree restored = original;
    // "<dir>" is how FolderTree shows an empty folder. The later roll's photo is gone, its folder
    // is not.
    restored["images/MARIO/13"] = "<dir>";
    EXPECT_EQ(Live(), restored);
    EXPECT_EQ(live.Rows(), "MARIO 12 1;MARIO 12 2;");
    EXPECT_EQ(FolderTree(Backup() + "sql/").count("notes.txt"), 0u);
}

TEST_F(BackupDlgTest, RestoreWantsCtrlAtTheClickAndLetGoAfterTheQuestion)
{
    Run([&] {
        EXPECT_FALSE(Button(BackupIds::Restore)->isEnabled());
        // Called directly because a disabled button would swallow a click, and the handler's own
        // check of the key would not be reached.
        m_dlg.OnRestore(); // without Ctrl: nothing at all
        EXPECT_TRUE(boxes.empty());

        ctrl = true;
        ASSERT_TRUE(QTest::qWaitFor([this] { return Button(BackupIds::Restore)->isEnabled(); }));
        // Here ctrl stays true while the question is answered Yes, which brings the second box and
        // stops the restore before it starts.
        Click(BackupIds::Restore);
        EXPECT_FALSE(m_dlg.IsWorking());

        ctrl = false;
        // The button follows the key in both directions without any click.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Button(BackupIds::Restore)->isEnabled(); }));
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Eseguendo il restore i dati attuali verranno sovrascritti\nSi desidera procedere?",
                         "Rilasciare il tasto control per eseguire il restore"}));
    EXPECT_TRUE(m_service.calls.empty());
    EXPECT_TRUE(Backed().empty());
}

TEST_F(BackupDlgTest, AnUnsetFolderOrANoIsRefusedAndCopiesNothing)
{
    // Stored as empty before the dialog opens, so the first click finds a destination missing and
    // is refused before the overwrite question is asked.
    m_test.App().WriteProfileString("Backup Settings", "Dest Program Path", "");
    Run([&] {
        Click(BackupIds::Backup);
        // A folder typed in is used for this run and not stored.
        QTest::keyClicks(m_dlg.GetDlgItem<QLineEdit>(BackupIds::ProgramDest),
                         QString::fromStdString(Backup()) + "typed");
        answer = [](const std::string&, UINT flags) {
            // MB_DEFBUTTON2 makes No the default, so a hasty Enter does not overwrite the previous
            // backup.
            EXPECT_EQ(flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
            return IDNO;
        };
        Click(BackupIds::Backup);
        EXPECT_FALSE(m_dlg.IsWorking());
    });
    EXPECT_EQ(boxes,
              (std::vector<std::string>{
                  "Non sono state impostate correttamente le directory per il backup o restore\nConfigurarle "
                  "e riprovare",
                  "Eseguendo il backup verrà sovrascritto il precedente\nSi desidera procedere?"}));
    // The dialog adds the closing slash: "typed" becomes "typed/".
    EXPECT_EQ(m_dlg.m_strDestProgramPath, Backup() + "typed/");
    // The fallback "x" tells a key stored as empty from one that is missing.
    EXPECT_EQ(m_test.App().GetProfileString("Backup Settings", "Dest Program Path", "x"), "");
    EXPECT_TRUE(Backed().empty());
}

TEST_F(BackupDlgTest, ABrowsedFolderIsShownAndStored)
{
    fp::ui::SetFileDialogHandler([this](const fp::ui::FileDialogRequest& request) {
        EXPECT_EQ(request.kind, fp::ui::FileDialogRequest::Kind::Folder);
        // Given without a closing slash; the field and the stored setting are both expected to
        // have one.
        return fp::ui::FileDialogAnswer{IDOK, {Backup() + "chosen"}};
    });
    Run([&] { Click(BackupIds::BrowseSqlDest); });
    EXPECT_EQ(m_dlg.GetDlgItem<QLineEdit>(BackupIds::SqlDest)->text().toStdString(), Backup() + "chosen/");
    EXPECT_EQ(m_test.App().GetProfileString("Backup Settings", "Dest Sql Path", ""), Backup() + "chosen/");
}

TEST_F(BackupDlgTest, StopDuringThePicturesSkipsTheDatabaseAndClosingAsksFirst)
{
    // The copy of the first picture waits until the run is stopped.
    std::atomic<bool> reached = false;
    // Has to outlive the run, because the dialog works through a pointer to it.
    FaultyFileOps files;
    files.decide = [&](const FaultyFileOps::Call& call) {
        if (call.what == "write" && call.path.find("/images/") != std::string::npos) {
            reached = true;
            // Holds the copy in the middle of the pictures, so the stop falls at a known point
            // before the database's turn. The loop ends when stopping clears m_nRunning.
            while (m_dlg.m_nRunning)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return FaultyFileOps::Verdict::Run;
    };
    m_dlg.m_pFiles = &files;
    // Noted inside the dialog and checked after it has closed, since by then the dialog is no
    // longer visible or working.
    bool openAfterNo = false;
    Run([&] {
        Click(BackupIds::Backup);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, 20000));
        EXPECT_TRUE(Button(BackupIds::Stop)->isEnabled());
        // The status reaches the field through the event loop, so it may come a little after the
        // write that set reached.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Status() == "Backup di images"; }));

        // Esc while it runs: No keeps the dialog and the run.
        answer = [](const std::string&, UINT) { return IDNO; };
        QTest::keyClick(&m_dlg, Qt::Key_Escape);
        openAfterNo = m_dlg.isVisible() && m_dlg.IsWorking();

        // Back to the default Yes, which confirms the stop question the next click brings up.
        answer = nullptr;
        Click(BackupIds::Stop);
        // No waiting is needed here: the Stop click is expected to return with the run already
        // over.
        EXPECT_FALSE(m_dlg.IsWorking());
        EXPECT_EQ(Status(), "Interrotto");
        EXPECT_TRUE(Button(BackupIds::Backup)->isEnabled());
        EXPECT_FALSE(Button(BackupIds::Stop)->isEnabled());
    });
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Eseguendo il backup verrà sovrascritto il precedente\nSi desidera procedere?",
                         "E' in corso un operazione di Backup o Restore\n Si desidera interromperla ?",
                         "Si desidera veramente interrompere l' operazione in corso ?"}));
    // The service was never stopped.
    EXPECT_TRUE(m_service.calls.empty());
}

TEST_F(BackupDlgTest, ABackupCutShortLeavesThePreviousBackupWhole)
{
    Run([&] {
        Click(BackupIds::Backup);
        WaitForRun();
    });
    // The first, complete backup, which the failing second run must leave as it is.
    const Tree before = Backed();
    // Both files now differ from their backed up copies, so the second run has something to write
    // and the failure is really met.
    PutFile(Data() + "images/MARIO/12/P0000002.JPG", "photo 2, retouched", 0);
    PutFile(Data() + "Text/Text 1.jpg", "new text art", 0);

    // Every write of the second run fails.
    FaultyFileOps files;
    files.decide = [](const FaultyFileOps::Call& call) {
        // Everything except writing still works. A backup that deleted or replaced old files
        // before the new ones were written would therefore lose them here and be noticed.
        return call.what == "write" ? FaultyFileOps::Verdict::Fail : FaultyFileOps::Verdict::Run;
    };
    m_dlg.m_pFiles = &files;
    Run([&] {
        Click(BackupIds::Backup);
        WaitForRun();
    });
    EXPECT_EQ(Backed(), before);
}

TEST_F(BackupDlgTest, ARestoreWhoseServiceWillNotStopLeavesTheDatabase)
{
    {
        // The inner scope finishes with the backup's database before the restore comes to read it.
        LiveDatabase backup(Backup() + "sql/archivio.sqlite");
        backup.Exec("INSERT INTO t VALUES('from the backup');");
    }
    LiveDatabase live(Data() + "Database/archivio.sqlite");
    // The two databases hold different rows, so the row found at the end tells which of them is in
    // place.
    live.Exec("INSERT INTO t VALUES('live');");
    // Frame is the only resource folder this backup holds; the others are missing from it on
    // purpose.
    PutFile(Backup() + "prog/Frame/Frame 1.jpg", "art of Frame");
    m_service.stops = false;
    Run([&] { RestoreWithCtrl(); });
    // With the stop refused, the database is not touched and no start is sent.
    EXPECT_EQ(m_service.calls, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(live.Rows(), "live;");
    // What the backup lacks whole (the other resource folders, the pictures) is left alone, not emptied.
    const Tree now = Live();
    EXPECT_EQ(now.at("Backgrnd/Backgrnd 1.jpg"), "art of Backgrnd");
    EXPECT_EQ(now.at("images/MARIO/12/P0000002.JPG"), "photo 2");
}

} // namespace
