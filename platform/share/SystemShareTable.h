#pragma once
// The share table of this computer: Samba's share definitions (smb.conf sections with a path, and the
// usershares) and the CIFS mounts of the mount table.
#include "platform/share/ShareTable.h"

class SystemShareTable : public IShareTable
{
public:
    explicit SystemShareTable(std::string smbConf = "/etc/samba/smb.conf",
                              std::string usershareFolder = "/var/lib/samba/usershares/",
                              std::string mountTable = "/proc/self/mounts");

    std::optional<std::string> LocalShareFolder(const std::string& name) override;
    std::optional<std::string> MountedShareFolder(const std::string& host, const std::string& share) override;

private:
    std::string m_smbConf;
    std::string m_usershareFolder;
    std::string m_mountTable;
};
