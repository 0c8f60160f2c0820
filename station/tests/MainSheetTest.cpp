/*
 * Drives the main sheet as an operator would, with key events, dialogs on top and a card in the
 * drive. DoModal blocks until EndDialog, so tests that run the sheet put their steps in a
 * single-shot timer that fires inside its event loop, and a repeating timer answers the dialogs
 * opened meanwhile. The other tests call the key filter directly, or call OnInitDialog and
 * OnDestroy by hand as a pair. Settings are written before the sheet starts, because it takes them
 * up during initialisation.
 */
#include "station/MainSheet.h"
#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "platform/testing/Deadline.h"
#include "platform/testing/TestArchive.h"
#include "platform/volume/FakeVolumes.h"
#include "resources/starter/ResourceTree.h"
#include "station/dialogs/EventSelectDlg.h"
#include "station/dialogs/MessageBoxDlg.h"
#include "testing/EventArchive.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class MainSheetTest : public ::testing::Test
{
protected:
    MainSheetTest() { m_test.QueueOnlyStation(m_archive.Archive().Connect()); }

    TestApp m_test;
    // Declared after m_test because it is built from that application; the constructor's body,
    // which needs both, runs once they exist.
    SheetArchive m_archive{m_test.App()};
};

// The filter is called directly, without running the sheet. Space and A are held back as typing,
// since no edit page is active; F2 and Left carry no text and pass.
TEST_F(MainSheetTest, KeyFilterSwallowsNavigationEverywhereAndTypingOffTheEditPage)
{
    CMainSheet sheet;
    struct Case
    {
        int key;
        const char* text;
        bool swallowed;
    } cases[] = {
        {Qt::Key_Tab, "\t", true},    {Qt::Key_Escape, "\x1b", true}, {Qt::Key_PageUp, "", true},
        {Qt::Key_PageDown, "", true}, {Qt::Key_Return, "\r", true},   {Qt::Key_Space, " ", true},
        {Qt::Key_A, "a", true},       {Qt::Key_F2, "", false},        {Qt::Key_Left, "", false},
    };
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        EXPECT_EQ(sheet.PreTranslateMessage(&sheet, &press), c.swallowed ? TRUE : FALSE) << c.key;
    }
    // Tab is swallowed when pressed, but its release passes: the filter acts on presses.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_FALSE(sheet.PreTranslateMessage(&sheet, &release));
}

TEST_F(MainSheetTest, ModalRunFillsTheScreenIgnoresCloseAndEndsOnlyByEndDialog)
{
    CMainSheet sheet;
    auto* field = new QLineEdit(&sheet);
    bool stillOpenAfterClose = false;
    QTimer::singleShot(0, &sheet, [&] {
        EXPECT_EQ(sheet.geometry(), QRect(0, 0, 1024, 768));
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Foto Piazza");
        EXPECT_TRUE(sheet.m_bInitialised);
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        // Sent to a child field, so the key has to get past the sheet's filter first; the field
        // staying empty at the end proves that it did not.
        QApplication::sendEvent(field, &typed);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(field, &esc);
        sheet.close();
        // Read before EndDialog, which hides the sheet whatever close did.
        stillOpenAfterClose = sheet.isVisible();
        sheet.EndDialog(7);
    });
    EXPECT_EQ(sheet.DoModal(), 7);
    EXPECT_TRUE(stillOpenAfterClose);
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(MainSheetTest, DialogsOverTheModalSheetTakeEnterEscAndTyping)
{
    EventArchive archive(TestEngine::SQLite);
    archive.Add({"SPOSI", "COMUNIONE"});
    CMainSheet sheet;
    // Plays the operator on whatever dialog is on top; a dialog the keys do not end is closed with 99.
    int ticks = 0;
    QTimer keys;
    // Keeps firing while a dialog runs its own event loop, which is what lets it answer calls that
    // block the sheet's steps below.
    QObject::connect(&keys, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        // The count restarts at 0 before each dialog, which gets its keys on ticks 1 to 3 and is
        // closed on the fourth. Without this limit a dialog deaf to its keys would hang the test;
        // with it, the result is 99 and the check fails.
        if (++ticks > 3) {
            dialog->EndDialog(99);
        } else if (auto* box = qobject_cast<CMessageBoxDlg*>(dialog)) {
            QTest::keyClick(box, box->m_strMessage == "invio" ? Qt::Key_Return : Qt::Key_Escape);
        } else if (auto* selector = qobject_cast<CEventSelectDlg*>(dialog)) {
            // The name arrives in operatorName only if the sheet's filter lets typing through to a
            // dialog above it.
            QTest::keyClicks(selector->m_editOperator, "BIANCHI");
            QTest::keyClick(selector->m_editOperator, Qt::Key_Return);
        }
    });
    keys.start(5);
    int enter = -1, esc = -1, selected = -1;
    std::string event = "SPOSI", operatorName;
    QTimer::singleShot(0, &sheet, [&] {
        ticks = 0;
        enter = sheet.ShowMessageBox("FOTO PIAZZA", "invio", 4, 0);
        ticks = 0;
        esc = sheet.ShowMessageBox("FOTO PIAZZA", "esc", 4, 0);
        ticks = 0;
        selected = sheet.ShowEventSelector("FOTO PIAZZA", "rullino 3", event, operatorName, 3);
        sheet.EndDialog(0);
    });
    sheet.DoModal();
    EXPECT_EQ(enter, 1);
    EXPECT_EQ(esc, 2);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(operatorName, "BIANCHI");
    EXPECT_EQ(event, "SPOSI");
}

TEST_F(MainSheetTest, BaseSizeAndAspectRatioComeFromSettings)
{
    m_test.App().WriteProfileInt("Program Setting", "Image Base Size", 1800);
    m_test.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1500);
    // A base size of 1800 is kept, while 0 and -3 fall back to 1024. The aspect ratio is stored in
    // thousandths, so 1500 reads as 1.5. Each case takes a new sheet because the settings are read
    // when it initialises.
    for (auto [stored, base] : {std::pair{1800, 1800.0f}, {-3, 1024.0f}, {0, 1024.0f}}) {
        m_test.App().WriteProfileInt("Program Setting", "Image Base Size", stored);
        CMainSheet sheet;
        sheet.OnInitDialog();
        EXPECT_FLOAT_EQ(sheet.m_fBaseSize, base) << stored;
        EXPECT_FLOAT_EQ(sheet.m_fAspectRatio, 1.5f);
        sheet.OnDestroy();
    }
}

} // namespace

namespace {

TEST(MainSheetResourcesTest, StartUpScansTheFiveResourceFoldersAndShutdownWaitsForTheirLoaders)
{
    TestApp test;
    SheetArchive archive(test.App());
    test.QueueOnlyStation(archive.Archive().Connect());
    ASSERT_TRUE(resource_tree::Write(test.Folder()));
    test.App().m_strApplicationPath = test.Folder();
    {
        CMainSheet sheet;
        sheet.OnInitDialog();
        // No events are processed after OnInitDialog, so the categories must already be listed
        // when it returns.
        EXPECT_GT(sheet.m_listFrames.m_categories.GetSize(), 0);
        EXPECT_GT(sheet.m_listBackgrounds.m_categories.GetSize(), 0);
        EXPECT_GT(sheet.m_listIcons.m_categories.GetSize(), 0);
        EXPECT_GT(sheet.m_listTexts.m_categories.GetSize(), 0);
        EXPECT_GT(sheet.m_listLayouts.m_categories.GetSize(), 0);
        sheet.OnDestroy();
        // Checked straight after OnDestroy, so OnDestroy itself has to wait for the loader threads
        // to finish.
        EXPECT_EQ(test.App().m_threadGate.GetActiveCount(), 0);
    }
}

// A widget of a page that notes the keys it is given.
class KeyNotes : public QWidget
{
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    // The base handler is not called, so the event stays accepted and does not travel on to the
    // parent page.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// F2 pressed on a page of the running sheet, as the operator presses it: the card scanner, in manual mode,
// imports the card in the card drive, and the key still reaches the page's widget.
TEST(MainSheetCardTest, F2OnAPageScansTheCardDrivesAndTheKeyGoesOnToThePage)
{
    StationPlatform platform;
    auto volumes = std::make_unique<FakeVolumes>();
    // Taken before the pointer is moved into the platform, so the test can still put a card in the
    // drive afterwards.
    FakeVolumes& drives = *volumes;
    platform.volumes = std::move(volumes);
    TestApp test(std::move(platform));
    SheetArchive archive(test.App());
    test.QueueOnlyStation(archive.Archive().Connect());
    CPhotoStationApp& app = test.App();
    app.m_strDatabasePath = test.Folder() + "archivio/";
    app.WriteProfileString("Program Setting", "PCMCIA Label", "E");
    app.WriteProfileInt("Program Setting", "Manual Scan", 1);
    std::filesystem::create_directories(app.m_strDatabasePath);
    const std::string card = test.Folder() + "card/";
    std::filesystem::create_directories(card + "DCIM");
    // The operator, roll and event come from here: ROSSI and 7 return in the notices, the row and
    // the image path checked below.
    std::ofstream(card + "film.ini", std::ios::binary) << "OPERATOR=ROSSI\r\nFILM=7\r\nEVENT=SPOSI\r\n";
    CImage photo;
    ASSERT_TRUE(photo.Create(800, 600));
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800 * 3; ++x)
            photo.GetRow(y)[x] = static_cast<BYTE>(x + y);
    ASSERT_TRUE(SaveJpeg(photo, card + "DCIM/IMG1.JPG", 90));
    drives.SetDrive('E', card);

    CMainSheet sheet;
    app.m_pMainSheet = &sheet; // the import's notices go to this sheet
    // The operator closes every notice of the import.
    std::vector<std::string> notices;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        auto* box = qobject_cast<CMessageBoxDlg*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        notices.push_back(box->m_strMessage);
        box->EndDialog(1);
    });
    operatorHand.start(10);
    KeyNotes* widget = nullptr;
    std::string rowsAfterF2;
    QTimer::singleShot(0, &sheet, [&] {
        // A child of the active page, so the sheet deletes it; the sheet outlives the checks on it
        // at the end.
        widget = new KeyNotes(sheet.GetActivePage());
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(widget, &f2);
        // The import ends with its notice, which the operator closes.
        AwaitWith(
            "the card's import",
            [&] { return !notices.empty() && notices.back().rfind("Copia rullino 7 terminata.", 0) == 0; },
            [] { QApplication::processEvents(QEventLoop::AllEvents, 20); });
        rowsAfterF2 =
            archive.Archive().Sql("SELECT operatore, rullino, contatore, nome_file FROM fotografie");
        // The scanner's wait for a request ends at once; its next pass scans no drive and waits in automatic
        // mode, which the sheet's shutdown cuts short.
        app.WriteProfileString("Program Setting", "PCMCIA Label", "");
        app.WriteProfileInt("Program Setting", "Manual Scan", 0);
        // Both settings must be in place before this call wakes the scanner, or its next pass
        // would still look at drive E.
        sheet.m_cardScanner.ScanNow();
        sheet.EndDialog(0);
    });
    sheet.DoModal();
    // Cleared while the sheet still exists, because the sheet is destroyed before the application
    // and would leave it a dangling pointer.
    app.m_pMainSheet = nullptr;
    EXPECT_EQ(notices.front(), "Inizio copia rullino 7 dell'operatore ROSSI");
    EXPECT_EQ(rowsAfterF2, "ROSSI|7|1|IMG1.jpg");
    EXPECT_TRUE(std::filesystem::exists(app.m_strDatabasePath + "images/ROSSI/7/IMG1.jpg"));
    // The import moves the picture: it is in the archive, with its extension in lower case, and
    // gone from the card.
    EXPECT_FALSE(std::filesystem::exists(card + "DCIM/IMG1.JPG"));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->keys, std::vector<int>{Qt::Key_F2});
}

} // namespace
