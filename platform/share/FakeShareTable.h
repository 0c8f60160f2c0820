#pragma once
// A share table held in memory for tests. Names match without regard to case, as Samba and SMB servers match
// them; every question asked is recorded.
#include "platform/share/ShareTable.h"

#include <map>
#include <vector>

class FakeShareTable : public IShareTable
{
public:
    void AddShare(const std::string& name, const std::string& folder);
    void AddMount(const std::string& host, const std::string& share, const std::string& folder);

    std::optional<std::string> LocalShareFolder(const std::string& name) override;
    std::optional<std::string> MountedShareFolder(const std::string& host, const std::string& share) override;

    // Each question as "share NAME" or "mount //HOST/SHARE", in the order asked.
    std::vector<std::string> m_asked;

private:
    std::map<std::string, std::string> m_shares; // by upper-case name
    std::map<std::string, std::string> m_mounts; // by upper-case "//HOST/SHARE"
};
