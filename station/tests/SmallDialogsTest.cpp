// The folder picker, the picture-file dialog, the date picker and the read-only edit.
#include "platform/testing/ModalRun.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/FileDialog.h"
#include "station/controls/ReadOnlyEdit.h"
#include "station/dialogs/DatePickerDlg.h"
#include "station/dialogs/DirectoryPicker.h"
#include "station/dialogs/ImageFileDlg.h"
#include "station/tests/ShownWidget.h"

#include <QCalendarWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>

namespace {

using fp::ui::FileDialogAnswer;
using fp::ui::FileDialogRequest;

// Stands in for the file dialog: every request is recorded and gets the same fixed answer, so
// DoModal returns without a window. The installed handler holds this object's address, so the
// script must stay where it was built and live through the DoModal calls it serves.
class FileDialogScript
{
public:
    explicit FileDialogScript(FileDialogAnswer answer)
    {
        fp::ui::SetFileDialogHandler([this, answer](const FileDialogRequest& request) {
            asked.push_back(request);
            return answer;
        });
    }
    // An empty handler takes the script out again, whichever script installed the current one.
    // Without this a later dialog call would write into a destroyed object.
    ~FileDialogScript() { fp::ui::SetFileDialogHandler({}); }
    std::vector<FileDialogRequest> asked;
};

} // namespace

TEST(DirectoryPickerTest, AsksForAFolderAndGivesItWithItsSeparator)
{
    struct Case
    {
        const char* chosen;
        const char* folder;
    };
    // The separator is added just when it is missing: "/mnt/card" gains one, while "/" and
    // "/mnt/card/" come back as they were rather than with a doubled slash.
    for (const Case& c :
         {Case{"/", "/"}, Case{"/mnt/card", "/mnt/card/"}, Case{"/mnt/card/", "/mnt/card/"}}) {
        SCOPED_TRACE(c.chosen);
        // A new script per case starts with an empty list, so the size check below counts this one
        // DoModal.
        FileDialogScript script({1, {c.chosen}});
        CDirectoryPicker picker;
        ASSERT_EQ(picker.DoModal(), 1);
        EXPECT_EQ(picker.GetFolder(), c.folder);
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0].kind, FileDialogRequest::Kind::Folder);
        EXPECT_EQ(script.asked[0].title, "Select directory");
        EXPECT_EQ(script.asked[0].acceptLabel, "Select");
    }
}

TEST(DirectoryPickerTest, TheQtDialogChoosesFoldersAndIsNeverTheNativeOne)
{
    CDirectoryPicker picker;
    // DoModal is not run here, so the test sets kind and label itself. The title checked below is
    // not set, so it has to be there without DoModal.
    picker.m_request.kind = FileDialogRequest::Kind::Folder;
    picker.m_request.acceptLabel = "Select";
    auto dialog = fp::ui::MakeFileDialog(picker.m_request, nullptr);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Select");
    EXPECT_EQ(dialog->windowTitle(), "Select directory");
}

TEST(ImageFileDlgTest, ItsFiltersMatchPictureNamesInCapitals)
{
    CImageFileDlg files;
    const QStringList filters = fp::ui::QtNameFilters(files.m_request.filter);
    ASSERT_EQ(filters.size(), 8);
    EXPECT_EQ(filters[0], "Tutti i formati (*.jpg *.tga *.tif *.bmp *.pcx *.pcd)");
    EXPECT_EQ(filters[7], "Tutti i file (*)");

    // The dialog lists a camera's "P1.JPG" under "Tutti i formati" and "Jpeg" alike.
    TempFolder folder;
    // One name in capitals, one in small letters and one that both picture filters must reject.
    for (const char* name : {"P1.JPG", "p2.jpg", "notes.txt"}) {
        QFile file(QString::fromStdString(folder.Path()) + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto dialog = fp::ui::MakeFileDialog(files.m_request, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The spy is connected before setDirectory, or a quick load could be signalled before anyone
    // listens.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->setDirectory(QString::fromStdString(folder.Path()));
    for (int filter : {0, 1}) {
        SCOPED_TRACE(filters[filter].toStdString());
        dialog->selectNameFilter(filters[filter]);
        const QModelIndex root = model->index(QString::fromStdString(folder.Path()));
        // The model fills the folder on a thread of its own: a loaded signal may be another folder's.
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        // On the second round the spy already holds a signal and the check above passes at once,
        // so it is the row count that does the waiting.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 5000));
        QStringList shown;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex item = model->index(row, 0, root);
            // Names that fail the filter stay in the model, but disabled.
            if (model->flags(item) & Qt::ItemIsEnabled) shown << model->fileName(item);
        }
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"P1.JPG", "p2.jpg"}));
    }
}

TEST(ImageFileDlgTest, AllowsSeveralFilesAndGivesThemAll)
{
    FileDialogScript script({1, {"/a/P1.JPG", "/a/P2.JPG"}});
    CImageFileDlg files;
    ASSERT_EQ(files.DoModal(), 1);
    EXPECT_EQ(files.GetPathNames(), (std::vector<std::string>{"/a/P1.JPG", "/a/P2.JPG"}));
    EXPECT_EQ(script.asked[0].kind, FileDialogRequest::Kind::Open);
    EXPECT_TRUE(script.asked[0].flags & OFN_ALLOWMULTISELECT);

    // This handler replaces the first. The answer carries a path on purpose: after a result of 2
    // the dialog must give neither that path nor the two left from the accepted run on the same
    // object.
    FileDialogScript cancel({2, {"/ignored"}});
    EXPECT_EQ(files.DoModal(), 2);
    EXPECT_TRUE(files.GetPathNames().empty());
}

TEST(DatePickerDlgTest, OpensAtTheCursorAndAClickGivesMidnightOfThatDay)
{
    QCursor::setPos(1000, 740); // near the corner: placed there all the same
    CDatePickerDlg picker;
    QPoint placed;
    // Three days back, so that the clicked day cannot be mistaken for today, which the calendar
    // has selected on opening.
    const QDate day = QDate::currentDate().addDays(-3);
    const int result = RunModalWith(picker, [&] {
        // Read while the dialog is open and compared after it has closed.
        placed = picker.pos();
        auto* calendar = picker.findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
        calendar->setSelectedDate(day);
        // setSelectedDate does not emit clicked, so the signal is sent by hand. It alone has to
        // close the dialog with 1.
        emit calendar->clicked(day);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(placed, QPoint(1000, 740));
    const COleDateTime date = picker.GetDate();
    EXPECT_EQ(date.GetYear(), day.year());
    EXPECT_EQ(date.GetMonth(), day.month());
    EXPECT_EQ(date.GetDay(), day.day());
    EXPECT_EQ(date.GetHour(), 0);
    EXPECT_EQ(date.GetMinute(), 0);
    EXPECT_EQ(date.GetSecond(), 0);
}

TEST(DatePickerDlgTest, EscCancels)
{
    CDatePickerDlg picker;
    const int result = RunModalWith(picker, [&] {
        auto* calendar = picker.findChild<QCalendarWidget*>();
        // The key goes to the child that holds the focus, as a real key would, so Esc has to reach
        // the dialog from inside the calendar.
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
}

TEST(ReadOnlyEditTest, EditableAfterADoubleClickAndReadOnlyOnceTheFocusMoves)
{
    QWidget window;
    auto* edit = new CReadOnlyEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    edit->setReadOnly(true);
    ShowAndWait(window);
    // Focus events reach a widget only in the active window. Without this neither setFocus would
    // count as a change.
    window.activateWindow();
    edit->setFocus();

    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_FALSE(edit->isReadOnly());
    QTest::keyClicks(edit, "smtp");
    EXPECT_EQ(edit->text(), "smtp");

    // The focus-out arrives within setFocus, so the edit can be checked at once without waiting.
    other->setFocus();
    EXPECT_TRUE(edit->isReadOnly());
}
