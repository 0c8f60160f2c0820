#pragma once
// A path taken apart into folder, name and extension, and for a UNC path ("//server/share/folder/name.ext")
// into server, share and the folder inside the share.
#include "platform/win/WinTypes.h"

#include <string>

class CPathParts
{
public:
    // Room of the parts, terminator included: a path or part that does not fit is refused, never cut short,
    // so a shortened name can never stand for another file.
    static constexpr size_t kMaxPath = 260;
    static constexpr size_t kMaxPart = 256;

    CPathParts() = default;
    explicit CPathParts(const std::string& path) { SetPath(path); }

    // FALSE, with every part empty, when the path or one of its parts does not fit or the path holds a NUL.
    BOOL SetPath(const std::string& path);
    BOOL IsUNC() const;

    // The folder with its leading and trailing '/'; for a UNC path the folder inside the share.
    std::string GetDir() const { return m_dir; }
    std::string GetName() const { return m_name; }
    std::string GetExt() const { return m_ext; }
    std::string GetServer() const { return m_server; }
    std::string GetShare() const { return m_share; }

private:
    std::string m_path;
    std::string m_dir;
    std::string m_name;
    std::string m_ext;
    std::string m_server;
    std::string m_share;
};
