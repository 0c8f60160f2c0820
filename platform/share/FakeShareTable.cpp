#include "platform/share/FakeShareTable.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::optional<std::string> Find(const std::map<std::string, std::string>& table, const std::string& key)
{
    auto it = table.find(Upper(key));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

} // namespace

void FakeShareTable::AddShare(const std::string& name, const std::string& folder)
{
    m_shares[Upper(name)] = folder;
}

void FakeShareTable::AddMount(const std::string& host, const std::string& share, const std::string& folder)
{
    m_mounts[Upper("//" + host + "/" + share)] = folder;
}

std::optional<std::string> FakeShareTable::LocalShareFolder(const std::string& name)
{
    m_asked.push_back("share " + name);
    return Find(m_shares, name);
}

std::optional<std::string> FakeShareTable::MountedShareFolder(const std::string& host,
                                                              const std::string& share)
{
    const std::string unc = "//" + host + "/" + share;
    m_asked.push_back("mount " + unc);
    return Find(m_mounts, unc);
}
