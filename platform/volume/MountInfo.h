#pragma once
// The mount table of this process (/proc/self/mountinfo): which volume a folder lies on.
#include <string>
#include <vector>

struct MountEntry
{
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;       // the folder of the volume that is mounted ("/" for the whole volume)
    std::string mountPoint; // where it is mounted
    std::string fsType;
    std::string source;
};

// The entries of the table's text in its order; lines that do not parse are left out. Escaped characters of
// the fields ("\040" for a blank) are decoded.
std::vector<MountEntry> ParseMountInfo(const std::string& text);

// The mount that `path` (an absolute path without links) lies on: the one with the longest mount point that
// holds it, and of two on the same point the later, which hides the first. Null when none does.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, const std::string& path);
