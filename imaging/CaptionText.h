#pragma once
// A caption text of the resource library: a text file whose lines make the caption, with an optional line
// "ALIGN=LEFT", "ALIGN=CENTER" or "ALIGN=RIGHT" (any case; the last one wins).
#include "platform/win/WinTypes.h"

#include <string>

class CCaptionText
{
public:
    CCaptionText() = default;
    explicit CCaptionText(std::string path) : m_strPath(std::move(path)) {}
    virtual ~CCaptionText() = default;
    CCaptionText(const CCaptionText&) = default;
    CCaptionText& operator=(const CCaptionText&) = default;

    // The item interface of the resource lists: nothing to preview; Load appends the file's lines to the
    // text.
    void SetMakePreview(BOOL) {}
    void Load(int nIgnoredSize = 0);

    std::string m_strPath;
    std::string m_strText; // lines joined by "\r\n"
    int m_nAlign = 0;      // 0 left, 1 centre, 2 right
};
