#pragma once
// The station run over fake services, an SQLite archive and a data folder of its own, with a script that
// plays the operator on the search page once the sheet is up. The photos are small JPEG files filed as the
// import files them.
#include "archive/FotoSet.h"
#include "imaging/JpegFile.h"
#include "imaging/tests/TestPictures.h"
#include "platform/display/FakeDisplayModes.h"
#include "platform/shell/FakeCursorClip.h"
#include "platform/shell/FakePowerControl.h"
#include "platform/shell/FakeShellLockBackend.h"
#include "platform/ui/MessageBox.h"
#include "platform/win/Files.h"
#include "station/MainSheet.h"
#include "station/SplashWnd.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BaseImageHolder.h"
#include "station/pages/SearchPage.h"
#include "testing/ScriptedPrinters.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SearchStation
{
public:
    SearchStation()
    {
        StationPlatform platform;
        platform.displayModes = std::make_unique<FakeDisplayModes>(std::vector<DisplayMode>{{1024, 768, 32}},
                                                                   DisplayState{1024, 768, 32, false});
        platform.power = std::make_unique<FakePowerControl>();
        platform.cursorClip = std::make_unique<FakeCursorClip>();
        platform.shell = std::make_unique<FakeShellLockBackend>();
        m_test = std::make_unique<TestApp>(std::move(platform));
        m_archive = std::make_unique<SheetArchive>(App());
        m_printers.Add(0, 0);
        App().WriteProfileInt("Program Setting", "PowerOff after Shutdown", 0);
        App().WriteProfileInt("Security", "Enable Security", 0);
        App().WriteProfileString("Program Setting", "Database Path", Data());
        App().WriteProfileString("Program Setting", "Application Path", Data());
        App().m_strDatabasePath = Data();
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    ~SearchStation() { fp::ui::SetMessageBoxHandler(nullptr); }

    CPhotoStationApp& App() { return m_test->App(); }
    std::string Data() const { return m_test->Folder() + "dati/"; }
    const TestArchive& Archive() const { return m_archive->Archive(); }

    // Runs the station; once its sheet is up, the script plays on the search page and the sheet ends as by
    // its shutdown. The station's exit code.
    int Run(std::function<void(CSearchPage&)> script)
    {
        App().m_onSheetReady = [script](CMainSheet& sheet) {
            QTimer::singleShot(0, &sheet, [script, &sheet] {
                CSplashWnd::HideSplashScreen();
                if (sheet.m_pageSearch) script(*sheet.m_pageSearch);
                sheet.EndDialog(0);
            });
        };
        return App().Run();
    }

    std::string PhotoPath(const std::string& op, int roll, const std::string& file) const
    {
        return Data() + "images/" + op + "/" + std::to_string(roll) + "/" + file;
    }

    // The row of a photo and its file, a small picture.
    void AddPhoto(const std::string& op, int roll, int counter, const COleDateTime& day,
                  const std::string& file)
    {
        ASSERT_TRUE(CFotoSet().AddFoto(op, "", roll, counter, day, file));
        const std::string path = PhotoPath(op, roll, file);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CImage photo;
        ASSERT_TRUE(photo.Create(48, 32));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                BYTE* p = PixelAt(photo, x, y);
                p[0] = p[1] = p[2] = static_cast<BYTE>(counter * 20);
            }
        ASSERT_TRUE(SaveJpeg(photo, path, 90));
    }

    // The rows' given column by [ID], one a line.
    std::string Column(const std::string& column) const
    {
        return Archive().Sql("SELECT " + column + " FROM fotografie ORDER BY id");
    }

    std::vector<std::string> boxes;

private:
    std::unique_ptr<TestApp> m_test;
    std::unique_ptr<SheetArchive> m_archive;
    ScriptedPrinters m_printers;
};

// The operator's hands on the page.
inline void Click(CSearchPage& page, int id, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* control = page.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton, modifiers, control->rect().center());
}

inline void Type(CSearchPage& page, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&page, &press);
    }
}

inline void Key(CSearchPage& page, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&page, static_cast<Qt::Key>(key), modifiers);
}
