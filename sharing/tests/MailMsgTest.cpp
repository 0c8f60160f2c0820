// The mail message's bytes: the recipient list, the header lines, the multipart body with its text and file
// parts, the line wrapping of the text and the base64 of the attachments.
#include "sharing/Base64Coder.h"
#include "sharing/MailText.h"
#include "sharing/MimeMailMsg.h"
#include "sharing/MimePartAgent.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

// The delimiter as it stands in the body: two hyphens, then the value that the Content-Type header
// line declares. HeaderLinesInOrder spells that value out without the hyphens, so both must change
// together. The last delimiter has two more hyphens at its end.
const std::string kBoundary = "--QX_MAIL_PaRt_BoUnDaRy_05151998";
const std::string kPreamble = "This is a multi-part message in MIME format.\r\n\r\n";
const std::string kTextHeader = "Content-Type: text/plain\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n";

std::string Repeat(const std::string& text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// The parameter goes in verbatim, so a caller passes a name that needs quotes with its quotes. A
// name that is not ASCII can't use this helper, because there the parameter names themselves
// change to file* and filename*.
std::string FileHeader(const std::string& nameParameter)
{
    return "Content-Type: application/octet-stream; file=" + nameParameter +
           "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=" +
           nameParameter + "\r\n\r\n";
}

// The process's time zone for the length of a test.
class TimeZone
{
public:
    // Objects of this class may overlap when they end in reverse order: each one puts back the
    // zone it found. tzset() must follow every change of TZ so that the C library takes the new
    // zone over.
    explicit TimeZone(const char* tz)
    {
        // Copied into a string at once, because the setenv() that follows may invalidate the
        // pointer from getenv().
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (m_old.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", m_old.c_str(), 1);
        ::tzset();
    }

private:
    std::string m_old;
};

// Splits at CR LF only, so a lone CR or LF stays visible inside a line. Text that ends in an empty
// line yields a last empty string. Whatever follows the last CR LF is not returned but fails the
// test.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// Parsing goes entry by entry and keeps what it has: when the second entry is malformed, the first
// stays in the list, the result is FALSE and the third is not reached.
TEST(MailMsg, ParseRecipientListSplitsEntriesAndStopsAtAMalformedOne)
{
    struct Case
    {
        std::string text;
        BOOL result;
        std::vector<std::pair<std::string, std::string>> recipients; // address, name
    };
    const Case cases[] = {
        {"Shop Desk <a1@x.it>;a2@x.it", TRUE, {{"a1@x.it", "Shop Desk "}, {"a2@x.it", ""}}},
        {"a1@x.it;", TRUE, {{"a1@x.it", ""}, {"", ""}}},
        {"", TRUE, {{"", ""}}},
        {"Desk <a1@x.it", FALSE, {}},
        {"a1@x.it;Desk <a2@x.it;a3@x.it", FALSE, {{"a1@x.it", ""}}},
        {"Desk >a1@x.it<", FALSE, {}},
        // Blanks around an address are no part of it.
        {"a1@x.it; a2@x.it ;Desk < a3@x.it >",
         TRUE,
         {{"a1@x.it", ""}, {"a2@x.it", ""}, {"a3@x.it", "Desk "}}},
        // An address that would end its SMTP command is refused like a malformed entry.
        {"a1@x.it;a2@x.it\r\nDATA;a3@x.it", FALSE, {{"a1@x.it", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMailMsg msg;
        EXPECT_EQ(msg.ParseRecipientList(c.text), c.result);
        // Stops the case here on a mismatch, since the loop below indexes the expected list by the
        // message's own count.
        ASSERT_EQ(msg.GetRecipientCount(), static_cast<int>(c.recipients.size()));
        for (int i = 0; i < msg.GetRecipientCount(); ++i) {
            std::string address, name;
            ASSERT_TRUE(msg.GetRecipient(i, address, name));
            EXPECT_EQ(address, c.recipients[i].first);
            EXPECT_EQ(name, c.recipients[i].second);
        }
        std::string address, name;
        // FALSE outside the list is what ends the loops in CSmtpClient, which count up from 0
        // until GetRecipient refuses.
        EXPECT_FALSE(msg.GetRecipient(-1, address, name));
        EXPECT_FALSE(msg.GetRecipient(msg.GetRecipientCount(), address, name));
    }
}

TEST(MailMsg, AddRecipientRefusesAnAddressWithALineBreakOrNul)
{
    CMailMsg msg;
    EXPECT_FALSE(msg.AddRecipient("a@x.it\r\nDATA", ""));
    EXPECT_FALSE(msg.AddRecipient("a@x.it\n", ""));
    // The length 8 is six characters of address, the NUL and the 'b'. Without it the string would
    // end before the NUL and be an acceptable address.
    EXPECT_FALSE(msg.AddRecipient(std::string("a@x.it\0b", 8), ""));
    EXPECT_TRUE(msg.AddRecipient("a@x.it", "Desk"));
    // The three refused addresses must leave no entry behind, not even an empty one.
    EXPECT_EQ(msg.GetRecipientCount(), 1);
}

TEST(MailMsg, HeaderLinesInOrder)
{
    // Fixes the zone, so that the Date line ends in +0000 on any machine.
    const TimeZone utc("UTC0");
    struct Case
    {
        std::string sender, subject, recipients, from, to, subjectLine;
    };
    const Case cases[] = {
        {"foto@shop.it", "Le foto", "Shop Desk <a1@x.it>;a2@x.it", "From: foto@shop.it",
         "To: Shop Desk <a1@x.it>,<a2@x.it>", "Subject: Le foto"},
        {"", "", "a1@x.it", "From: ", "To: <a1@x.it>", "Subject: "},
        // Recipients without an address name nobody.
        {"foto@shop.it", "x", ";a1@x.it;", "From: foto@shop.it", "To: <a1@x.it>", "Subject: x"},
        // Outside text stays on its own line.
        {"foto@shop.it\r\nBcc: x@evil.it", "Ciao\r\nBcc: y@evil.it\n\nZ", "Desk\nBcc: z@evil.it <a1@x.it>",
         "From: foto@shop.it Bcc: x@evil.it", "To: Desk Bcc: z@evil.it <a1@x.it>",
         "Subject: Ciao Bcc: y@evil.it Z"},
        // Text that is not ASCII goes out as encoded words.
        {"foto@shop.it", "Foto di Caffè", "Caffè Rossi <a1@x.it>", "From: foto@shop.it",
         "To: =?UTF-8?B?Q2FmZsOoIFJvc3Np?= <a1@x.it>", "Subject: =?UTF-8?B?Rm90byBkaSBDYWZmw6g=?="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        CMimeMailMsg msg;
        msg.m_strSender = c.sender;
        msg.m_strSubject = c.subject;
        msg.ParseRecipientList(c.recipients);
        const std::time_t before = std::time(nullptr);
        ASSERT_TRUE(msg.BuildMessage());
        // BuildMessage stamps the date itself, so it can't lie before the moment taken just ahead
        // of the call.
        EXPECT_GE(msg.m_tDate, before);
        // The header carries its own closing empty line, because TransmitMessage sends the body
        // straight after it.
        EXPECT_EQ(msg.m_strHeader.substr(msg.m_strHeader.size() - 4), "\r\n\r\n");
        const std::vector<std::string> lines = Lines(msg.m_strHeader);
        // Seven fields and the empty line. The count also catches a line break that got through
        // from the sender, the subject or a name, as it would add a line.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0], c.from);
        EXPECT_EQ(lines[1], c.to);
        EXPECT_EQ(lines[2], "Date: " + fp::mail::MailDate(msg.m_tDate));
        // The line above compares MailDate with itself, so the zone is checked here against fixed
        // text.
        EXPECT_EQ(lines[2].substr(lines[2].size() - 6), " +0000");
        EXPECT_EQ(lines[3], c.subjectLine);
        EXPECT_EQ(lines[4], "X-Mailer: QX Mail");
        EXPECT_EQ(lines[5], "MIME-Version: 1.0");
        EXPECT_EQ(lines[6], "Content-Type: multipart/mixed; boundary=QX_MAIL_PaRt_BoUnDaRy_05151998");
        EXPECT_EQ(lines[7], "");
    }
}

TEST(MailMsg, DateIsInTheMailFormWithTheZoneOffset)
{
    // One hour ahead of UTC in winter and two in summer, with the changes on the last Sundays of
    // March and October.
    const TimeZone rome("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(fp::mail::MailDate(1797498000), "Thu, 17 Dec 2026 10:00:00 +0100");
    // In UTC this moment is still 22:05:09 on 1 July, so the weekday and the day must come from
    // local time too. The day keeps its leading zero.
    EXPECT_EQ(fp::mail::MailDate(1782943509), "Thu, 02 Jul 2026 00:05:09 +0200");
    // POSIX counts hours west of Greenwich as positive, so 3:30 means behind UTC: 09:00 becomes
    // 05:30. The half hour checks that the minutes of a negative offset come out as 30 under a
    // single sign.
    const TimeZone west("XYZ3:30");
    EXPECT_EQ(fp::mail::MailDate(1797498000), "Thu, 17 Dec 2026 05:30:00 -0330");
}

TEST(MailMsg, LongSubjectIsSplitIntoEncodedWordsOfWholeCharacters)
{
    // Each repetition is 25 bytes in UTF-8, 100 in all. A word of at most 75 characters loses 12
    // to its frame, and the remaining 63 hold 60 of Base64, or 45 bytes, so 100 bytes need three
    // words.
    const std::string subject = Repeat("Perché non è già qui? ", 4);
    const std::string words = fp::mail::HeaderWord(subject);
    std::string decoded;
    size_t start = 0;
    int count = 0;
    for (;;) {
        // The last word has no blank after it; find() then gives npos, which min() turns into the
        // end of the text.
        const size_t end = std::min(words.find(' ', start), words.size());
        const std::string word = words.substr(start, end - start);
        SCOPED_TRACE(word);
        EXPECT_LE(word.size(), 75u);
        ASSERT_EQ(word.substr(0, 10), "=?UTF-8?B?");
        ASSERT_EQ(word.substr(word.size() - 2), "?=");
        std::vector<BYTE> bytes;
        CBase64Coder coder;
        // The 12 are the ten characters of the prefix and the two of the suffix.
        ASSERT_GT(coder.Decode(word.substr(10, word.size() - 12), bytes), 0);
        const std::string piece(bytes.begin(), bytes.end());
        // Each word starts at a character, not inside one.
        EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80);
        decoded += piece;
        ++count;
        if (end == words.size()) break;
        // The blank between two words only separates them and is no part of the subject, whose own
        // blanks are inside the encoded text.
        start = end + 1;
    }
    EXPECT_EQ(decoded, subject);
    EXPECT_EQ(count, 3);
}

struct Attachment
{
    // An empty name stands for a file that is never created; the message then gets a path to
    // nothing.
    std::string name;
    std::string bytes;
};

TEST(MimeMailMsg, BodyBytes)
{
    // 70 + 1 + 29 = 100 characters, with its only blank where the break must fall.
    const std::string line100 = Repeat("a", 70) + " " + Repeat("b", 29);
    struct Case
    {
        const char* what;
        std::string body;
        std::vector<Attachment> files;
        std::string expected; // "@" stands for the folder of the files
    };
    // Base64 lines are 72 characters, or 54 bytes of the file. A line break follows each full
    // line, and two more close the part. So 108 bytes give two full lines and three breaks in a
    // row, 10 bytes give one short line and two breaks, and an empty file gives the two breaks
    // alone. The text part exists only if something is left after trimming, and it changes to
    // quoted-printable with a charset once it holds a character that is not ASCII.
    const Case cases[] = {
        {"text only",
         "Ciao,\r\necco le foto.",
         {},
         kPreamble + kBoundary + "\r\n" + kTextHeader + "Ciao,\r\necco le foto.\r\n" + kBoundary + "--\r\n"},
        {"nothing", "", {}, kPreamble + kBoundary + "--\r\n"},
        {"blanks around the text are dropped",
         " \t\r\nCiao\r\n\r\n",
         {},
         kPreamble + kBoundary + "\r\n" + kTextHeader + "Ciao\r\n" + kBoundary + "--\r\n"},
        {"one attachment, no text",
         "",
         {{"P1.JPG", "0123456789"}},
         kPreamble + kBoundary + "\r\n" + FileHeader("P1.JPG") + "MDEyMzQ1Njc4OQ==\r\n\r\n" + kBoundary +
             "--\r\n"},
        {"text and two attachments",
         "Ciao",
         {{"A.jpg", Repeat("A", 108)}, {"B.jpg", "0123456789"}},
         kPreamble + kBoundary + "\r\n" + kTextHeader + "Ciao\r\n" + kBoundary + "\r\n" +
             FileHeader("A.jpg") + Repeat("QUFB", 18) + "\r\n" + Repeat("QUFB", 18) + "\r\n\r\n\r\n" +
             kBoundary + "\r\n" + FileHeader("B.jpg") + "MDEyMzQ1Njc4OQ==\r\n\r\n" + kBoundary + "--\r\n"},
        {"an empty file",
         "",
         {{"E.txt", ""}},
         kPreamble + kBoundary + "\r\n" + FileHeader("E.txt") + "\r\n\r\n" + kBoundary + "--\r\n"},
        {"a missing file leaves its boundary only",
         "",
         {{"", ""}},
         kPreamble + kBoundary + "\r\n" + kBoundary + "--\r\n"},
        {"a long line breaks at its last blank",
         line100,
         {},
         kPreamble + kBoundary + "\r\n" + kTextHeader + Repeat("a", 70) + "\r\n" + Repeat("b", 29) + "\r\n" +
             kBoundary + "--\r\n"},
        {"text that is not ASCII",
         "Caffè = 2€",
         {},
         kPreamble + kBoundary +
             "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: "
             "quoted-printable\r\n\r\n"
             "Caff=C3=A8 =3D 2=E2=82=AC\r\n" +
             kBoundary + "--\r\n"},
        {"a file name that is no token is quoted",
         "",
         {{"Report 2026-12-17.txt", "x"}},
         kPreamble + kBoundary + "\r\n" + FileHeader("\"Report 2026-12-17.txt\"") + "eA==\r\n\r\n" +
             kBoundary + "--\r\n"},
        {"a file name that is not ASCII",
         "",
         {{"Caffè.jpg", "x"}},
         kPreamble + kBoundary +
             "\r\nContent-Type: application/octet-stream; file*=UTF-8''Caff%C3%A8.jpg\r\n"
             "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
             "filename*=UTF-8''Caff%C3%A8.jpg\r\n\r\neA==\r\n\r\n" +
             kBoundary + "--\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        CMimeMailMsg msg;
        msg.m_strBody = c.body;
        msg.AddRecipient("a@x.it", "");
        for (const Attachment& file : c.files) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before BuildMessage reads it. Binary mode keeps the bytes as given.
            if (!file.name.empty()) std::ofstream(folder.Path() + file.name, std::ios::binary) << file.bytes;
            const std::string path =
                file.name.empty() ? folder.Path() + "missing.jpg" : folder.Path() + file.name;
            // Adding a part succeeds even for the missing file. Its absence shows only in the
            // built body, and BuildMessage still reports success.
            EXPECT_TRUE(msg.AddPart(path, MimeFile, "", 4, 1));
        }
        ASSERT_TRUE(msg.BuildMessage());
        EXPECT_EQ(msg.m_strBody, c.expected);
    }
}

// A path that exists but is a folder is treated like a missing file: the delimiter is written,
// with no part header or data after it.
TEST(MimeMailMsg, AFolderIsNoAttachment)
{
    TempFolder folder;
    CMimeMailMsg msg;
    msg.AddPart(folder.Path(), MimeFile, "", 4, 1);
    msg.BuildMessage();
    EXPECT_EQ(msg.m_strBody, kPreamble + kBoundary + "\r\n" + kBoundary + "--\r\n");
}

TEST(MimeMailMsg, RegistryFindsTheFirstAgentOfACode)
{
    const CMimeMailMsg first;
    CMimePartAgent* text = g_mimeAgentRegistry.FindAgent(MimeText);
    CMimePartAgent* file = g_mimeAgentRegistry.FindAgent(MimeFile);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(text->GetContentType(), "text/plain");
    EXPECT_EQ(file->GetContentType(), "application/octet-stream");
    // Making another message must not change which agent a code finds, so the pointers taken
    // before stay the answer.
    const CMimeMailMsg second;
    EXPECT_EQ(g_mimeAgentRegistry.FindAgent(MimeText), text);
    EXPECT_EQ(g_mimeAgentRegistry.FindAgent(2), nullptr);
    // Registering null must be harmless; getting past this call is the whole check.
    g_mimeAgentRegistry.Register(nullptr);
}

TEST(TextPartAgent, WrapTextBreaksAtTheLastBlankOfALineTooLong)
{
    const std::string x60 = Repeat("x", 60);
    struct Case
    {
        std::string text;
        int width;
        std::string expected;
    };
    // With width 76 the first line may have 77 characters (70 + 1 + 6), and one more breaks it.
    // After a CR LF the limit is two lower: 75 characters (70 + 1 + 4) stay whole and 76 break.
    // The last case breaks with three blanks before the second word, and all three are dropped.
    const Case cases[] = {
        // The first line breaks when its character at width + 1 is reached.
        {Repeat("a", 70) + " " + Repeat("b", 29), 76, Repeat("a", 70) + "\r\n" + Repeat("b", 29)},
        {Repeat("a", 70) + " " + Repeat("b", 6), 76, Repeat("a", 70) + " " + Repeat("b", 6)},
        {Repeat("a", 70) + " " + Repeat("b", 7), 76, Repeat("a", 70) + "\r\n" + Repeat("b", 7)},
        // Without a blank a line stays whole.
        {Repeat("c", 100), 76, Repeat("c", 100)},
        // A short line is never broken because a later one is too long; after a CR LF a line breaks at its
        // character width - 1.
        {"Ciao\r\n" + x60 + " " + Repeat("y", 39), 76, "Ciao\r\n" + x60 + "\r\n" + Repeat("y", 39)},
        {"Ciao\r\n" + Repeat("x", 70) + " " + Repeat("y", 4), 76, "Ciao\r\n" + Repeat("x", 70) + " yyyy"},
        {"Ciao\r\n" + Repeat("x", 70) + " " + Repeat("y", 5), 76, "Ciao\r\n" + Repeat("x", 70) + "\r\nyyyyy"},
        // The blanks at a break go.
        {"aaaa   bbbb", 6, "aaaa\r\nbbbb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTextPartAgent::WrapText(c.text, c.width), c.expected);
    }
}

TEST(Base64Coder, EncodesAndDecodesTheStandardAlphabet)
{
    // One byte left over gives two characters and "==", two give three and "=". The bytes FF FE FD
    // reach the end of the alphabet and catch a mix-up of signed characters. The last entry states
    // its length because it begins with a NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\xFD", "//79"},
        {std::string("\0\x10", 2), "ABA="},
    };
    EXPECT_EQ(g_strBase64Alphabet.size(), 64u);
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        CBase64Coder coder;
        EXPECT_EQ(coder.Encode(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())),
                  text);
        std::vector<BYTE> decoded;
        // Decode returns the number of bytes. For empty text that is 0, the same value a refused
        // text gives, so 0 alone does not tell the two apart.
        EXPECT_EQ(coder.Decode(text, decoded), static_cast<int>(bytes.size()));
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), bytes);
    }
}

TEST(Base64Coder, DecodeStopsAtACharacterOutsideTheAlphabet)
{
    CBase64Coder coder;
    // The 7 is a marker: if it is still there at the end, a refused text left the output
    // untouched, even though "Zm9v" before the '!' is a valid group.
    std::vector<BYTE> decoded{7};
    EXPECT_EQ(coder.Decode("Zm9v!", decoded), 0);
    // 0xC1 is no 'A', whatever its low seven bits.
    EXPECT_EQ(coder.Decode("Zm9\xC1", decoded), 0);
    EXPECT_EQ(decoded, std::vector<BYTE>{7});
}

TEST(MailText, QuotedPrintableKeepsLinesWithinSeventySixCharacters)
{
    // 80 bytes that each take three characters, and a blank at the end of the line.
    const std::vector<std::string> lines =
        Lines(fp::mail::QuotedPrintable(Repeat("è", 40) + " \r\nfine \t\r\n"));
    // 25 escapes of three characters and the soft break "=" make exactly 76. An escape is never
    // cut, but a two-byte character may be: =C3 ends the first line and =A8 begins the second.
    // Only a blank or tab right before a line end is escaped, so "fine" keeps its blank and the
    // tab after it becomes =09.
    const std::vector<std::string> expected = {
        Repeat("=C3=A8", 12) + "=C3=", "=A8" + Repeat("=C3=A8", 12) + "=",
        Repeat("=C3=A8", 12) + "=C3=", "=A8=C3=A8=C3=A8=20", "fine =09"};
    EXPECT_EQ(lines, expected);
}

} // namespace
