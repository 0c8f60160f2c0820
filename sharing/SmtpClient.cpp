#include "sharing/SmtpClient.h"

#include "sharing/MailMsg.h"
#include "sharing/MailText.h"

#include <new>
#include <unistd.h>

const SmtpReply g_smtpReplies[4] = {
    {250, "SMTP server error"},
    {220, "SMTP server not available"},
    {354, "SMTP server not ready for data"},
    {221, "SMTP server didn't terminate session"},
};

namespace {

constexpr size_t kReplyBufferSize = 1024;
// A server that sends more than this without ending its reply is not an SMTP server.
constexpr size_t kMaxReplySize = 64 * 1024;
constexpr size_t kMaxHostName = 80;

std::string LocalHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return std::string(name).substr(0, kMaxHostName);
}

// A reply line is followed by another of the same reply when a '-' follows its code.
bool IsContinuationLine(const std::string& line)
{
    return line.size() >= 4 && line[3] == '-';
}

// The number that the first three characters of the line begin with; 0 when they begin with none.
int ReplyCode(const std::string& line)
{
    int code = 0;
    for (size_t i = 0; i < 3 && i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        code = code * 10 + (line[i] - '0');
    return code;
}

} // namespace

CSmtpClient::CSmtpClient(const std::string& strServer, int nPort)
    : m_strLastError("OK"), m_nPort(nPort), m_strServer(strServer)
{
}

CSmtpClient::~CSmtpClient()
{
    Disconnect();
    m_socket.Close();
}

void CSmtpClient::SetServer(const char* pszServer, int nPort)
{
    if (pszServer == nullptr) return;
    m_strServer = pszServer;
    m_nPort = nPort;
}

void CSmtpClient::SetTimeouts(unsigned nConnectMs, unsigned nReplyMs)
{
    m_nConnectTimeoutMs = nConnectMs;
    m_nReplyTimeoutMs = nReplyMs;
}

BOOL CSmtpClient::CheckReply(int nIndex)
{
    // 1. One whole reply: its lines up to the one that does not announce another. Replies split over
    // several receives are joined; what follows a reply is kept for the next check.
    std::string last;
    for (;;) {
        size_t start = 0;
        size_t end;
        bool complete = false;
        while ((end = m_strPending.find('\n', start)) != std::string::npos) {
            last = m_strPending.substr(start, end + 1 - start);
            start = end + 1;
            if (!IsContinuationLine(last)) {
                complete = true;
                break;
            }
        }
        if (complete) {
            m_strPending.erase(0, start);
            break;
        }
        const long n = m_pReplyBuffer && m_strPending.size() <= kMaxReplySize
                           ? m_socket.Receive(m_pReplyBuffer.get(), kReplyBufferSize, m_nReplyTimeoutMs)
                           : -1;
        // A closed connection ends the reply as an error does.
        if (n <= 0) {
            m_strLastError = "Socket Error";
            return FALSE;
        }
        m_strPending.append(m_pReplyBuffer.get(), static_cast<size_t>(n));
    }
    // 2. The code against the expected one.
    const int code = ReplyCode(last);
    if (code == g_smtpReplies[nIndex].nExpectedCode) return TRUE;
    // 3. Otherwise the code and the row's text.
    m_strLastError = std::to_string(code) + ":" + g_smtpReplies[nIndex].pszErrorText;
    return FALSE;
}

BOOL CSmtpClient::Connect()
{
    // 1. Once is enough.
    if (m_bConnected) return TRUE;
    // 2. The reply buffer.
    m_pReplyBuffer.reset(new (std::nothrow) char[kReplyBufferSize]);
    if (!m_pReplyBuffer) {
        m_strLastError = "Not enough memory";
        return FALSE;
    }
    // 3. and 4. The socket and the connection.
    switch (m_socket.Connect(m_strServer, m_nPort, m_nConnectTimeoutMs)) {
    case TcpClientSocket::ConnectResult::Connected:
        break;
    case TcpClientSocket::ConnectResult::NoSocket:
        m_strLastError = "Unable to create the socket.";
        EndConnection();
        return FALSE;
    case TcpClientSocket::ConnectResult::NoConnection:
        m_strLastError = "Unable to connect to server";
        EndConnection();
        return FALSE;
    }
    // 5. The greeting.
    if (!CheckReply(SmtpCheckGreeting)) {
        m_strLastError = "Server didn't respond.";
        EndConnection();
        return FALSE;
    }
    // 6. and 7. HELO.
    Send("HELO " + LocalHostName() + "\r\n");
    if (!CheckReply(SmtpCheckOk)) {
        EndConnection();
        return FALSE;
    }
    // 8. Connected.
    m_bConnected = TRUE;
    return TRUE;
}

BOOL CSmtpClient::SendMail(CMailMsg& msg)
{
    if (!m_bConnected) {
        m_strLastError = "Must be connected";
        return FALSE;
    }
    return PrepareMessage(msg) && TransmitMessage(msg);
}

BOOL CSmtpClient::PrepareMessage(CMailMsg& msg)
{
    // A recipient without an address is no recipient.
    bool any = false;
    std::string address, name;
    for (int i = 0; msg.GetRecipient(i, address, name); ++i)
        any = any || !address.empty();
    if (!any) {
        m_strLastError = "No Recipients";
        return FALSE;
    }
    return msg.BuildMessage();
}

BOOL CSmtpClient::TransmitMessage(CMailMsg& msg)
{
    // 1. Only over a connection.
    if (!m_bConnected) {
        m_strLastError = "Must be connected";
        return FALSE;
    }
    // 2. The sender.
    Send("MAIL From: <" + fp::mail::OneLine(msg.m_strSender) + ">\r\n");
    if (!CheckReply(SmtpCheckOk)) return FALSE;
    // 3. Each recipient; a refused one leaves only its reply as the last error.
    std::string address, name;
    for (int i = 0; msg.GetRecipient(i, address, name); ++i) {
        if (address.empty()) continue;
        Send("RCPT TO: <" + address + ">\r\n");
        CheckReply(SmtpCheckOk);
    }
    // 4. DATA.
    Send("DATA\r\n");
    if (!CheckReply(SmtpCheckData)) return FALSE;
    // 5. The header with its empty line, the body, the end of the data.
    Send(msg.m_strHeader);
    Send(EscapeBody(msg.m_strBody));
    Send("\r\n.\r\n");
    // 6. The server's answer decides.
    return CheckReply(SmtpCheckOk);
}

BOOL CSmtpClient::Disconnect()
{
    if (!m_bConnected) return TRUE;
    Send("QUIT\r\n");
    const BOOL bOk = CheckReply(SmtpCheckQuit);
    EndConnection();
    m_bConnected = FALSE;
    return bOk;
}

std::string CSmtpClient::EscapeBody(const std::string& strBody)
{
    // Every line that begins with a period gets one more, so no line of the body can end the data. Every
    // line break goes out as CR LF: a lone CR or LF is a line end to some servers, and a period after it
    // would end the data there.
    std::string escaped;
    escaped.reserve(strBody.size() + strBody.size() / 64 + 2);
    bool lineStart = true;
    for (size_t i = 0; i < strBody.size(); ++i) {
        const char c = strBody[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < strBody.size() && strBody[i + 1] == '\n') ++i;
            escaped += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.') escaped += '.';
        escaped += c;
        lineStart = false;
    }
    return escaped;
}

void CSmtpClient::Send(const std::string& strText)
{
    // The result is not needed: a broken connection shows in the next reply.
    m_socket.Send(strText, m_nReplyTimeoutMs);
}

void CSmtpClient::EndConnection()
{
    m_socket.Close();
    m_pReplyBuffer.reset();
    m_strPending.clear();
}
