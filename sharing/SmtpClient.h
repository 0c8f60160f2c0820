#pragma once
// CSmtpClient: delivers built mail messages to an SMTP server over one TCP connection, with the dialogue
// greeting, HELO, MAIL, RCPT, DATA and QUIT. Every step that fails leaves its reason in the last error.
#include "platform/socket/TcpClientSocket.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>

class CMailMsg;

struct SmtpReply
{
    int nExpectedCode;
    const char* pszErrorText;
};

// Indexed by the check number of CSmtpClient::CheckReply.
extern const SmtpReply g_smtpReplies[4];

enum SmtpCheck
{
    SmtpCheckOk = 0,       // 250
    SmtpCheckGreeting = 1, // 220
    SmtpCheckData = 2,     // 354
    SmtpCheckQuit = 3,     // 221
};

class CSmtpClient
{
public:
    // A server that does not take the connection within this time, or leaves a reply waiting this long,
    // fails the step.
    static constexpr unsigned kConnectTimeoutMs = 30000;
    static constexpr unsigned kReplyTimeoutMs = 60000;

    CSmtpClient(const std::string& strServer, int nPort);
    virtual ~CSmtpClient();
    CSmtpClient(const CSmtpClient&) = delete;
    CSmtpClient& operator=(const CSmtpClient&) = delete;

    void SetServer(const char* pszServer, int nPort);
    std::string GetServer() const { return m_strServer; }
    int GetPort() const { return m_nPort; }
    std::string GetLastErrorText() const { return m_strLastError; }
    void SetTimeouts(unsigned nConnectMs, unsigned nReplyMs);

    BOOL Connect();
    BOOL SendMail(CMailMsg& msg);
    BOOL Disconnect();

protected:
    virtual BOOL PrepareMessage(CMailMsg& msg);
    virtual BOOL TransmitMessage(CMailMsg& msg);

    BOOL CheckReply(int nIndex);
    static std::string EscapeBody(const std::string& strBody);

private:
    void Send(const std::string& strText);
    void EndConnection();

    std::string m_strLastError;
    BOOL m_bConnected = FALSE;
    int m_nPort;
    std::string m_strServer;
    TcpClientSocket m_socket;
    std::unique_ptr<char[]> m_pReplyBuffer;
    // Bytes received after the reply last checked: they begin the next one.
    std::string m_strPending;
    unsigned m_nConnectTimeoutMs = kConnectTimeoutMs;
    unsigned m_nReplyTimeoutMs = kReplyTimeoutMs;
};
