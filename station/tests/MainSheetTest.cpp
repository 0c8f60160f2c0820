#include "station/MainSheet.h"
#include "resources/starter/ResourceTree.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MainSheetTest : public ::testing::Test
{
protected:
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
