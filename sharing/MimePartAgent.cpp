/*
 * Writes the single parts of a multipart mail and keeps the agents that do so. A caller gets an
 * agent from the registry by content-type code and calls AppendPart, which adds the sub-header and
 * then the content to the body. Text is wrapped and, when not ASCII, sent as quoted-printable; a
 * file is read in chunks and sent as base64. Sub-header and content must agree on the encoding,
 * since the reader decodes by what the sub-header says.
 */
#include "sharing/MimePartAgent.h"

#include "platform/win/Strings.h"
#include "sharing/Base64Coder.h"
#include "sharing/MailText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CMimePartAgentRegistry g_mimeAgentRegistry;

namespace {

// 54 bytes make one base64 line of 72 characters.
constexpr size_t kBytesPerLine = 54;
constexpr std::string_view kBlanks = " \t\r\n";

std::string TrimLeft(const std::string& text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Text that is not ASCII goes out as UTF-8, said so, in a transfer encoding that keeps it within seven bits.
bool NeedsEncoding(const std::string& text)
{
    return !fp::mail::IsAscii(text);
}

} // namespace

BOOL CTextPartAgent::AppendPart(const std::string& strContent, const std::string& strParameters,
                                int nEncoding, int nFileFlag, std::string& strBody)
{
    strBody += BuildSubHeader(strContent, strParameters, nEncoding, nFileFlag);
    // Wrapping comes before encoding, while blanks and line breaks are still plain characters.
    const std::string wrapped = WrapText(strContent, m_nCharsPerLine);
    strBody += NeedsEncoding(strContent) ? fp::mail::QuotedPrintable(wrapped) : wrapped;
    return TRUE;
}

std::string CTextPartAgent::BuildSubHeader(const std::string& strContent, const std::string& strParameters,
                                           int, int)
{
    const bool encoded = NeedsEncoding(strContent);
    return "Content-Type: " + GetContentType() + strParameters + (encoded ? "; charset=UTF-8" : "") +
           "\r\nContent-Transfer-Encoding: " + (encoded ? "quoted-printable" : "7Bit") + "\r\n\r\n";
}

// With a width of 10, the twelfth character of the first line triggers a break at the last blank
// seen so far, and the blanks around that point give way to CR LF. A line without a blank is left
// whole, so a long word is never cut.
std::string CTextPartAgent::WrapText(std::string strText, int nWidth)
{
    int n = 0;
    size_t blank = std::string::npos; // the current line's last blank
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] == ' ') blank = i;
        if (strText.compare(i, 2, "\r\n") == 0) {
            // A new line begins; the LF is its second character.
            n = 1;
            blank = std::string::npos;
        } else if (n > nWidth) {
            if (blank != std::string::npos)
                strText = fp::TrimRight(strText.substr(0, blank), kBlanks) + "\r\n" +
                          TrimLeft(strText.substr(blank));
            n = 0;
            blank = std::string::npos;
        } else {
            ++n;
        }
    }
    return strText;
}

BOOL CFilePartAgent::AppendPart(const std::string& strContent, const std::string& strParameters,
                                int nEncoding, int nFileFlag, std::string& strBody)
{
    if (strContent.empty()) return FALSE;
    const int fd = ::open(strContent.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FALSE;
    // Only a file opens as a file: a folder or a device is no attachment.
    struct stat info
    {
    };
    std::FILE* file = nullptr;
    // fstat asks about the descriptor already open, so the check holds for the very file that is
    // read. When fdopen fails the descriptor must still be closed here; once it succeeds, fclose
    // closes both.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (file = ::fdopen(fd, "rb")) == nullptr) {
        ::close(fd);
        return FALSE;
    }
    // Nothing is appended before this point, so every FALSE above leaves strBody unchanged.
    strBody += BuildSubHeader(strContent, strParameters, nEncoding, nFileFlag);
    EncodeFile(file, 0, strBody);
    std::fclose(file);
    return TRUE;
}

std::string CFilePartAgent::BuildSubHeader(const std::string& strContent, const std::string&, int, int)
{
    const size_t slash = strContent.find_last_of('/');
    // Only the last path component goes into the mail: "/a/b/1.jpg" is announced as "1.jpg".
    const std::string name = slash == std::string::npos ? strContent : strContent.substr(slash + 1);
    return "Content-Type: " + GetContentType() + fp::mail::MimeParameter("file", name) +
           "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment" +
           fp::mail::MimeParameter("filename", name) + "\r\n\r\n";
}

void CFilePartAgent::EncodeFile(std::FILE* pFile, int, std::string& strBody)
{
    CBase64Coder coder;
    BYTE chunk[kBytesPerLine];
    // The last read, short or empty, still gives its line; a read error ends the content there.
    for (;;) {
        // 54 is a multiple of 3, so a full chunk needs no base64 padding and only the last line
        // can carry any. A file of 108 bytes takes three reads: 54, 54 and 0.
        const size_t n = std::fread(chunk, 1, sizeof chunk, pFile);
        strBody += coder.Encode(chunk, static_cast<int>(n)) + "\r\n";
        if (n < sizeof chunk) break;
    }
    strBody += "\r\n";
}

void CMimePartAgentRegistry::Register(CMimePartAgent* pAgent)
{
    if (pAgent == nullptr) return;
    std::lock_guard lock(m_lock);
    m_agents.emplace_back(pAgent);
}

CMimePartAgent* CMimePartAgentRegistry::FindAgent(int nContentType)
{
    std::lock_guard lock(m_lock);
    // The pointer returned stays valid after the lock is released, because agents are never taken
    // out of the list.
    for (const std::unique_ptr<CMimePartAgent>& agent : m_agents)
        if (agent->HandlesType(nContentType)) return agent.get();
    return nullptr;
}
