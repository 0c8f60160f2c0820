#include "platform/share/PathMapper.h"

#include "platform/share/PathParts.h"
#include "platform/share/SystemShareTable.h"
#include "platform/win/Files.h"

#include <arpa/inet.h>
#include <climits>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <netdb.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_mutex;
std::string g_computerName;
std::vector<std::string> g_fullNames;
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

// The names this computer goes by in full: the host name as the system holds it, and its canonical name.
// Looked up once, as the canonical name may take a name server's answer.
std::vector<std::string> FullComputerNames()
{
    std::lock_guard lock(g_mutex);
    if (!g_fullNames.empty()) return g_fullNames;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !*name) return {};
    g_fullNames.push_back(name);
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) == 0) {
        if (found && found->ai_canonname) g_fullNames.push_back(found->ai_canonname);
        freeaddrinfo(found);
    }
    return g_fullNames;
}

// An address of this computer: a loopback address, or one of its interfaces'.
bool IsOwnAddress(std::string server)
{
    if (server.size() > 2 && server.front() == '[' && server.back() == ']')
        server = server.substr(1, server.size() - 2);
    in_addr v4{};
    in6_addr v6{};
    const bool isV4 = inet_pton(AF_INET, server.c_str(), &v4) == 1;
    if (!isV4 && inet_pton(AF_INET6, server.c_str(), &v6) != 1) return false;
    if (isV4 ? (ntohl(v4.s_addr) >> 24) == 127 : IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool own = false;
    for (const ifaddrs* i = interfaces; i && !own; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        if (isV4 && i->ifa_addr->sa_family == AF_INET)
            own = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr == v4.s_addr;
        else if (!isV4 && i->ifa_addr->sa_family == AF_INET6)
            own = std::memcmp(&reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, &v6,
                              sizeof v6) == 0;
    }
    freeifaddrs(interfaces);
    return own;
}

// A UNC path may name this computer by its short name, its full name, an address or "localhost".
bool IsThisComputer(const std::string& server)
{
    const std::string computer = GetLocalComputerName();
    if (!computer.empty() && fp::EqualsNoCase(server, computer)) return true;
    if (fp::EqualsNoCase(server, "localhost")) return true;
    if (IsOwnAddress(server)) return true;
    for (const std::string& name : FullComputerNames())
        if (fp::EqualsNoCase(server, name)) return true;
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
    const std::optional<std::string> folder =
        IsThisComputer(parts.GetServer()) ? table->LocalShareFolder(parts.GetShare())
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
