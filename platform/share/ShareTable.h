#pragma once
// Where the network's shares are found as folders of this computer: the shares this computer offers, and the
// shares of other computers that are mounted here.
#include <optional>
#include <string>

class IShareTable
{
public:
    virtual ~IShareTable() = default;

    // The folder of this computer's share `name` (share names match without regard to case); none when this
    // computer offers no such share.
    virtual std::optional<std::string> LocalShareFolder(const std::string& name) = 0;
    // The folder where the share "//host/share" of another computer is mounted; none when it is not mounted.
    virtual std::optional<std::string> MountedShareFolder(const std::string& host,
                                                          const std::string& share) = 0;
};
