/*
 * Cuts a path at its last '/' and last dot, then takes server and share off the front of the
 * folder when the path begins with "//". The pieces are gathered in a local object that replaces
 * this one only after the length checks pass, so a refused path leaves the cleared state behind.
 */
#include "platform/share/PathParts.h"

BOOL CPathParts::SetPath(const std::string& path)
{
    *this = CPathParts();
    if (path.size() >= kMaxPath || path.find('\0') != std::string::npos) return FALSE;

    CPathParts parts;
    parts.m_path = path;
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    parts.m_dir = path.substr(0, nameStart);
    // The name runs to the last dot of the file name; the extension keeps its dot.
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart) {
        parts.m_name = path.substr(nameStart, dot - nameStart);
        parts.m_ext = path.substr(dot);
    } else {
        parts.m_name = path.substr(nameStart);
    }

    if (parts.IsUNC()) {
        // "//server/share/folder/" gives server, share and "/folder/"; a file in the share's root gives "/".
        const std::string unc = parts.m_dir;
        // Searching from 2 skips the leading "//". For "//thispc/FOTO" the folder is "//thispc/",
        // which yields a server but no share: "FOTO" stays the name.
        const size_t serverEnd = unc.find('/', 2);
        if (serverEnd != std::string::npos) {
            parts.m_server = unc.substr(2, serverEnd - 2);
            const size_t shareEnd = unc.find('/', serverEnd + 1);
            if (shareEnd != std::string::npos) {
                parts.m_share = unc.substr(serverEnd + 1, shareEnd - serverEnd - 1);
                parts.m_dir = unc.substr(shareEnd);
            } else {
                parts.m_dir.clear();
            }
        } else {
            parts.m_dir.clear();
        }
    }

    // Measured after the UNC split, so m_dir counts only the folder inside the share.
    for (const std::string* part :
         {&parts.m_dir, &parts.m_name, &parts.m_ext, &parts.m_server, &parts.m_share})
        if (part->size() >= kMaxPart) return FALSE;
    *this = std::move(parts);
    return TRUE;
}

BOOL CPathParts::IsUNC() const
{
    return m_path.size() >= 2 && m_path[0] == '/' && m_path[1] == '/';
}
