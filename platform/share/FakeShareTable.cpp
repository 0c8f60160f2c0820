/*
 * Answers share questions from two maps whose keys are put in upper case on storing and on lookup
 * alike. Each question is recorded before the lookup, in the caller's own spelling, so misses are
 * recorded too.
 */
#include "platform/share/FakeShareTable.h"

#include "platform/win/Strings.h"

#include <algorithm>
#include <cctype>

namespace {

std::optional<std::string> Find(const std::map<std::string, std::string>& table, const std::string& key)
{
    auto it = table.find(fp::AsciiUpper(key));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

} // namespace

void FakeShareTable::AddShare(const std::string& name, const std::string& folder)
{
    // A name added again in another case replaces the earlier folder.
    m_shares[fp::AsciiUpper(name)] = folder;
}

void FakeShareTable::AddMount(const std::string& host, const std::string& share, const std::string& folder)
{
    // Must be built as in MountedShareFolder: "srv" and "scans" give "//SRV/SCANS".
    m_mounts[fp::AsciiUpper("//" + host + "/" + share)] = folder;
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
