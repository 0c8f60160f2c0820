#pragma once
// CMailMsg: a plain mail message. The caller sets the sender, the subject and the body, adds the recipients,
// and has the message built: the header lines, each ending in CR LF, and the finished body.
#include "platform/win/WinTypes.h"

#include <ctime>
#include <string>
#include <vector>

struct MailRecipient
{
    std::string strAddress;
    std::string strName;
};

class CMailMsg
{
public:
    CMailMsg();
    virtual ~CMailMsg() = default;

    // FALSE, with nothing added, for an address that holds CR, LF or NUL: it would end the SMTP command
    // that carries it.
    BOOL AddRecipient(const std::string& strAddress, const std::string& strName);
    BOOL GetRecipient(int nIndex, std::string& strAddress, std::string& strName) const;
    int GetRecipientCount() const;
    // Entries split at ';', each "address" or "name <address>"; FALSE at the first entry that cannot be read,
    // which with the entries after it is not added.
    BOOL ParseRecipientList(const std::string& strText);

    BOOL BuildMessage();
    void SetCharsPerLine(int n) { m_nCharsPerLine = n; }
    int GetCharsPerLine() const { return m_nCharsPerLine; }

    std::string m_strSender;
    std::string m_strSubject;
    std::string m_strMailer;
    std::string m_strHeader;
    std::time_t m_tDate = 0;
    std::string m_strBody;

protected:
    virtual void AddHeaderFields();
    virtual void FinishBody();
    virtual void EndHeader();
    virtual void ClearHeader();
    // The line on one line whatever it holds, and CR LF.
    virtual void AppendHeaderLine(const std::string& strLine);

    int m_nCharsPerLine;
    std::vector<MailRecipient> m_recipients;
};

// The text ends in CR LF.
bool EndsInLineBreak(const std::string& strText);
