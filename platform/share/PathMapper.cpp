#include "platform/share/PathMapper.h"

#include "platform/share/PathParts.h"
#include "platform/share/SystemShareTable.h"
#include "platform/win/Files.h"

#include <climits>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

std::mutex g_mutex;
std::string g_computerName;
std::shared_ptr<IShareTable> g_shareTable;

std::shared_ptr<IShareTable> ShareTable()
{
    std::lock_guard lock(g_mutex);
    if (!g_shareTable) g_shareTable = std::make_shared<SystemShareTable>();
    return g_shareTable;
}

// ".." would lead out of the share once the path is local; an SMB server refuses it too.
bool LeavesShare(const std::string& rest)
{
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        if (end - start == 2 && rest.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::string GetLocalComputerName()
{
    std::lock_guard lock(g_mutex);
    if (g_computerName.empty()) {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) == 0) {
            g_computerName = name;
            g_computerName = g_computerName.substr(0, g_computerName.find('.'));
        }
    }
    return g_computerName;
}

void SetShareTable(std::shared_ptr<IShareTable> table)
{
    std::lock_guard lock(g_mutex);
    g_shareTable = std::move(table);
}

std::string MakeLocalPath(const std::string& path)
{
    const CPathParts parts(path);
    if (!parts.IsUNC() || parts.GetServer().empty() || parts.GetShare().empty()) return path;
    const std::string rest = parts.GetDir() + parts.GetName() + parts.GetExt();
    if (LeavesShare(rest)) return path;

    const std::shared_ptr<IShareTable> table = ShareTable();
    const std::string computer = GetLocalComputerName();
    const std::optional<std::string> folder =
        !computer.empty() && fp::EqualsNoCase(parts.GetServer(), computer)
            ? table->LocalShareFolder(parts.GetShare())
            : table->MountedShareFolder(parts.GetServer(), parts.GetShare());
    if (!folder || folder->empty() || (*folder)[0] != '/') return path;

    // The rest begins with '/', so a folder's own trailing '/' goes: a doubled '/' at the front would read as
    // a UNC path again.
    std::string local = *folder;
    while (!local.empty() && local.back() == '/')
        local.pop_back();
    local += rest;
    if (local.size() >= PATH_MAX) return path;
    return local;
}
