/*
 * Turns the text of the mount table into entries and picks the one that a path lies on. Lines are
 * split at blanks first and their fields decoded afterwards, so FindMount compares mount points as
 * they are on disk.
 */
#include "platform/volume/MountInfo.h"

#include <cstdio>
#include <sstream>

namespace {

// The table writes blanks, tabs, new lines and backslashes in its fields as three-digit octal escapes.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash: "\040" gives 32, a blank. Anything else
        // after it is kept as written.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool Holds(const std::string& mountPoint, const std::string& path)
{
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
    // The prefix must end at a folder's end: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

} // namespace

std::vector<MountEntry> ParseMountInfo(const std::string& text)
{
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, options;
        if (!(fields >> id >> parent >> device >> root >> mountPoint >> options)) continue;
        std::string field;
        // The optional fields vary in number, so the type is found by the "-" before it, not by
        // its position.
        bool separator = false;
        while (fields >> field)
            if (field == "-") {
                separator = true;
                break;
            }
        MountEntry entry;
        if (!separator || !(fields >> entry.fsType)) continue;
        fields >> entry.source;
        if (std::sscanf(device.c_str(), "%u:%u", &entry.major, &entry.minor) != 2) continue;
        entry.root = Unescape(root);
        entry.mountPoint = Unescape(mountPoint);
        entry.fsType = Unescape(entry.fsType);
        entry.source = Unescape(entry.source);
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

// The result points into `mounts` and is valid only as long as that vector is neither changed nor
// destroyed.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, const std::string& path)
{
    const MountEntry* found = nullptr;
    // The >= lets a later entry replace an earlier one of equal length.
    for (const MountEntry& m : mounts)
        if (Holds(m.mountPoint, path) && (!found || m.mountPoint.size() >= found->mountPoint.size()))
            found = &m;
    return found;
}
