#include "platform/share/SystemShareTable.h"

#include "platform/win/Files.h"
#include "platform/win/Strings.h"

#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Samba ignores case and every blank in parameter names ("Print OK" is "printok").
std::string ParameterName(const std::string& s)
{
    std::string name;
    for (unsigned char c : s)
        if (!std::isspace(c)) name += static_cast<char>(std::tolower(c));
    return name;
}

// Section names match without regard to case, with runs of blanks counting as one.
std::string SectionName(const std::string& s)
{
    std::string name;
    for (unsigned char c : fp::Trim(s, fp::kWhiteSpace)) {
        if (std::isspace(c)) {
            if (name.empty() || name.back() != ' ') name += ' ';
        } else {
            name += static_cast<char>(std::tolower(c));
        }
    }
    return name;
}

std::string Unquote(std::string value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

bool IsTrue(const std::string& value)
{
    const std::string v = ParameterName(value);
    return v == "yes" || v == "true" || v == "1" || v == "on";
}

// A share folder we can use as it stands: absolute, and without the substitutions (%S, %U ...) that Samba
// fills in per connection.
bool IsUsableFolder(const std::string& path)
{
    return !path.empty() && path[0] == '/' && path.find('%') == std::string::npos;
}

// `defined` tells whether smb.conf has a section of that name at all, usable or not.
std::optional<std::string> FindInSmbConf(const std::string& text, const std::string& share, bool& defined)
{
    const std::string wanted = SectionName(share);
    defined = false;
    if (wanted == "global" || wanted == "homes" || wanted == "printers") return std::nullopt;

    std::string path;
    bool printable = false;
    bool available = true;
    bool inWanted = false;
    std::string line;
    for (const std::string& raw : Lines(text)) {
        line += raw;
        if (!line.empty() && line.back() == '\\') {
            line.pop_back();
            continue;
        }
        const std::string l = fp::Trim(line, fp::kWhiteSpace);
        line.clear();
        if (l.empty() || l[0] == '#' || l[0] == ';') continue;
        if (l[0] == '[') {
            const size_t close = l.find(']');
            // Sections of one name add up, later values over earlier ones, as Samba reads them.
            inWanted = close != std::string::npos && SectionName(l.substr(1, close - 1)) == wanted;
            defined = defined || inWanted;
            continue;
        }
        const size_t eq = l.find('=');
        if (!inWanted || eq == std::string::npos) continue;
        const std::string key = ParameterName(l.substr(0, eq));
        const std::string value = Unquote(fp::Trim(l.substr(eq + 1), fp::kWhiteSpace));
        if (key == "path" || key == "directory")
            path = value;
        else if (key == "printable" || key == "printok")
            printable = IsTrue(value);
        else if (key == "available")
            available = IsTrue(value);
    }
    if (!defined || printable || !available || !IsUsableFolder(path)) return std::nullopt;
    return path;
}

// A usershare file holds "key=value" lines; "sharename" keeps the name's case, the file is named in lower
// case.
std::optional<std::string> FindUsershare(const std::string& folder, const std::string& share)
{
    for (const std::string& file : fp::ListFolderSorted(folder)) {
        const std::optional<std::string> text = fp::ReadWholeFile(folder + file);
        if (!text) continue;
        std::string name = file;
        std::string path;
        for (const std::string& l : Lines(*text)) {
            const size_t eq = l.find('=');
            if (l.empty() || l[0] == '#' || eq == std::string::npos) continue;
            const std::string key = l.substr(0, eq);
            if (key == "path")
                path = l.substr(eq + 1);
            else if (key == "sharename")
                name = l.substr(eq + 1);
        }
        if (fp::EqualsNoCase(name, share) && IsUsableFolder(path)) return path;
    }
    return std::nullopt;
}

// The mount table writes blanks, tabs, new lines and backslashes in its fields as three-digit octal escapes.
std::string Unescape(const std::string& field)
{
    const auto octal = [&](size_t i) { return i < field.size() && field[i] >= '0' && field[i] <= '7'; };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::optional<std::string> FindCifsMount(const std::string& table, const std::string& host,
                                         const std::string& share)
{
    std::optional<std::string> folder;
    for (const std::string& line : Lines(table)) {
        std::istringstream fields(line);
        std::string source;
        std::string target;
        std::string type;
        if (!(fields >> source >> target >> type)) continue;
        if (type != "cifs" && type != "smb3" && type != "smbfs") continue;
        source = Unescape(source);
        for (char& c : source)
            if (c == '\\') c = '/';
        while (source.size() > 2 && source.back() == '/')
            source.pop_back();
        // Only a mount of the whole share maps it; a mount of a folder inside it covers less than the share.
        if (source.compare(0, 2, "//") != 0) continue;
        const size_t slash = source.find('/', 2);
        if (slash == std::string::npos || source.find('/', slash + 1) != std::string::npos) continue;
        // The last mount of a share is the one that is visible.
        if (fp::EqualsNoCase(source.substr(2, slash - 2), host) &&
            fp::EqualsNoCase(source.substr(slash + 1), share))
            folder = Unescape(target);
    }
    return folder;
}

} // namespace

SystemShareTable::SystemShareTable(std::string smbConf, std::string usershareFolder, std::string mountTable)
    : m_smbConf(std::move(smbConf)), m_usershareFolder(std::move(usershareFolder)),
      m_mountTable(std::move(mountTable))
{
}

std::optional<std::string> SystemShareTable::LocalShareFolder(const std::string& name)
{
    if (name.empty()) return std::nullopt;
    // A share of smb.conf hides a usershare of the same name, as it does in Samba.
    if (const std::optional<std::string> conf = fp::ReadWholeFile(m_smbConf)) {
        bool defined = false;
        std::optional<std::string> folder = FindInSmbConf(*conf, name, defined);
        if (defined) return folder;
    }
    return FindUsershare(m_usershareFolder, name);
}

std::optional<std::string> SystemShareTable::MountedShareFolder(const std::string& host,
                                                                const std::string& share)
{
    if (host.empty() || share.empty()) return std::nullopt;
    const std::optional<std::string> table = fp::ReadWholeFile(m_mountTable);
    if (!table) return std::nullopt;
    return FindCifsMount(*table, host, share);
}
