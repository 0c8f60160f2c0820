/*
 * Keeps an INI file parsed in memory and checks it against the disk on every Read and Write.
 * ReloadIfChanged compares the file's identity with the one last seen and parses the text again
 * when it differs. Write changes the parsed sections, turns all of them back into text with
 * Serialise and replaces the file. m_mutex guards the sections and the identity fields between
 * threads and must be held around the private methods that use them; FileLock keeps writers in
 * different processes apart.
 */
#include "platform/win/ProfileStore.h"

#include "platform/win/Files.h"
#include "platform/win/Strings.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value is written as it stands unless it would not read back the same: blanks at either end, control
// characters, or a leading quote. Those are written quoted with C escapes.
bool NeedsQuoting(const std::string& v)
{
    // front() and back() need at least one character. An empty value is written as "key=" and
    // reads back as empty.
    if (v.empty()) return false;
    if (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t' || v.front() == '"')
        return true;
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

std::string Quote(const std::string& v)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass unchanged. As negative chars
    // they would count as control characters and index outside `hex`. Byte 0x1B becomes \x1b.
    for (unsigned char c : v) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string Unquote(const std::string& v)
{
    // Text without quotes at both ends comes back as it is, so a backslash in an unquoted value
    // such as C:\new is not taken for an escape.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
    std::string out;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        char c = v[i];
        // A backslash right before the closing quote has nothing to escape and is kept as a
        // character.
        if (c != '\\' || i + 2 >= v.size()) {
            out += c;
            continue;
        }
        char n = v[++i];
        switch (n) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x':
            if (i + 2 < v.size()) {
                out += static_cast<char>(std::strtol(v.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            }
            break;
        default:
            out += n;
        }
    }
    return out;
}

// Holds the side lock file for one read-modify-write; the kernel drops it if the process dies.
class FileLock
{
public:
    explicit FileLock(const std::string& path)
    {
        // The lock sits on a file of its own because the profile is replaced by rename: a lock on
        // the old profile would not stop a process that opens the new one.
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~FileLock()
    {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace

ProfileStore::ProfileStore(std::string path) : m_path(std::move(path)) {}

std::string ProfileStore::DefaultPath(const std::string& programName)
{
    std::string base;
    // A variable that is set but empty counts as unset. With neither variable the path is relative
    // to the current folder.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = ".config";
    return base + "/Tarvo/" + programName + ".ini";
}

void ProfileStore::ReloadIfChanged()
{
    struct stat st;
    if (::stat(m_path.c_str(), &st) != 0) {
        // With the file gone the settings are gone too. The reset identity matches no real file,
        // so one that appears later is read.
        m_sections.clear();
        m_ino = 0;
        m_mtimeNs = -1;
        m_size = -1;
        return;
    }
    // The identity is taken before the text is read. If the file is replaced in between, the older
    // identity is stored and the next call reads again.
    long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (st.st_ino == m_ino && mtime == m_mtimeNs && st.st_size == m_size) return;
    if (auto text = fp::ReadWholeFile(m_path)) Parse(*text);
    m_ino = st.st_ino;
    m_mtimeNs = mtime;
    m_size = st.st_size;
}

void ProfileStore::Parse(const std::string& text)
{
    m_sections.clear();
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? text.size() : eol + 1;
        // The trim below takes only blanks and tabs, so the '\r' of a Windows line end would
        // otherwise become part of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = fp::Trim(line, fp::kSpaceTab);
        // Comments and blank lines are not stored, so the next rewrite of the file drops them.
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') {
            std::string name = t.substr(1, t.size() - 2);
            // A section that occurs twice is merged into the first one.
            current = FindSection(name);
            if (!current) {
                m_sections.push_back({name, {}});
                // push_back may move the sections, so the pointer is taken only afterwards.
                current = &m_sections.back();
            }
            continue;
        }
        size_t eq = line.find('=');
        // Entries before the first section header and lines without '=' are skipped. The first '='
        // splits, so "a=b=c" gives key "a" and value "b=c".
        if (!current || eq == std::string::npos) continue;
        std::string key = fp::Trim(line.substr(0, eq), fp::kSpaceTab);
        std::string value = Unquote(fp::Trim(line.substr(eq + 1), fp::kSpaceTab));
        // A repeated key keeps its first place and spelling but takes the last value.
        if (Entry* e = FindEntry(*current, key))
            e->value = std::move(value);
        else
            current->entries.push_back({std::move(key), std::move(value)});
    }
}

std::string ProfileStore::Serialise() const
{
    std::string out;
    for (const Section& s : m_sections) {
        if (!out.empty()) out += '\n';
        out += '[' + s.name + "]\n";
        for (const Entry& e : s.entries)
            out += e.key + '=' + (NeedsQuoting(e.value) ? Quote(e.value) : e.value) + '\n';
    }
    return out;
}

ProfileStore::Section* ProfileStore::FindSection(const std::string& name)
{
    for (Section& s : m_sections)
        if (fp::EqualsNoCase(s.name, name)) return &s;
    return nullptr;
}

ProfileStore::Entry* ProfileStore::FindEntry(Section& s, const std::string& key)
{
    for (Entry& e : s.entries)
        if (fp::EqualsNoCase(e.key, key)) return &e;
    return nullptr;
}

std::optional<std::string> ProfileStore::Read(const std::string& section, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    ReloadIfChanged();
    Section* s = FindSection(section);
    if (!s) return std::nullopt;
    Entry* e = FindEntry(*s, key);
    if (!e) return std::nullopt;
    // Returned as a copy, since the next reload destroys the entry.
    return e->value;
}

bool ProfileStore::Write(const std::string& section, const std::string& key, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    ReloadIfChanged();
    // An unchanged value needs no lock file and no write. The comparison is exact, so a change of
    // case alone is still written.
    if (Section* s = FindSection(section))
        if (Entry* e = FindEntry(*s, key); e && e->value == value) return true;

    size_t slash = m_path.rfind('/');
    if (slash != std::string::npos && !fp::MakeFolders(m_path.substr(0, slash), 0700)) return false;
    FileLock fileLock(m_path + ".lock");
    // Another process may have written since our last read: modify what is on disk now.
    ReloadIfChanged();
    // Looked up again because the reload may have rebuilt m_sections and left earlier pointers
    // dangling.
    Section* s = FindSection(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    if (Entry* e = FindEntry(*s, key))
        e->value = value;
    else
        s->entries.push_back({key, value});
    if (!fp::WriteFileAtomic(m_path, Serialise(), 0600)) {
        m_mtimeNs = -1; // what we hold is not what is on disk: read it again next time
        return false;
    }
    // Forces one more read, so that memory and identity come from the file just written while the
    // file lock is still held.
    m_mtimeNs = -1;
    ReloadIfChanged();
    return true;
}
