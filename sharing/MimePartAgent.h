#pragma once
// The part agents of a MIME message: each writes one kind of part (its sub-header and content) into the
// body, and one program-wide registry finds the agent for a part's content-type code.
#include "platform/win/WinTypes.h"

#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <string>

enum MimeContentType
{
    MimeText = 0,
    MimeFile = 1,
};

class CMimePartAgent
{
public:
    explicit CMimePartAgent(int nContentType) : m_nContentType(nContentType) {}
    virtual ~CMimePartAgent() = default;

    // Appends the part to `strBody`; FALSE when it has nothing to write.
    virtual BOOL AppendPart(const std::string& strContent, const std::string& strParameters, int nEncoding,
                            int nFileFlag, std::string& strBody) = 0;
    virtual std::string GetContentType() const = 0;
    virtual std::string BuildSubHeader(const std::string& strContent, const std::string& strParameters,
                                       int nEncoding, int nFileFlag) = 0;

    BOOL HandlesType(int nContentType) const { return nContentType == m_nContentType; }

protected:
    int m_nContentType;
};

class CTextPartAgent : public CMimePartAgent
{
public:
    explicit CTextPartAgent(int nCharsPerLine) : CMimePartAgent(MimeText), m_nCharsPerLine(nCharsPerLine) {}

    BOOL AppendPart(const std::string& strContent, const std::string& strParameters, int nEncoding,
                    int nFileFlag, std::string& strBody) override;
    std::string GetContentType() const override { return "text/plain"; }
    std::string BuildSubHeader(const std::string& strContent, const std::string& strParameters, int nEncoding,
                               int nFileFlag) override;

    // Breaks the lines longer than `nWidth` at their last blank.
    static std::string WrapText(std::string strText, int nWidth);

private:
    int m_nCharsPerLine;
};

class CFilePartAgent : public CMimePartAgent
{
public:
    CFilePartAgent() : CMimePartAgent(MimeFile) {}

    // The content is the path of the file to attach.
    BOOL AppendPart(const std::string& strContent, const std::string& strParameters, int nEncoding,
                    int nFileFlag, std::string& strBody) override;
    std::string GetContentType() const override { return "application/octet-stream"; }
    std::string BuildSubHeader(const std::string& strContent, const std::string& strParameters, int nEncoding,
                               int nFileFlag) override;
    // The file's bytes in base64, one line per 54 bytes.
    virtual void EncodeFile(std::FILE* pFile, int nUnused, std::string& strBody);
};

// Owns the agents it holds.
class CMimePartAgentRegistry
{
public:
    void Register(CMimePartAgent* pAgent);
    // The first agent registered that handles the code, or null.
    CMimePartAgent* FindAgent(int nContentType);

private:
    std::mutex m_lock;
    std::list<std::unique_ptr<CMimePartAgent>> m_agents;
};

extern CMimePartAgentRegistry g_mimeAgentRegistry;
