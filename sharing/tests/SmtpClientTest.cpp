// The SMTP client against a scripted server on this computer: the dialogue of a mailing, each reply the
// client checks, servers that close or go silent, and the data that reaches the server.
#include "sharing/SmtpClient.h"
#include "platform/testing/TempFolder.h"
#include "sharing/MimeMailMsg.h"
#include "testing/ScriptedSmtpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Short enough for a test, long enough for a loaded machine.
constexpr unsigned kShortReplyMs = 1000;

using Script = ScriptedSmtpServer::Script;

Script Greeting(std::vector<std::string> chunks)
{
    Script script;
    script.greeting = std::move(chunks);
    return script;
}

Script Code(const std::string& verb, int code)
{
    Script script;
    script.codes[verb] = code;
    return script;
}

Script CloseAfter(const std::string& verb, Script script = {})
{
    script.closeAfter = verb;
    return script;
}

Script SilentAfter(const std::string& verb)
{
    Script script;
    script.silentAfter = verb;
    return script;
}

void Fill(CMailMsg& msg, const std::string& recipients, const std::string& body)
{
    msg.m_strSender = "foto@shop.it";
    msg.m_strSubject = "Le foto";
    msg.m_strBody = body;
    msg.ParseRecipientList(recipients);
}

// A server that plays the script, a message to the recipients, and a client of that server.
struct Mailing
{
    explicit Mailing(Script script, const std::string& recipients = "a1@x.it")
        : server(std::move(script)), client("127.0.0.1", server.Port())
    {
        Fill(msg, recipients, "Ciao");
    }

    ScriptedSmtpServer server;
    CMimeMailMsg msg;
    CSmtpClient client;
};

// A TCP socket bound to a free port of this computer, and that port.
int BoundLoopbackSocket(sockaddr_in& address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    return fd;
}

// A port of this computer where nobody listens.
int ClosedPort()
{
    sockaddr_in address;
    ::close(BoundLoopbackSocket(address));
    return ntohs(address.sin_port);
}

TEST(SmtpClient, MailsAMessageWithTheWholeDialogue)
{
    ScriptedSmtpServer server(Script{});
    CMimeMailMsg msg;
    Fill(msg, "Shop Desk <a1@x.it>;a2@x.it", "Ciao");
    {
        CSmtpClient client("127.0.0.1", server.Port());
        EXPECT_EQ(client.GetServer(), "127.0.0.1");
        EXPECT_EQ(client.GetPort(), server.Port());
        ASSERT_TRUE(client.Connect());
        EXPECT_TRUE(client.Connect()); // once connected, nothing more is said
        EXPECT_TRUE(client.SendMail(msg));
        EXPECT_EQ(client.GetLastErrorText(), "OK");
        // The destructor says goodbye.
    }
    const std::vector<std::string> commands = server.Commands();
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0].rfind("HELO ", 0), 0u);
    EXPECT_LE(commands[0].size(), 5u + 80u);
    EXPECT_EQ(commands[1], "MAIL From: <foto@shop.it>");
    EXPECT_EQ(commands[2], "RCPT TO: <a1@x.it>");
    EXPECT_EQ(commands[3], "RCPT TO: <a2@x.it>");
    EXPECT_EQ(commands[4], "DATA");
    EXPECT_EQ(commands[5], "QUIT");
    // The header with its empty line, the body, and the empty line before the final period.
    EXPECT_EQ(server.Messages(), std::vector<std::string>{msg.m_strHeader + msg.m_strBody + "\r\n"});
    EXPECT_TRUE(server.Problems().empty()) << server.Problems().front();
}

TEST(SmtpClient, EachReplyThatFailsItsCheckGivesItsError)
{
    struct Case
    {
        const char* what;
        Script script;
        BOOL connected, sent, disconnected;
        std::string lastError;
    };
    const Case cases[] = {
        {"greeting 554", Greeting({"554 5.3.2 No service\r\n"}), FALSE, FALSE, TRUE,
         "Server didn't respond."},
        {"greeting without a code", Greeting({"hello\r\n"}), FALSE, FALSE, TRUE, "Server didn't respond."},
        {"HELO 501", Code("HELO", 501), FALSE, FALSE, TRUE, "501:SMTP server error"},
        {"MAIL 451", Code("MAIL", 451), TRUE, FALSE, TRUE, "451:SMTP server error"},
        {"DATA 554", Code("DATA", 554), TRUE, FALSE, TRUE, "554:SMTP server not ready for data"},
        {"end of data 552", Code("END", 552), TRUE, FALSE, TRUE, "552:SMTP server error"},
        {"QUIT 500", Code("QUIT", 500), TRUE, TRUE, FALSE, "500:SMTP server didn't terminate session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mailing mailing(c.script);
        auto& [server, msg, client] = mailing;
        const BOOL connected = client.Connect();
        const BOOL sent = connected && client.SendMail(msg);
        const BOOL disconnected = client.Disconnect();
        EXPECT_EQ(connected, c.connected);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(disconnected, c.disconnected);
        EXPECT_EQ(client.GetLastErrorText(), c.lastError);
        // A client that failed to connect says nothing more; one that did ends with QUIT.
        const std::vector<std::string> commands = server.Commands();
        ASSERT_FALSE(commands.empty() && c.connected);
        if (c.connected) {
            EXPECT_EQ(commands.back(), "QUIT");
        } else {
            EXPECT_LE(commands.size(), 1u);
        }
        EXPECT_TRUE(server.Problems().empty()) << server.Problems().front();
    }
}

TEST(SmtpClient, ARefusedRecipientDoesNotStopTheMail)
{
    Script script;
    script.refusedRecipients = {"a1@x.it"};
    Mailing mailing(script, "a1@x.it;a2@x.it");
    auto& [server, msg, client] = mailing;
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.SendMail(msg));
    EXPECT_EQ(client.GetLastErrorText(), "550:SMTP server error");
    EXPECT_TRUE(client.Disconnect());
    EXPECT_EQ(server.Messages().size(), 1u);
}

TEST(SmtpClient, AMessageWithoutAnAddressIsNotSent)
{
    for (const std::string recipients : {"", ";"}) {
        SCOPED_TRACE(recipients);
        ScriptedSmtpServer server(Script{});
        CMimeMailMsg msg;
        Fill(msg, recipients, "Ciao");
        ASSERT_GE(msg.GetRecipientCount(), 1); // kept in the list, with empty addresses
        CSmtpClient client("127.0.0.1", server.Port());
        ASSERT_TRUE(client.Connect());
        EXPECT_FALSE(client.SendMail(msg));
        EXPECT_EQ(client.GetLastErrorText(), "No Recipients");
        EXPECT_TRUE(client.Disconnect());
        const std::vector<std::string> commands = server.Commands();
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(commands[1], "QUIT");
    }
}

TEST(SmtpClient, WithoutAConnectionNothingIsSaid)
{
    CMimeMailMsg msg;
    Fill(msg, "a1@x.it", "Ciao");
    CSmtpClient client("127.0.0.1", ClosedPort());
    EXPECT_EQ(client.GetLastErrorText(), "OK");
    EXPECT_FALSE(client.SendMail(msg));
    EXPECT_EQ(client.GetLastErrorText(), "Must be connected");
    EXPECT_TRUE(client.Disconnect());
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.GetLastErrorText(), "Unable to connect to server");
    // A failed connection can be tried again, here on a server that answers.
    ScriptedSmtpServer server(Script{});
    client.SetServer(nullptr, 1);
    EXPECT_EQ(client.GetServer(), "127.0.0.1");
    client.SetServer("127.0.0.1", server.Port());
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.SendMail(msg));
}

TEST(SmtpClient, AServerThatDoesNotTakeTheConnectionFailsAfterTheConnectTimeOut)
{
    // A listener that never accepts, with its one place in the queue taken: the system drops further SYNs.
    sockaddr_in address;
    const int listener = BoundLoopbackSocket(address);
    ASSERT_EQ(::listen(listener, 0), 0);
    const int queued = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    CSmtpClient client("127.0.0.1", ntohs(address.sin_port));
    client.SetTimeouts(kShortReplyMs, kShortReplyMs);
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.GetLastErrorText(), "Unable to connect to server");
    ::close(queued);
    ::close(listener);
}

TEST(SmtpClient, AServerThatClosesEarlyFailsTheStepAsASocketError)
{
    struct Case
    {
        const char* what;
        Script script;
        BOOL connected, sent;
        std::string lastError;
    };
    const Case cases[] = {
        {"before the greeting", CloseAfter("GREETING", Greeting({})), FALSE, FALSE, "Server didn't respond."},
        {"after the greeting", CloseAfter("GREETING"), FALSE, FALSE, "Socket Error"},
        {"after MAIL", CloseAfter("MAIL"), TRUE, FALSE, "Socket Error"},
        {"after the data", CloseAfter("END"), TRUE, FALSE, "Socket Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mailing mailing(c.script);
        auto& [server, msg, client] = mailing;
        const BOOL connected = client.Connect();
        // Writing to the closed connection must not end the process.
        const BOOL sent = connected && client.SendMail(msg);
        EXPECT_EQ(connected, c.connected);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(client.GetLastErrorText(), c.lastError);
        EXPECT_EQ(client.Disconnect(), !connected);
        EXPECT_EQ(client.GetLastErrorText(), c.lastError);
    }
}

TEST(SmtpClient, ASilentServerFailsTheStepAfterTheTimeOut)
{
    struct Case
    {
        const char* what;
        Script script;
        BOOL connected;
        std::string lastError;
    };
    const Case cases[] = {
        {"no greeting", Greeting({}), FALSE, "Server didn't respond."},
        {"no answer to DATA", SilentAfter("DATA"), TRUE, "Socket Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mailing mailing(c.script);
        auto& [server, msg, client] = mailing;
        client.SetTimeouts(CSmtpClient::kConnectTimeoutMs, kShortReplyMs);
        EXPECT_EQ(client.Connect(), c.connected);
        if (c.connected) {
            EXPECT_FALSE(client.SendMail(msg));
        }
        EXPECT_EQ(client.GetLastErrorText(), c.lastError);
        EXPECT_EQ(client.Disconnect(), !c.connected);
    }
}

TEST(SmtpClient, ALargeMessageOverASlowLineIsNotCutOffByTheTimeOut)
{
    // Longer in all than the time-out, though the server never stops taking bytes for that long.
    TempFolder folder;
    std::string photo(4 << 20, '\0');
    std::mt19937 random(53);
    for (char& c : photo)
        c = static_cast<char>(random());
    std::ofstream(folder.Path() + "P1.JPG", std::ios::binary) << photo;
    // The line carries 64 KiB every 60 ms, about five seconds for the whole; the time-out of three seconds
    // leaves room for a busy machine that stalls the server's thread now and then.
    Script slow;
    slow.dataPauseMs = 60;
    ScriptedSmtpServer server(slow);
    CMimeMailMsg msg;
    Fill(msg, "a1@x.it", "Ciao");
    msg.AddPart(folder.Path() + "P1.JPG", MimeFile, "", 4, 1);
    CSmtpClient client("127.0.0.1", server.Port());
    client.SetTimeouts(CSmtpClient::kConnectTimeoutMs, 3 * kShortReplyMs);
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.SendMail(msg));
    EXPECT_TRUE(client.Disconnect());
    const std::vector<std::string> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], msg.m_strHeader + msg.m_strBody + "\r\n");
}

TEST(SmtpClient, AMultiLineGreetingSplitOverSeveralReceivesIsOneReply)
{
    ScriptedSmtpServer server(
        Greeting({"220-relay.test ESMTP\r\n220-", "no unsolicited mail\r\n", "220 ready\r\n"}));
    CMimeMailMsg msg;
    Fill(msg, "a1@x.it", "Ciao");
    CSmtpClient client("127.0.0.1", server.Port());
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.SendMail(msg));
    EXPECT_TRUE(client.Disconnect());
    EXPECT_EQ(server.Messages().size(), 1u);
    EXPECT_TRUE(server.Problems().empty()) << server.Problems().front();
}

TEST(SmtpClient, BodyLinesThatBeginWithAPeriodCannotEndTheData)
{
    ScriptedSmtpServer server(Script{});
    CMailMsg first; // a plain message: its body is sent as it stands, first line included
    Fill(first, "a1@x.it", ".inizio\r\n.hidden\r\n.\r\nfine");
    CMailMsg second;
    // Lone line ends go out as CR LF, so the period after them is doubled too.
    Fill(second, "a1@x.it", "uno\n.\r\ndue\r.\rtre");
    CSmtpClient client("127.0.0.1", server.Port());
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.SendMail(first));
    EXPECT_TRUE(client.SendMail(second));
    EXPECT_TRUE(client.Disconnect());
    const std::string received = server.Received();
    EXPECT_NE(received.find(first.m_strHeader + "..inizio\r\n..hidden\r\n..\r\nfine\r\n\r\n.\r\n"),
              std::string::npos);
    EXPECT_NE(received.find(second.m_strHeader + "uno\r\n..\r\ndue\r\n..\r\ntre\r\n\r\n.\r\n"),
              std::string::npos);
    EXPECT_EQ(server.Messages(),
              (std::vector<std::string>{first.m_strHeader + first.m_strBody + "\r\n",
                                        second.m_strHeader + "uno\r\n.\r\ndue\r\n.\r\ntre\r\n\r\n"}));
    EXPECT_TRUE(server.Problems().empty()) << server.Problems().front();
}

TEST(SmtpClient, OutsideTextNeverBecomesACommandOrAHeaderLine)
{
    ScriptedSmtpServer server(Script{});
    CMimeMailMsg msg;
    // The address with a line break is refused, the name with one stays on the To line.
    Fill(msg, "Desk\r\nBcc: evil@x.it <a3@x.it>;a1@x.it;a2@x.it\r\nDATA", "Ciao");
    msg.m_strSubject = "Foto\r\nBcc: evil@x.it";
    CSmtpClient client("127.0.0.1", server.Port());
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(client.SendMail(msg));
    EXPECT_TRUE(client.Disconnect());
    const std::vector<std::string> commands = server.Commands();
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[2], "RCPT TO: <a3@x.it>");
    EXPECT_EQ(commands[3], "RCPT TO: <a1@x.it>");
    EXPECT_EQ(commands[4], "DATA");
    const std::vector<std::string> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(messages[0].find("\r\nSubject: Foto Bcc: evil@x.it\r\n"), std::string::npos);
    EXPECT_NE(messages[0].find("\r\nTo: Desk Bcc: evil@x.it <a3@x.it>,<a1@x.it>\r\n"), std::string::npos);

    // A sender with a line break stays one malformed command, which the server refuses.
    ScriptedSmtpServer strict(Script{});
    CSmtpClient second("127.0.0.1", strict.Port());
    CMimeMailMsg forged;
    Fill(forged, "a1@x.it", "Ciao");
    forged.m_strSender = "foto@shop.it>\r\nRCPT TO:<evil@x.it";
    ASSERT_TRUE(second.Connect());
    EXPECT_FALSE(second.SendMail(forged));
    EXPECT_EQ(second.GetLastErrorText(), "501:SMTP server error");
    EXPECT_TRUE(second.Disconnect());
    EXPECT_EQ(strict.Commands().size(), 3u);
    EXPECT_EQ(strict.Problems().size(), 1u);
}

} // namespace
