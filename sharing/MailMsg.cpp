/*
 * Collects the parts of a mail and turns them into header text and a finished body, all in memory.
 * Recipients come in one by one or from a typed list, and both ways pass through AddRecipient,
 * which screens the address. BuildMessage then writes the header afresh from the current fields,
 * so these must be set before it is called.
 */
#include "sharing/MailMsg.h"

#include "platform/win/Strings.h"
#include "sharing/MailText.h"

CMailMsg::CMailMsg() : m_strMailer("QX Mail"), m_nCharsPerLine(76) {}

BOOL CMailMsg::AddRecipient(const std::string& strAddress, const std::string& strName)
{
    // The length 3 is needed: without it the view would end before the NUL.
    if (strAddress.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return FALSE;
    m_recipients.push_back({strAddress, strName});
    return TRUE;
}

BOOL CMailMsg::GetRecipient(int nIndex, std::string& strAddress, std::string& strName) const
{
    if (nIndex < 0 || nIndex >= GetRecipientCount()) return FALSE;
    strAddress = m_recipients[static_cast<size_t>(nIndex)].strAddress;
    strName = m_recipients[static_cast<size_t>(nIndex)].strName;
    return TRUE;
}

int CMailMsg::GetRecipientCount() const
{
    return static_cast<int>(m_recipients.size());
}

BOOL CMailMsg::ParseRecipientList(const std::string& strText)
{
    size_t start = 0;
    for (;;) {
        // The last entry has no ';' after it, and the minimum turns "not found" into the end of
        // the text. An empty text, or one ending in ';', adds a recipient with an empty address.
        const size_t end = std::min(strText.find(';', start), strText.size());
        const std::string entry = strText.substr(start, end - start);
        std::string address = entry;
        std::string name;
        const size_t open = entry.find('<');
        if (open != std::string::npos) {
            const size_t close = entry.find('>');
            // In "Ann <a@x>" the brackets are at 4 and 8, giving the name "Ann " and the address
            // "a@x".
            if (close == std::string::npos || close < open) return FALSE;
            name = entry.substr(0, open);
            address = entry.substr(open + 1, close - open - 1);
        }
        // "a@x; b@y" is typed everywhere: the blank belongs to no address.
        if (!AddRecipient(fp::Trim(address, fp::kSpaceTab), name)) return FALSE;
        if (end == strText.size()) return TRUE;
        start = end + 1;
    }
}

BOOL CMailMsg::BuildMessage()
{
    // Clearing first lets a message be built again without doubling its header.
    ClearHeader();
    AddHeaderFields();
    EndHeader();
    FinishBody();
    return TRUE;
}

void CMailMsg::AddHeaderFields()
{
    AppendHeaderLine("From: " + m_strSender);
    // Recipients without an address are kept in the list but name nobody.
    std::string to = "To: ";
    bool first = true;
    for (const MailRecipient& r : m_recipients) {
        if (r.strAddress.empty()) continue;
        // A flag rather than the index decides on the comma, as recipients before this one may
        // have been skipped.
        if (!first) to += ",";
        first = false;
        // Only the name proper is encoded; its trailing blanks are put back after it, so they
        // still stand before the '<'.
        const std::string name = fp::TrimRight(r.strName, fp::kSpaceTab);
        to += fp::mail::HeaderWord(name) + r.strName.substr(name.size()) + "<" + r.strAddress + ">";
    }
    AppendHeaderLine(to);
    m_tDate = std::time(nullptr);
    AppendHeaderLine("Date: " + fp::mail::MailDate(m_tDate));
    AppendHeaderLine("Subject: " + fp::mail::HeaderWord(m_strSubject));
    AppendHeaderLine("X-Mailer: " + m_strMailer);
}

void CMailMsg::FinishBody()
{
    if (!EndsInLineBreak(m_strBody)) m_strBody += "\r\n";
}

void CMailMsg::EndHeader()
{
    m_strHeader += "\r\n";
}

void CMailMsg::ClearHeader()
{
    m_strHeader.clear();
}

void CMailMsg::AppendHeaderLine(const std::string& strLine)
{
    m_strHeader += fp::mail::OneLine(strLine) + "\r\n";
}

bool EndsInLineBreak(const std::string& strText)
{
    // The size is tested first: for a shorter text, size() - 2 would wrap round and compare would
    // throw.
    return strText.size() >= 2 && strText.compare(strText.size() - 2, 2, "\r\n") == 0;
}
