// The report dialog as the operator uses it: a range of days typed into the pickers, "Conferma", the three
// lists and the totals read back against the activity totals the test stored, the report saved where the
// save dialog says, and mailed to the tests' SMTP server.
#include "station/dialogs/ReportDlg.h"

#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"
#include "platform/ui/FileDialog.h"
#include "platform/win/Files.h"
#include "resources/templates/ReportIds.h"
#include "station/controls/MyListCtrl.h"
#include "station/dialogs/DayRange.h"
#include "station/tests/StoryArchive.h"
#include "testing/ScriptedSmtpServer.h"

#include <QByteArray>
#include <QDir>
#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The marks are part of the code, so a marked paper and the plain one with the same number count
// as different papers in the lists.
constexpr StoryCode kSplit10x15 = PrintStoryCode(14, false, true);
constexpr StoryCode kSplit13x18 = PrintStoryCode(13, false, true);
constexpr StoryCode kSystemA4 = PrintStoryCode(2, true, false);

// Shared setup for the report tests: an archive of activity totals, a private temporary folder and
// the dialog. The helpers type a range, press buttons and read the lists back as text, so the
// checks see what the operator sees.
class ReportDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FP_REQUIRE_ARCHIVE(m_archive.Archive());
        // The mail's temporary folder goes where the test can look.
        if (const char* old = std::getenv("TMPDIR")) m_oldTmp = old;
        setenv("TMPDIR", m_tmp.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process and outlasts the fixture. A variable that
        // was not set before is removed again instead of being left as an empty string.
        if (m_oldTmp)
            setenv("TMPDIR", m_oldTmp->c_str(), 1);
        else
            unsetenv("TMPDIR");
        // The handlers set by the tests hold references to their local variables, so none may stay
        // installed once a test has ended.
        fp::ui::SetFileDialogHandler(nullptr);
        fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    }

    // Each row gives operator, day, pictures taken, prints and activity code. Seven rows fall on 1
    // to 3 December and two just outside. If the range were a day too wide, the 9 prints of 30
    // November or the 50 pictures of 4 December would show in the totals.
    void ArchiveDecember()
    {
        m_archive.Total("OP1", "2026-12-01", 12, 0, STORY_IMPORT);
        m_archive.Total("OP1", "2026-12-01", 0, 3, kSplit10x15);
        // A row with neither pictures nor prints: it belongs in the day list but must not make a
        // group in the two paper lists.
        m_archive.Total("OP0", "2026-12-02", 0, 0, kSplit13x18);
        // The plain code 14 is listed as "10x15", while kSplit10x15 is listed as "10x15 Split".
        m_archive.Total("OP2", "2026-12-02", 0, 2, 14);
        m_archive.Total("OP2", "2026-12-02", 0, 1, STORY_EXPORT_SMALL);
        m_archive.Total("OP2", "2026-12-03", 0, 4, STORY_MAIL_FULL);
        m_archive.Total("OP1", "2026-12-03", 0, 5, kSystemA4);
        m_archive.Total("OP1", "2026-11-30", 0, 9, 14);
        m_archive.Total("OP1", "2026-12-04", 50, 0, STORY_IMPORT);
    }

    // Replaces both dates and asks for the report. The lists are filled by the click, so they can
    // be read as soon as this returns.
    void Confirm(const QDate& start, const QDate& end)
    {
        TypeDate(m_dlg.GetDlgItem<QDateEdit>(ReportIds::StartDate), start);
        TypeDate(m_dlg.GetDlgItem<QDateEdit>(ReportIds::EndDate), end);
        ClickButton(m_dlg.GetDlgItem<QPushButton>(ReportIds::Confirm));
    }
    void Press(int id) { ClickButton(m_dlg.GetDlgItem<QPushButton>(id)); }

    // Reads the cells as shown, row by row in the order of the list, without sorting; a list with
    // no items gives no rows.
    static Rows Listed(const CMyListCtrl* list)
    {
        Rows rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            std::vector<std::string> cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells.push_back(list->topLevelItem(i)->text(c).toStdString());
            rows.push_back(cells);
        }
        return rows;
    }
    std::string Total(int id) const { return m_dlg.GetDlgItem<QLabel>(id)->text().toStdString(); }
    // What is left in the temporary folder, which shows whether a mailing has removed the files it
    // made there.
    std::vector<std::string> TempEntries() const { return fp::ListFolderSorted(m_tmp.Path()); }

    StoryArchive m_archive;
    TempFolder m_tmp;
    std::optional<std::string> m_oldTmp;
    CReportDlg m_dlg;
};

TEST_F(ReportDlgTest, ConfermaListsTheDaysTheOperatorsPapersAndThePapersWithTheirTotals)
{
    ArchiveDecember();
    Rows days, operatorPapers, papers, headings;
    std::vector<std::string> totals, totalsBefore;
    COLORREF whileOpen = 0;
    RunModalWith(m_dlg, [&] {
        whileOpen = fp::ui::DialogBackground();
        // Read before the first confirmation, when the four totals must still be blank and not
        // "0".
        for (int id :
             {ReportIds::ImportedTotal, ReportIds::PrintTotal, ReportIds::ExportTotal, ReportIds::MailTotal})
            totalsBefore.push_back(Total(id));
        Confirm(QDate(2026, 12, 1), QDate(2026, 12, 3));
        days = Listed(m_dlg.m_listDay);
        operatorPapers = Listed(m_dlg.m_listOperatorPaper);
        papers = Listed(m_dlg.m_listPaper);
        for (int id :
             {ReportIds::ImportedTotal, ReportIds::PrintTotal, ReportIds::ExportTotal, ReportIds::MailTotal})
            totals.push_back(Total(id));
        // Joins each column's heading with its width, as in "Data=90", so one comparison covers
        // text, order and layout.
        for (const CMyListCtrl* list : {m_dlg.m_listDay, m_dlg.m_listOperatorPaper, m_dlg.m_listPaper}) {
            std::vector<std::string> heading;
            for (int c = 0; c < list->columnCount(); ++c)
                heading.push_back(list->headerItem()->text(c).toStdString() + "=" +
                                  std::to_string(list->columnWidth(c)));
            headings.push_back(heading);
        }
    });
    EXPECT_EQ(headings, (Rows{{"Data=90", "Op.=60", "Scatti=70", "Stampe=60", "Carta=120"},
                              {"Op.=60", "Carta=120", "Stampe=60"},
                              {"Carta=120", "Stampe=60"}}));
    EXPECT_EQ(totalsBefore, (std::vector<std::string>{"", "", "", ""}));
    // The dialog's colours while it is open, the black background again once it is closed.
    EXPECT_EQ(whileOpen, RGB(114, 200, 146));
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(0, 0, 0));

    // The day list in the order of the days; the rows of one day in any order.
    ASSERT_EQ(days.size(), 7u);
    // The dates are compared as text with the day first. That gives the order of time only because
    // all of them fall in the same month and year.
    EXPECT_TRUE(
        std::is_sorted(days.begin(), days.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; }));
    // Sorts a copy, so the check above works on the list as shown, while this one does not depend
    // on the order within a day.
    Rows sortedDays = days;
    std::sort(sortedDays.begin(), sortedDays.end());
    EXPECT_EQ(sortedDays, (Rows{
                              {"01-12-2026", "OP1", "0", "3", "10x15 Split"},
                              {"01-12-2026", "OP1", "12", "0", ""},
                              {"02-12-2026", "OP0", "0", "0", "13x18"},
                              {"02-12-2026", "OP2", "0", "1", "CP"},
                              {"02-12-2026", "OP2", "0", "2", "10x15"},
                              {"03-12-2026", "OP1", "0", "5", "A4 System"},
                              {"03-12-2026", "OP2", "0", "4", "EG"},
                          }));
    // Imports and groups without prints are not listed; the whole code, marks included, makes a group.
    EXPECT_EQ(operatorPapers, (Rows{{"OP1", "10x15 Split", "3"},
                                    {"OP1", "A4 System", "5"},
                                    {"OP2", "10x15", "2"},
                                    {"OP2", "CP", "1"},
                                    {"OP2", "EG", "4"}}));
    // The order is checked too, and it is not alphabetical: "A4 System" comes last.
    EXPECT_EQ(papers,
              (Rows{{"10x15 Split", "3"}, {"10x15", "2"}, {"CP", "1"}, {"EG", "4"}, {"A4 System", "5"}}));
    // Imported, printed, exported, mailed.
    EXPECT_EQ(totals, (std::vector<std::string>{"12", "10", "1", "4"}));
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

TEST_F(ReportDlgTest, BeforeConfermaNothingIsSavedOrMailedAndAFailedArchiveShowsItsBox)
{
    ArchiveDecember();
    int dialogs = 0;
    // Counts the save dialogs, so that one opened too early is noticed even though its empty
    // answer names no file.
    fp::ui::SetFileDialogHandler([&](const fp::ui::FileDialogRequest&) {
        ++dialogs;
        return fp::ui::FileDialogAnswer{};
    });
    std::size_t boxesBefore = 99;
    Rows empty, unplugged;
    RunModalWith(m_dlg, [&] {
        Press(ReportIds::SaveReport);
        Press(ReportIds::MailReport);
        // Taken now because the failing archive later adds its own boxes to the same list.
        boxesBefore = m_archive.m_boxes.size();
        // A range without activity gives empty lists and no box; the three boxes counted at the
        // end all come from the unplugged archive.
        Confirm(QDate(2027, 1, 1), QDate(2027, 1, 2));
        empty = Listed(m_dlg.m_listDay);
        m_archive.Unplug();
        // This range does hold rows, so the empty list comes from the failure and not from the
        // choice of days.
        Confirm(QDate(2026, 12, 1), QDate(2026, 12, 3));
        unplugged = Listed(m_dlg.m_listDay);
    });
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(boxesBefore, 0u);
    EXPECT_TRUE(TempEntries().empty());
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(unplugged.empty());
    ASSERT_EQ(m_archive.m_boxes.size(), 3u); // one for each list
    EXPECT_NE(m_archive.m_boxes[0].text.find("ODBC Error"), std::string::npos) << m_archive.m_boxes[0].text;
}

TEST_F(ReportDlgTest, EsportaReportWritesTheDayListWhereTheOperatorSaysAndAFolderThatIsNoneWritesNothing)
{
    m_archive.Total("OP1", "2026-12-17", 12, 0, STORY_IMPORT);
    m_archive.Total("OP2", "2026-12-18", 0, 3, kSplit10x15);
    TempFolder out;
    // An ordinary file named "file" makes the second answer, "file/Report.txt", impossible to
    // create, since its folder is not a folder.
    fp::WriteFileAtomic(out.Path() + "file", "x");
    std::vector<std::string> answers = {out.Path() + "Report.txt", out.Path() + "file/Report.txt"};
    std::vector<fp::ui::FileDialogRequest> requests;
    fp::ui::SetFileDialogHandler([&](const fp::ui::FileDialogRequest& request) {
        requests.push_back(request);
        // The first request gets the first answer and the second gets the second. There are just
        // two answers, so the test may open the save dialog no more than twice.
        return fp::ui::FileDialogAnswer{1, {answers[requests.size() - 1]}};
    });
    RunModalWith(m_dlg, [&] {
        Confirm(QDate(2026, 12, 17), QDate(2026, 12, 18));
        Press(ReportIds::SaveReport);
        Press(ReportIds::SaveReport);
    });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, fp::ui::FileDialogRequest::Kind::Save);
    EXPECT_EQ(requests[0].defaultExtension, "txt");
    // The suggested name carries today's date, not the days typed into the pickers.
    EXPECT_EQ(requests[0].fileName, "Report " + YearMonthDayText(Now()));
    EXPECT_EQ(requests[0].filter, "Report file (txt)|*.txt|Tutti i file|*.*||");
    EXPECT_EQ(requests[0].flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    // The operator is padded on the left to 6 characters and each number to 5, and each line ends
    // with CR LF. An import has no paper, so its last field is an empty pair of quotes.
    EXPECT_EQ(fp::ReadWholeFile(out.Path() + "Report.txt"),
              "\"17-12-2026\",\"   OP1\",   12,    0,\"\"\r\n"
              "\"18-12-2026\",\"   OP2\",    0,    3,\"10x15 Split\"\r\n");
    // The failed save has added nothing to the folder, and the next check shows that the dialog
    // itself reports no error for it.
    EXPECT_EQ(fp::ListFolderSorted(out.Path()), (std::vector<std::string>{"file", "Report.txt"}));
    EXPECT_TRUE(m_archive.m_boxes.empty());
}

// The attachment of a delivered message, decoded.
std::string Attachment(const std::string& message, const std::string& name)
{
    // The name is passed with its quotes, exactly as it stands in the part's header.
    const std::size_t part = message.find("filename=" + name);
    // An attachment that is not there gives an empty text, so the comparison fails and prints the
    // whole message.
    if (part == std::string::npos) return {};
    // A blank line ends the headers of the part; adding 4 skips its two line ends and lands on the
    // first encoded character.
    const std::size_t start = message.find("\r\n\r\n", part) + 4;
    // The next boundary starts with two dashes on a new line. Base64 text has no dashes, so the
    // search cannot stop inside the data, and the decoder skips the line breaks within it.
    const std::size_t end = message.find("\r\n--", start);
    return QByteArray::fromBase64(QByteArray::fromStdString(message.substr(start, end - start)))
        .toStdString();
}

TEST_F(ReportDlgTest, InviaReportMailsTheReportFileAndLeavesNothingBehind)
{
    m_archive.Total("OP1", "2026-12-17", 12, 0, STORY_IMPORT);
    ScriptedSmtpServer server({});
    m_archive.App().WriteProfileString("Program Setting", "SMTP Server", "127.0.0.1");
    m_archive.App().WriteProfileString("Program Setting", "Sender", "stazione@fotopiazza.test");
    // Given with a display name, to check that the RCPT command carries only the address between
    // the angle brackets.
    m_archive.App().WriteProfileString("Program Setting", "Recipient", "Ufficio <ufficio@fotopiazza.test>");
    // The test server's own port has to be set before the report is mailed.
    m_dlg.m_nMailPort = server.Port();
    RunModalWith(m_dlg, [&] {
        Confirm(QDate(2026, 12, 17), QDate(2026, 12, 17));
        Press(ReportIds::MailReport);
    });
    const std::vector<std::string> commands = server.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "MAIL From: <stazione@fotopiazza.test>"),
              commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "RCPT TO: <ufficio@fotopiazza.test>"),
              commands.end());
    EXPECT_TRUE(server.Problems().empty());
    const std::vector<std::string> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Subject: Report Fotopiazza\r\n"), std::string::npos);
    EXPECT_NE(messages[0].find("Report Fotopiazza del " + DayMonthYearText(Now())), std::string::npos);
    // The attachment must match the saved report's format to the byte, padding and line end
    // included. The range is a single day, so there is one line.
    EXPECT_EQ(Attachment(messages[0], "\"Report " + YearMonthDayText(Now()) + ".txt\""),
              "\"17-12-2026\",\"   OP1\",   12,    0,\"\"\r\n")
        << messages[0];
    EXPECT_TRUE(m_archive.m_boxes.empty());
    // The report file made for the mailing is gone again after a successful delivery.
    EXPECT_TRUE(TempEntries().empty());
}

// Mails the same report twice from one open dialog, first to a server that refuses the message and
// then with no server set. Each attempt must show one box and clean up after itself.
TEST_F(ReportDlgTest, AFailedMailingShowsTheClientsErrorAndLeavesNothingBehind)
{
    m_archive.Total("OP1", "2026-12-17", 12, 0, STORY_IMPORT);
    ScriptedSmtpServer::Script script;
    // Only the DATA command is refused, so the session gets past the sender and the recipient
    // before it fails, and the box has to carry this code.
    script.codes["DATA"] = 554;
    ScriptedSmtpServer refusing(script);
    m_archive.App().WriteProfileString("Program Setting", "SMTP Server", "127.0.0.1");
    m_archive.App().WriteProfileString("Program Setting", "Recipient", "ufficio@fotopiazza.test");
    std::vector<ShownBox> refused, unreachable, nobody;
    RunModalWith(m_dlg, [&] {
        Confirm(QDate(2026, 12, 17), QDate(2026, 12, 17));
        m_dlg.m_nMailPort = refusing.Port();
        Press(ReportIds::MailReport);
        // Takes the boxes of the first attempt and leaves the list empty, so those of the second
        // are counted on their own.
        refused = std::exchange(m_archive.m_boxes, {});
        // No server set: the connection fails.
        m_archive.App().WriteProfileString("Program Setting", "SMTP Server", "");
        Press(ReportIds::MailReport);
        unreachable = std::exchange(m_archive.m_boxes, {});
    });
    EXPECT_TRUE(refusing.Messages().empty());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].text.find("554"), std::string::npos) << refused[0].text;
    EXPECT_EQ(refused[0].flags, UINT(MB_OK));
    ASSERT_EQ(unreachable.size(), 1u);
    // Only the presence of a text is checked here, as the wording for a failed connection is not
    // fixed by this test.
    EXPECT_FALSE(unreachable[0].text.empty());
    EXPECT_EQ(unreachable[0].flags, UINT(MB_OK));
    // One check after both attempts: neither failure may leave a report file in the temporary
    // folder.
    EXPECT_TRUE(TempEntries().empty());
}

TEST_F(ReportDlgTest, WithoutRecipientsTheBoxSaysSo)
{
    m_archive.Total("OP1", "2026-12-17", 12, 0, STORY_IMPORT);
    ScriptedSmtpServer server({});
    m_archive.App().WriteProfileString("Program Setting", "SMTP Server", "127.0.0.1");
    // The server is running and its port is set, so the empty recipient setting is the only reason
    // for the mailing to stop.
    m_dlg.m_nMailPort = server.Port();
    RunModalWith(m_dlg, [&] {
        Confirm(QDate(2026, 12, 17), QDate(2026, 12, 17));
        Press(ReportIds::MailReport);
    });
    // No message may reach the server, and the box must give the reason in these exact words.
    EXPECT_TRUE(server.Messages().empty());
    ASSERT_EQ(m_archive.m_boxes.size(), 1u);
    EXPECT_EQ(m_archive.m_boxes[0].text, "No Recipients");
    EXPECT_TRUE(TempEntries().empty());
}

} // namespace
