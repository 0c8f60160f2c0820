// A built message read back by an independent MIME parser (Python's email package): the structure, the
// encoded subject and names, the text and every attachment come back as they went in.
#include "sharing/MimeMailMsg.h"

#include "platform/testing/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

// Prints the subject, the recipients and, per part, its type, file name and content in hexadecimal.
const char* const kReader = R"(
import sys, email, email.policy
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
print('subject', msg['subject'])
for a in msg['to'].addresses:
    print('to', a.display_name, a.addr_spec)
print('defects', len(msg.defects))
for part in msg.iter_parts():
    print('part', part.get_content_type(), part.get_filename(), len(part.defects))
    print(part.get_payload(decode=True).hex())
)";

// Writes two lowercase digits per byte, high half first, so the byte 0x0D gives "0d". This is the
// form that bytes.hex() prints in the reader script, which lets the two sides be compared as text.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type matters: where char is signed, a byte such as 0xC3 would be negative and c
    // >> 4 would index before the digits.
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

TEST(MailRoundTrip, AnIndependentParserReadsBackEveryPart)
{
    if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3 to read the message back";
    TempFolder folder;
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(53);
    std::string photo(1000, '\0');
    for (char& c : photo)
        c = static_cast<char>(random());
    const std::string report = "\"2026-12-17\",\"ROSSI\",12,3,\"10x15\"\r\n";
    std::ofstream(folder.Path() + "Caffè foto.jpg", std::ios::binary) << photo;
    std::ofstream(folder.Path() + "Report 2026-12-17.txt", std::ios::binary) << report;

    CMimeMailMsg msg;
    msg.m_strSender = "foto@shop.it";
    msg.m_strSubject = "Le foto del Caffè";
    msg.m_strBody = "Buongiorno,\r\necco le foto già pronte.\r\n.\r\nA presto";
    msg.ParseRecipientList("Caffè Rossi <a1@x.it>;a2@x.it");
    msg.AddPart(folder.Path() + "Caffè foto.jpg", MimeFile, "", 4, 1);
    msg.AddPart(folder.Path() + "Report 2026-12-17.txt", MimeFile, "", 4, 1);
    ASSERT_TRUE(msg.BuildMessage());
    const std::string file = folder.Path() + "mail.eml";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(file, std::ios::binary) << msg.m_strHeader << msg.m_strBody;

    QProcess reader;
    reader.start("/usr/bin/python3", {"-c", kReader, QString::fromStdString(file)});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    // The last newline of the output would otherwise leave an empty entry at the end of the list.
    const QStringList lines =
        QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        "subject Le foto del Caffè",
        "to Caffè Rossi a1@x.it",
        "to  a2@x.it",
        "defects 0",
        "part text/plain None 0",
        QString::fromStdString(Hex("Buongiorno,\r\necco le foto già pronte.\r\n.\r\nA presto")),
        "part application/octet-stream Caffè foto.jpg 0",
        QString::fromStdString(Hex(photo)),
        "part application/octet-stream Report 2026-12-17.txt 0",
        QString::fromStdString(Hex(report)),
    };
    // Comparing whole lists also fixes the order of the parts and rules out an additional one.
    EXPECT_EQ(lines, expected);
}

} // namespace
