#pragma once
// CMimeMailMsg: a mail message whose body is a MIME multipart text: the body text as a plain-text part, then
// one base64 part per attached file, each written by the part agent of its kind.
#include "sharing/MailMsg.h"
#include "sharing/MimePartAgent.h"

#include <list>
#include <string>

struct CMimePart
{
    int nEncoding = 0;         // 0 for the message text, 4 for attachments; not interpreted
    int nContentType = 0;      // MimeContentType
    std::string strParameters; // appended to the text part's content type
    int nFileFlag = 0;         // 1 for attachments; not interpreted
    std::string strContent;    // the text, or the path of the file to attach
};

class CMimeMailMsg : public CMailMsg
{
public:
    CMimeMailMsg();

    // The content without its surrounding blanks, tabs, CR and LF; a text part goes before every other part.
    // A file is attached with (path, MimeFile, "", 4, 1).
    BOOL AddPart(const std::string& strContent, int nContentType, const std::string& strParameters,
                 int nEncoding, int nFileFlag);

protected:
    void AddHeaderFields() override;
    void FinishBody() override;
    virtual void AppendParts();

    void AppendBoundary();
    void AppendClosingBoundary();
    static void RegisterAgent(CMimePartAgent* pAgent);

    std::string m_strPreamble;
    std::string m_strBoundary;
    std::string m_strContentType;
    std::list<CMimePart> m_parts;
};
