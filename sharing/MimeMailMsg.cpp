/*
 * Collects the parts of a mail in a list and writes them into one multipart body when the message
 * is finished. AddPart only stores a part; FinishBody turns the caller's text into a part too,
 * then refills m_strBody with preamble, parts and closing boundary. The registry shared by the
 * whole program finds the agent that writes each part.
 */
#include "sharing/MimeMailMsg.h"

#include "platform/win/Strings.h"
#include "sharing/MimePartAgent.h"

CMimeMailMsg::CMimeMailMsg()
    : m_strPreamble("This is a multi-part message in MIME format."),
      m_strBoundary("QX_MAIL_PaRt_BoUnDaRy_05151998"), m_strContentType("multipart/mixed")
{
    RegisterAgent(new CTextPartAgent(GetCharsPerLine()));
    RegisterAgent(new CFilePartAgent());
}

void CMimeMailMsg::RegisterAgent(CMimePartAgent* pAgent)
{
    g_mimeAgentRegistry.Register(pAgent);
}

BOOL CMimeMailMsg::AddPart(const std::string& strContent, int nContentType, const std::string& strParameters,
                           int nEncoding, int nFileFlag)
{
    // The struct takes the encoding before the content type, the reverse of this method's
    // parameters; both are int, so a swap would compile unnoticed.
    CMimePart part{nEncoding, nContentType, strParameters, nFileFlag, fp::Trim(strContent, " \t\r\n")};
    // FinishBody adds the body text last, after the attachments, yet it has to stand before them
    // in the mail.
    if (nContentType == MimeText)
        m_parts.push_front(std::move(part));
    else
        m_parts.push_back(std::move(part));
    return TRUE;
}

void CMimeMailMsg::AddHeaderFields()
{
    CMailMsg::AddHeaderFields();
    AppendHeaderLine("MIME-Version: 1.0");
    AppendHeaderLine("Content-Type: " + m_strContentType + "; boundary=" + m_strBoundary);
}

void CMimeMailMsg::FinishBody()
{
    // 1. The caller's text becomes the first part.
    if (!m_strBody.empty()) AddPart(m_strBody, MimeText, "", 0, 0);
    // 2. The preamble and an empty line.
    m_strBody = m_strPreamble + "\r\n\r\n";
    // 3. The parts, 4. the closing boundary, 5. the plain message's end.
    AppendParts();
    AppendClosingBoundary();
    CMailMsg::FinishBody();
}

void CMimeMailMsg::AppendParts()
{
    for (const CMimePart& part : m_parts) {
        CMimePartAgent* agent = g_mimeAgentRegistry.FindAgent(part.nContentType);
        if (agent == nullptr) continue;
        // A part whose agent writes nothing keeps its boundary line.
        AppendBoundary();
        agent->AppendPart(part.strContent, part.strParameters, part.nEncoding, part.nFileFlag, m_strBody);
    }
}

void CMimeMailMsg::AppendBoundary()
{
    // A boundary counts only at the start of a line, so text without a final line break gets one
    // first.
    if (!EndsInLineBreak(m_strBody)) m_strBody += "\r\n";
    m_strBody += "--" + m_strBoundary + "\r\n";
}

void CMimeMailMsg::AppendClosingBoundary()
{
    if (!EndsInLineBreak(m_strBody)) m_strBody += "\r\n";
    m_strBody += "--" + m_strBoundary + "--\r\n";
}
