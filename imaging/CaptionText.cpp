#include "imaging/CaptionText.h"

#include "platform/share/PathMapper.h"
#include "platform/win/Strings.h"
#include "platform/win/TextFile.h"

#include <algorithm>
#include <cctype>

namespace {

// The alignment an "ALIGN=" line sets, or -1 for a line of the text.
int AlignmentOf(const std::string& line)
{
    static constexpr const char kKey[] = "ALIGN=";
    const std::string upper = fp::AsciiUpper(line);
    const size_t at = upper.find(kKey);
    if (at == std::string::npos) return -1;
    const std::string value = upper.substr(at + sizeof kKey - 1);
    if (value == "LEFT") return 0;
    if (value == "CENTER") return 1;
    if (value == "RIGHT") return 2;
    return -1;
}

} // namespace

void CCaptionText::Load(int)
{
    const auto lines = fp::ReadTextLines(MakeLocalPath(m_strPath));
    if (!lines) return;
    for (const std::string& line : *lines) {
        if (int align = AlignmentOf(line); align >= 0)
            m_nAlign = align;
        else
            m_strText += line + "\r\n";
    }
    // Only the final line end goes; a file of nothing but an alignment line leaves the text as it was.
    if (m_strText.size() >= 2 && m_strText.compare(m_strText.size() - 2, 2, "\r\n") == 0)
        m_strText.erase(m_strText.size() - 2);
}
