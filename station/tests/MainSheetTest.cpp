#include "station/MainSheet.h"
#include "platform/testing/TestArchive.h"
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

namespace {

class MainSheetTest : public ::testing::Test
{
protected:
    MainSheetTest() { m_test.QueueOnlyStation(m_archive.Archive().Connect()); }

    TestApp m_test;
    SheetArchive m_archive{m_test.App()};
};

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
        QApplication::sendEvent(field, &typed);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(field, &esc);
        sheet.close();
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
    QObject::connect(&keys, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        if (++ticks > 3) {
            dialog->EndDialog(99);
        } else if (auto* box = qobject_cast<CMessageBoxDlg*>(dialog)) {
            QTest::keyClick(box, box->m_strMessage == "invio" ? Qt::Key_Return : Qt::Key_Escape);
        } else if (auto* selector = qobject_cast<CEventSelectDlg*>(dialog)) {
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
        EXPECT_GT(sheet.m_listFrames.m_categories.GetSize(), 0);
        EXPECT_GT(sheet.m_listBackgrounds.m_categories.GetSize(), 0);
        EXPECT_GT(sheet.m_listIcons.m_categories.GetSize(), 0);
        EXPECT_GT(sheet.m_listTexts.m_categories.GetSize(), 0);
        EXPECT_GT(sheet.m_listLayouts.m_categories.GetSize(), 0);
        sheet.OnDestroy();
        EXPECT_EQ(test.App().m_threadGate.GetActiveCount(), 0);
    }
}

} // namespace
