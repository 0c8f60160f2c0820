// The operator selects photos on the search page and presses "ESPORTA": the photos come out as JPEG files in
// the export folder, the CD staging folder or a picked one, or as the attachments of a mail; the totals count
// each photo written.
#include "platform/shell/ShellOpen.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/FileDialog.h"
#include "resources/templates/SendMailIds.h"
#include "station/controls/ReadOnlyEdit.h"
#include "station/dialogs/SendMailDlg.h"
#include "station/tests/SearchStation.h"
#include "testing/KioskOperator.h"
#include "testing/ScriptedSmtpServer.h"

#include <QByteArray>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace ids = SearchPageIds;
namespace fs = std::filesystem;

// Exact text of the question, by which the scripted operator picks the answer: 1 lets the export
// go on, 2 declines it.
const char kQuestion[] = "Esportare le fotografie selezionate?";
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Today's date at midnight.
COleDateTime Today()
{
    const QDate d = QDate::currentDate();
    return COleDateTime(d.year(), d.month(), d.day(), 0, 0, 0);
}

// The station with two photos of MARIO's roll 12, P1.JPG and P2.JPG, and the shell's opener recorded.
class ExportStation : public SearchStation
{
public:
    // The photos and the drive setting are in place before a test opens the page. The opener
    // records the path and reports success, so no real window opens.
    ExportStation()
    {
        AddPhoto("MARIO", 12, 1, Today(), "P1.JPG");
        AddPhoto("MARIO", 12, 2, Today(), "P2.JPG");
        // The CD writer's drive E.
        App().WriteProfileString("Drives", "E", Cdr());
        fp::shell::SetShellOpenHandler([this](const std::string& path) {
            opened.push_back(path);
            return true;
        });
    }
    // The handler captures this object, so it must be removed before the object is gone.
    ~ExportStation() { fp::shell::SetShellOpenHandler(nullptr); }

    std::string Out() const { return m_out.Path(); }
    // Just a path: the folder is not created, and the tests that list Out() rely on no "cdr"
    // turning up there.
    std::string Cdr() const { return m_out.Path() + "cdr/"; }
    // Rows come back with "|" between the columns and a line break between the rows, ordered by
    // code. "MARIO|1001|4|0" is operator, code, printed or exported count, imported count; an
    // empty table gives an empty text.
    std::string Totals() const
    {
        return Archive().Sql(
            "SELECT operatore, formato_carta, stampate, importate FROM story ORDER BY formato_carta");
    }

    std::vector<std::string> opened;

private:
    TempFolder m_out;
};

// The search must come first, as it fills the thumbnails that the two clicks then select.
void SearchAndSelectBoth(CSearchPage& page)
{
    Click(page, ids::Search);
    Click(page, ids::Thumbs9[0]);
    Click(page, ids::Thumbs9[1]);
}

// The names in the folder, sorted, hidden ones too.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that does not exist counts as empty instead of throwing. The iterator promises no
    // order, hence the sort below.
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file that is missing or is no picture gives 0 by 0, so a size comparison also proves that the
// file can be read.
QSize PictureSize(const std::string& path)
{
    return QImage(QString::fromStdString(path)).size();
}

// The selection survives the first export, so the second press writes the same two photos again. A
// taken name gets a number after its stem: P1.JPG becomes P11.JPG and P2.JPG becomes P21.JPG, and
// the first files stay.
TEST(SearchPageExportTest, ExportWritesEachSelectedPhotoAndASecondExportNumbersTheNameAndCountsBoth)
{
    ExportStation station;
    // Without a separator at its end.
    station.App().WriteProfileString("Program Setting", "Export Path", station.Out() + "out");
    fs::create_directory(station.Out() + "out");
    KioskOperator op({{kQuestion, 1}});
    station.Run([&](CSearchPage& page) {
        SearchAndSelectBoth(page);
        Click(page, ids::Export);
        Click(page, ids::Export);
    });
    const std::string out = station.Out() + "out/";
    EXPECT_EQ(Names(out), (std::vector<std::string>{"P1.JPG", "P11.JPG", "P2.JPG", "P21.JPG"}));
    for (const char* name : {"P1.JPG", "P11.JPG", "P2.JPG", "P21.JPG"})
        EXPECT_EQ(PictureSize(out + name), QSize(48, 32)) << name;
    // Full size, without the layout; the setting stays as it was.
    EXPECT_EQ(station.Totals(), "MARIO|1001|4|0");
    EXPECT_EQ(station.App().GetProfileString("Program Setting", "Export Path", "?"), station.Out() + "out");
    // The drive is opened once for each export, not once for each photo.
    EXPECT_EQ(station.opened, (std::vector<std::string>{station.Cdr(), station.Cdr()}));
}

// One photo is exported four times, once for each pair of settings, into one folder. Each file
// name therefore carries the next free number, which ties it to its case.
TEST(SearchPageExportTest, SizeAndLayoutSettingsChooseThePictureAndTheCodeAndTheBlankRecordIsLeftOut)
{
    ExportStation station;
    station.App().WriteProfileString("Program Setting", "Export Path", station.Out());
    KioskOperator op({{kQuestion, 1}});
    struct Case
    {
        int size, processed;
        const char* file;
        int longSide;
        const char* code;
    };
    // The photo's long side is 48. The smaller size alone leaves it at 48, since it is not
    // enlarged, while size and layout together give 512. Each pair has its own code in the totals,
    // so each row below counts one.
    const Case cases[] = {
        {0, 0, "P1.JPG", 48, "1001"},
        {1, 0, "P11.JPG", 48, "1000"},
        {0, 1, "P12.JPG", 48, "1003"},
        {1, 1, "P13.JPG", 512, "1002"},
    };
    station.Run([&](CSearchPage& page) {
        Click(page, ids::Search);
        Click(page, ids::Thumbs9[0]);
        // The blank record after the two photos: no archive photo, nothing to hand out.
        Click(page, ids::Thumbs9[2]);
        // The settings change while the page stays open, so this also shows that they are read at
        // each export and not once at the start.
        for (const Case& c : cases) {
            station.App().WriteProfileInt("Program Setting", "Export Size", c.size);
            station.App().WriteProfileInt("Program Setting", "Export Processed", c.processed);
            Click(page, ids::Export);
        }
    });
    EXPECT_EQ(Names(station.Out()), (std::vector<std::string>{"P1.JPG", "P11.JPG", "P12.JPG", "P13.JPG"}));
    std::vector<std::string> rows;
    for (const Case& c : cases) {
        const QSize size = PictureSize(station.Out() + c.file);
        EXPECT_EQ(std::max(size.width(), size.height()), c.longSide) << c.file;
        rows.push_back(std::string("MARIO|") + c.code + "|1|0");
    }
    // The cases run through the codes as 1001, 1000, 1003, 1002, but the query orders by code, so
    // the expected rows need the same order.
    std::sort(rows.begin(), rows.end());
    std::string expected;
    for (const std::string& row : rows)
        expected += (expected.empty() ? "" : "\n") + row;
    EXPECT_EQ(station.Totals(), expected);
}

// Two presses of Export in one run: the first with no photo selected, the second with one selected
// and the question declined.
TEST(SearchPageExportTest, NothingSelectedAsksNothingAndANoExportsNothing)
{
    ExportStation station;
    station.App().WriteProfileString("Program Setting", "Export Path", station.Out());
    KioskOperator op({{kQuestion, 2}});
    std::vector<std::string> before;
    station.Run([&](CSearchPage& page) {
        Click(page, ids::Search);
        Click(page, ids::Export);
        // Copied between the two presses, because the log goes on growing and would later hold the
        // second press's question too.
        before = op.log;
        Click(page, ids::Thumbs9[0]);
        Click(page, ids::Export);
    });
    EXPECT_TRUE(before.empty());
    // One open and one close in the whole run belong to the second press.
    EXPECT_EQ(op.log, (std::vector<std::string>{std::string("open ") + kQuestion,
                                                std::string("close ") + kQuestion}));
    EXPECT_EQ(Names(station.Out()), std::vector<std::string>{});
    EXPECT_EQ(station.Totals(), "");
    EXPECT_TRUE(station.opened.empty());
}

// Three exports of one photo: with Shift to the staging folder although an export path is set,
// then to a picked folder, then with the picker cancelled. The folder used is stored as the new
// export path, which is why the test clears that setting between the steps.
TEST(SearchPageExportTest, TheFolderIsTheStagingFolderWithShiftOrWithoutAnExportPathElseThePickedOne)
{
    ExportStation station;
    const std::string staging = station.Out() + "staging";
    const std::string picked = station.Out() + "picked/";
    fs::create_directories(staging);
    fs::create_directories(picked);
    station.App().WriteProfileString("Program Setting", "Export Path", station.Out());
    station.App().WriteProfileString(kShellFolders, "CD Burning", staging);
    std::vector<int> pickerAnswers = {1, 2};
    // Takes the answers in turn: 1 with the picked folder, then 2 with none. A request beyond the
    // list is cancelled, so the run cannot hang on it.
    fp::ui::SetFileDialogHandler([&](const fp::ui::FileDialogRequest& request) {
        EXPECT_EQ(request.kind, fp::ui::FileDialogRequest::Kind::Folder);
        const int answer = pickerAnswers.empty() ? 2 : pickerAnswers.front();
        if (!pickerAnswers.empty()) pickerAnswers.erase(pickerAnswers.begin());
        return fp::ui::FileDialogAnswer{answer, answer == 1 ? std::vector<std::string>{picked}
                                                            : std::vector<std::string>{}};
    });
    KioskOperator op({{kQuestion, 1}});
    std::string afterShift, afterPicked, afterCancel;
    station.Run([&](CSearchPage& page) {
        Click(page, ids::Search);
        Click(page, ids::Thumbs9[0]);
        Click(page, ids::Export, Qt::ShiftModifier);
        afterShift = station.App().GetProfileString("Program Setting", "Export Path", "?");
        // No staging folder and no export path: the picker asks, OK and then Cancel.
        station.App().WriteProfileString(kShellFolders, "CD Burning", "");
        station.App().WriteProfileString("Program Setting", "Export Path", "");
        Click(page, ids::Export);
        afterPicked = station.App().GetProfileString("Program Setting", "Export Path", "?");
        // The picked folder has just been stored as the export path; left there, it would be used
        // without asking and the Cancel answer would never be reached.
        station.App().WriteProfileString("Program Setting", "Export Path", "");
        Click(page, ids::Export);
        afterCancel = station.App().GetProfileString("Program Setting", "Export Path", "?");
    });
    fp::ui::SetFileDialogHandler(nullptr);
    // The staging folder was set without a closing separator; the stored path has one.
    EXPECT_EQ(afterShift, staging + "/");
    EXPECT_EQ(Names(staging), std::vector<std::string>{"P1.JPG"});
    EXPECT_EQ(afterPicked, picked);
    EXPECT_EQ(Names(picked), std::vector<std::string>{"P1.JPG"});
    // Cancelled: nothing written anywhere, nothing counted, the drive not opened.
    EXPECT_EQ(afterCancel, "");
    EXPECT_TRUE(pickerAnswers.empty());
    // One photo went to the staging folder and one to the picked folder, which makes 2 under the
    // same code.
    EXPECT_EQ(station.Totals(), "MARIO|1001|2|0");
    EXPECT_EQ(station.opened.size(), 2u);
}

// The question is answered with yes and two photos are selected, so the empty totals show that
// counting depends on the file being written, not on the request.
TEST(SearchPageExportTest, AFolderThatCannotBeWrittenGetsNoFileAndCountsNothing)
{
    ExportStation station;
    // A file where the folder should be.
    const std::string notAFolder = station.Out() + "file";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // export starts.
    std::ofstream(notAFolder) << "x";
    station.App().WriteProfileString("Program Setting", "Export Path", notAFolder);
    KioskOperator op({{kQuestion, 1}});
    station.Run([&](CSearchPage& page) {
        SearchAndSelectBoth(page);
        Click(page, ids::Export);
    });
    EXPECT_EQ(Names(station.Out()), std::vector<std::string>{"file"});
    EXPECT_EQ(station.Totals(), "");
}

// Plays the operator at the mail dialog: each time it shows, the next step fills it in and ends it.
class MailOperator
{
public:
    using Step = std::function<void(CSendMailDlg&)>;
    // The dialog is modal and blocks the test's own code, so a repeating timer does the work from
    // inside the dialog's event loop. The steps must be given, and the object alive, before the
    // page runs.
    explicit MailOperator(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Tick(); });
        m_tick.start(5);
    }
    // Counts the dialogs handled so far and is also the index of the next step.
    int shown = 0;

private:
    // Ticks while no mail dialog is up, or while another modal window such as the question is in
    // front, do nothing. The count rises after the step returns, so a step must not run the event
    // loop itself, or a tick could start the same step again.
    void Tick()
    {
        auto* dialog = qobject_cast<CSendMailDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        // Each step ends the dialog; one shown more often than the test expects is cancelled.
        if (shown < static_cast<int>(m_steps.size()))
            m_steps[shown](*dialog);
        else
            dialog->reject();
        ++shown;
    }

    std::vector<Step> m_steps;
    QTimer m_tick;
};

// A line field is replaced, while a text field gets the keys at its cursor, added to what it
// holds. Everything goes in as key events, so a read-only field keeps its text. Other widgets are
// left alone.
void Fill(QWidget* field, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    } else if (auto* body = qobject_cast<QPlainTextEdit*>(field)) {
        QTest::keyClicks(body, text);
    }
}

std::string FieldText(CSendMailDlg& dialog, int id)
{
    return dialog.GetDlgItem<QLineEdit>(id)->text().toStdString();
}

// The explicit middle point makes the click land inside the button whatever its size.
void Press(CSendMailDlg& dialog, int id)
{
    QWidget* button = dialog.GetDlgItem(id);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Each attachment's decoded bytes, and how many text parts the message has.
struct MailParts
{
    int nText = 0;
    std::vector<QByteArray> files;
};

// Cuts the message at each boundary line and sorts the parts by their headers. A message without
// the boundary gives no text and no files.
MailParts Parts(const std::string& message)
{
    MailParts parts;
    const std::string boundary = "--QX_MAIL_PaRt_BoUnDaRy_05151998";
    size_t at = message.find(boundary + "\r\n");
    while (at != std::string::npos) {
        // Skips the boundary and its CR LF, so the part begins with its first header.
        const size_t start = at + boundary.size() + 2;
        const size_t next = message.find(boundary, start);
        const std::string part =
            message.substr(start, next == std::string::npos ? std::string::npos : next - start);
        // The first blank line ends the headers; the content starts 4 bytes later, after the two
        // CR LF pairs. Decoding passes over the line breaks within the base64 text.
        const size_t blank = part.find("\r\n\r\n");
        const std::string headers = part.substr(0, blank);
        if (headers.find("text/plain") != std::string::npos) ++parts.nText;
        if (headers.find("base64") != std::string::npos)
            parts.files.push_back(QByteArray::fromBase64(QByteArray::fromStdString(part.substr(blank + 4))));
        // A boundary followed by CR LF starts another part. The closing one is followed by two
        // dashes instead, which ends the loop.
        at = next != std::string::npos && message.compare(next, boundary.size() + 2, boundary + "\r\n") == 0
                 ? next
                 : std::string::npos;
    }
    return parts;
}

// The mails' attachment folders go under a folder of the test's own.
class MailStation : public ExportStation
{
public:
    // TMPDIR belongs to the whole process, so the old value is kept for later tests. Whether it
    // was set is kept apart from the value, since an empty variable and an unset one are not the
    // same.
    MailStation()
    {
        const char* old = std::getenv("TMPDIR");
        m_oldTmp = old ? old : "";
        m_hadTmp = old != nullptr;
        setenv("TMPDIR", m_tmp.Path().c_str(), 1);
        App().WriteProfileString("Program Setting", "Sender", "studio@foto.it");
    }
    // This runs before the members are destroyed, so the variable no longer points at the test's
    // folder when that is removed.
    ~MailStation()
    {
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::string Tmp() const { return m_tmp.Path(); }

private:
    TempFolder m_tmp;
    std::string m_oldTmp;
    bool m_hadTmp = false;
};

// The first attempt fails to connect, and the dialog comes back with the operator's entries. The
// second goes to the scripted server. Files, recipients and totals must then look as if there had
// been a single attempt.
TEST(SearchPageExportTest, CtrlMailsThePhotosAndAFailedAttemptCorrectedInTheDialogGoesOutOnce)
{
    MailStation station;
    ScriptedSmtpServer server({});
    // A server address where nothing listens; the operator corrects it.
    station.App().WriteProfileString("Program Setting", "SMTP Server", "127.0.0.2");
    KioskOperator op({{kQuestion, 1}});
    std::string shownServer, shownSender, keptRecipient;
    bool serverReadOnly = false;
    // Built before the page runs, because the export press does not return until the mail is sent
    // or given up.
    MailOperator mailer({
        [&](CSendMailDlg& dialog) {
            shownServer = FieldText(dialog, SendMailIds::Server);
            shownSender = FieldText(dialog, SendMailIds::Sender);
            // Typing into the server field does nothing until it is double-clicked.
            QTest::keyClicks(dialog.m_editServer, "x");
            serverReadOnly = FieldText(dialog, SendMailIds::Server) == "127.0.0.2";
            Fill(dialog.GetDlgItem(SendMailIds::Recipients), "sbagliato@x.it");
            Press(dialog, SendMailIds::Send);
        },
        [&](CSendMailDlg& dialog) {
            keptRecipient = FieldText(dialog, SendMailIds::Recipients);
            QTest::mouseDClick(dialog.m_editServer, Qt::LeftButton);
            Fill(dialog.m_editServer, "127.0.0.1");
            Fill(dialog.GetDlgItem(SendMailIds::Recipients), "Anna <anna@x.it>");
            Fill(dialog.GetDlgItem(SendMailIds::Subject), "Le foto");
            Fill(dialog.GetDlgItem(SendMailIds::Body), "Ecco le foto");
            Press(dialog, SendMailIds::Send);
        },
    });
    station.Run([&](CSearchPage& page) {
        // The test server listens on a port of its own choosing, so the page must be told before
        // the export.
        page.m_nMailPort = server.Port();
        SearchAndSelectBoth(page);
        Click(page, ids::Export, Qt::ControlModifier);
    });
    EXPECT_EQ(mailer.shown, 2);
    EXPECT_EQ(shownServer, "127.0.0.2");
    EXPECT_EQ(shownSender, "studio@foto.it");
    EXPECT_TRUE(serverReadOnly);
    EXPECT_EQ(keptRecipient, "sbagliato@x.it");
    // One message box for the failed connection and none for the successful mail. Its wording is
    // left open; it must just not be empty.
    ASSERT_EQ(station.boxes.size(), 1u);
    EXPECT_FALSE(station.boxes[0].empty());

    const std::vector<std::string> commands = server.Commands();
    std::vector<std::string> recipients;
    // Keeps the commands that begin with RCPT. The wrong recipient of the first attempt must not
    // be among them, since that attempt never reached this server.
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(recipients),
                 [](const std::string& c) { return c.rfind("RCPT", 0) == 0; });
    EXPECT_EQ(recipients, std::vector<std::string>{"RCPT TO: <anna@x.it>"});
    EXPECT_EQ(commands.back(), "QUIT");
    EXPECT_TRUE(server.Problems().empty());
    const std::vector<std::string> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Subject: Le foto"), std::string::npos);
    const MailParts parts = Parts(messages[0]);
    // One text part for the body, and below one JPEG for each selected photo, still at its full 48
    // by 32.
    EXPECT_EQ(parts.nText, 1);
    ASSERT_EQ(parts.files.size(), 2u);
    for (const QByteArray& file : parts.files)
        EXPECT_EQ(QImage::fromData(file, "JPG").size(), QSize(48, 32));

    // Two photos count 2, although the mail was tried twice; 2001 is the mail code for full size
    // without the layout.
    EXPECT_EQ(station.Totals(), "MARIO|2001|2|0");
    // The attachments' temporary files are gone once the mail is out.
    EXPECT_EQ(Names(station.Tmp()), std::vector<std::string>{});
    // A mail opens no drive.
    EXPECT_TRUE(station.opened.empty());
}

// Here the connection works but the only recipient is refused, so the dialog returns and is
// cancelled. The temporary files must go in this case too.
TEST(SearchPageExportTest, AMailTheServerRefusesIsToldAndCancelledLeavesTheTotalsAndNoFiles)
{
    MailStation station;
    ScriptedSmtpServer::Script script;
    // Makes the server reject the very address that the first step types.
    script.refusedRecipients = {"anna@x.it"};
    ScriptedSmtpServer server(script);
    station.App().WriteProfileString("Program Setting", "SMTP Server", "127.0.0.1");
    station.App().WriteProfileInt("Program Setting", "Export Processed", 1);
    KioskOperator op({{kQuestion, 1}});
    MailOperator mailer({
        [&](CSendMailDlg& dialog) {
            Fill(dialog.GetDlgItem(SendMailIds::Recipients), "anna@x.it");
            Press(dialog, SendMailIds::Send);
        },
        [&](CSendMailDlg& dialog) { Press(dialog, SendMailIds::Cancel); },
    });
    station.Run([&](CSearchPage& page) {
        page.m_nMailPort = server.Port();
        Click(page, ids::Search);
        Click(page, ids::Thumbs9[0]);
        Click(page, ids::Export, Qt::ControlModifier);
    });
    EXPECT_EQ(mailer.shown, 2);
    // The refused recipient leaves the server no one to take the data.
    EXPECT_EQ(station.boxes, (std::vector<std::string>{"503:SMTP server not ready for data"}));
    EXPECT_TRUE(server.Messages().empty());
    // The photo stays counted once although no message was accepted. The code is 2003 and not 2001
    // because the layout setting is on.
    EXPECT_EQ(station.Totals(), "MARIO|2003|1|0");
    EXPECT_EQ(Names(station.Tmp()), std::vector<std::string>{});
}

} // namespace
